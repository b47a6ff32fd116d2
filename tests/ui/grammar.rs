// Each invocation stops at its first error; rustc reports every one.
use zuk::{zuk_map, zuk_set, Map, Set};

// A lone comma, and the second of two trailing commas.
static LONE_COMMA: Map<&str, u32> = zuk_map! { , };
static DOUBLE_TRAILING_COMMA: Set<&str> = zuk_set! { "a", "b",, };
// A value missing before a comma, at the end of the input, and at the end of
// a group.
static VALUE_BEFORE_COMMA: Map<&str, u32> = zuk_map! { "a" => , "b" => 2 };
static VALUE_AT_END: Map<&str, u32> = zuk_map! { "a" => 1, "b" => };
static VALUE_AT_GROUP_END: Map<&str, u32> = zuk_map! { "a" => (1 + ) };
// Set input given to a map macro, and a key with nothing after it.
static SET_INPUT: Map<&str, u32> = zuk_map! { "a", "b" };
static KEY_AT_END: Map<&str, u32> = zuk_map! { "a" };
// A single `=` makes the key the assignment `"a" = 1`, read whole.
static SINGLE_EQUALS: Map<&str, u32> = zuk_map! { "a" = 1 };
// Map input given to a set macro, a missing comma, and a group where a comma
// is due (reported at its opening delimiter).
static MAP_INPUT: Set<&str> = zuk_set! { "a" => 1 };
static MISSING_COMMA: Map<&str, u32> = zuk_map! { "a" => 1 "b" => 2 };
static GROUP_FOR_COMMA: Map<&str, u32> = zuk_map! { "a" => 1 { "b" } };

fn main() {}

// Keys must be literals (or arrays of byte literals, `-` on signed integers,
// `*` on byte strings); the error covers the whole key expression.
use zuk::{zuk_map, zuk_set, Map, Set};

const NAME: &str = "a";

static UNSUFFIXED: Set<u32> = zuk_set! { 1u32, 5 };
static FLOAT: Set<f64> = zuk_set! { 5.0 };
static PATH: Map<&str, u32> = zuk_map! { NAME => 1 };
static METHOD_CALL: Map<usize, u32> = zuk_map! { "abc".len() => 1 };
static NEGATED_UNSIGNED: Set<u8> = zuk_set! { -5u8 };
static C_STRING: Set<&core::ffi::CStr> = zuk_set! { c"a" };
static WIDE_ARRAY_ELEMENT: Set<[u16; 1]> = zuk_set! { [1u16] };
static PARENTHESISED: Set<u8> = zuk_set! { (5u8) };
static REFERENCE: Set<&&str> = zuk_set! { &"a" };
static DEREF_STRING: Set<&str> = zuk_set! { *"ab" };

// The key is rejected before the syntax error after it is read.
static BEFORE_SYNTAX_ERROR: Map<&str, u32> = zuk_map! { NAME => 1 2 };

fn main() {}

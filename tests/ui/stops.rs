// Inputs that end the macro without a table: rustc reports them as the
// macro's failure, with the reason as the message.
use zuk::{zuk_map, zuk_set, Map, Set};

// `"a"` and `b"a"` are different keys that feed the same bytes to the hash,
// so no table can separate them.
static SAME_HASH_INPUT: Set<&[u8]> = zuk_set! { "a", b"a" };
// A key literal too large for its type.
static TOO_LARGE: Map<u8, u32> = zuk_map! { 1u8 => 1, 256u8 => 2 };

fn main() {}

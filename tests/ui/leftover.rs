// Some groups hold exactly one expression or type: an index, a parenthesised
// type, a fragment substituted by `macro_rules!`. The first token left unread
// in such a group is reported once the whole list has been read.
use zuk::{zuk_map, Map};

const A: [u32; 2] = [1, 2];

static PARENTHESIS: Map<&str, u32> = zuk_map! { "a" => 1 as (u32 u16) };
static BRACKET: Map<&str, u32> = zuk_map! { "a" => A[0 1] };
// A group left unread counts as one token, located by its whole span.
static GROUP_LEFT: Map<&str, u32> = zuk_map! { "a" => A[0 { 1 }] };
// Only the first unread token of the whole input counts.
static FIRST_ONLY: Map<&str, u32> = zuk_map! { "a" => 2 as (u32 u16), "b" => A[0 1] };

// A fragment arrives as an invisible group; the pattern `x @ 1` parses as the
// expression `x` and leaves `@ 1`.
macro_rules! value_from_pattern {
    ($p:pat) => {
        zuk_map! { "a" => $p }
    };
}
static INVISIBLE: Map<&str, u32> = value_from_pattern!(x @ 1);

fn main() {}

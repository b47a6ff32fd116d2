// Keys are compared by value, not by spelling; the later key is reported.
#![allow(overflowing_literals)]
use zuk::{zuk_map, zuk_ordered_map, zuk_ordered_set, zuk_set, Map, OrderedMap, OrderedSet, Set};

static ESCAPED: Map<&str, u32> = zuk_map! { "a" => 1, "b" => 2, "\x61" => 3 };
// Only the first repetition is reported.
static TWICE: Set<&str> = zuk_set! { "a", "b", "a", "b" };
// `255i8` is the bit pattern of -1: the span covers both tokens of `-1i8`.
static SIGNED: OrderedMap<i8, u32> = zuk_ordered_map! { 255i8 => 1, -1i8 => 2 };
// An array of byte values equals the byte string with the same bytes; the
// array is located by its brackets.
static BYTES: OrderedSet<[u8; 2]> = zuk_ordered_set! { *b"ab", [97, 98] };
// A syntax error anywhere wins over a duplicate: duplicates are only looked
// for in a completely read list.
static SYNTAX_WINS: Map<&str, u32> = zuk_map! { "a" => 1, "a" => 2, "b" };
// ... and a duplicate wins over tokens left unread inside a value.
const A: [u32; 2] = [1, 2];
static DUPLICATE_WINS: Map<&str, u32> = zuk_map! { "a" => A[0 1], "a" => 2 };

fn main() {}

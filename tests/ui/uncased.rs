// Tables that ignore ASCII case: keys equal after folding are duplicates,
// reported at the later key; keys of other kinds are rejected where they
// stand.
use zuk::{
    zuk_uncased_map, zuk_uncased_ordered_map, zuk_uncased_ordered_set, zuk_uncased_set,
    UncasedMap, UncasedOrderedMap, UncasedOrderedSet, UncasedSet,
};

static HEADERS: UncasedMap<&str, u8> = zuk_uncased_map! {
    "content-type" => 1,
    "Accept" => 2,
    "Content-Type" => 3,
};
static BYTES: UncasedSet<[u8; 2]> = zuk_uncased_set! { *b"Ab", [0x61, 0x42] };
static CHARS: UncasedOrderedMap<char, u8> = zuk_uncased_ordered_map! { 'a' => 1 };
static NUMBERS: UncasedOrderedSet<&str> = zuk_uncased_ordered_set! { "one", -1i32, "ONE" };
// Bytes that differ only in the case bit but are no letters stay distinct,
// and so do letters outside ASCII: this one compiles.
static DISTINCT: UncasedSet<&str> = zuk_uncased_set! { "[", "{", "é", "É" };

fn main() {}

// Tables whose keys ignore ASCII case, as a program writes them.
use zuk::{zuk_uncased_ordered_set, UncasedMap, UncasedOrderedSet};

static HEADERS: UncasedMap<&str, u8> = zuk::zuk_uncased_map! {
    "Content-Type" => 1,
    "Content-Length" => 2,
};

static EXTENSIONS: UncasedOrderedSet<&[u8]> = zuk_uncased_ordered_set!(b"JPG", b"png");

// Equal but for case: the later key is the duplicate.
static TWICE: zuk::UncasedSet<&str> = zuk::zuk_uncased_set! { "Accept", "ACCEPT" };

// Only text and byte strings.
static CODES: zuk::UncasedOrderedMap<u16, u8> = zuk::zuk_uncased_ordered_map! { 200u16 => 1 };

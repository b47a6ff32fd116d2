// The tables of zuk-expand's --write test, built once by the macros and
// once from the file the tool writes: every form, tables in a value, and
// tables large enough to be hashed rather than scanned.

pub static STATUS: zuk::Map<u16, &str> = zuk::zuk_map! {
    200u16 => "OK",
    301u16 => "Moved Permanently",
    404u16 => "Not Found", // a comment inside the invocation
};

pub static VOWELS: zuk::Set<char> = zuk::zuk_set! { 'a', 'e', 'i', 'o', 'u', '\u{e9}' };

pub const LEVELS: zuk::OrderedMap<&str, u8> = ::zuk::zuk_ordered_map!(
    "debug" => 0,
    "info" => 1,
    "warn" => 2,
    "error" => 3,
);

pub static MAGIC: zuk::OrderedSet<&[u8]> = zuk::zuk_ordered_set![b"GIF8", b"\x89PNG", br"\x"];

pub static HEADERS: zuk::UncasedMap<&str, u8> = zuk::zuk_uncased_map! {
    "Content-Type" => 1,
    "Content-Length" => 2,
    "Host" => 3,
};

pub const METHODS: zuk::UncasedSet<&[u8]> = zuk::zuk_uncased_set! { b"GET", b"PUT", b"DELETE" };

pub static UNITS: zuk::UncasedOrderedMap<&str, u64> =
    zuk::zuk_uncased_ordered_map! { "kB" => 1_000, "MB" => 1_000_000, "GB" => 1_000_000_000 };

pub static SCHEMES: zuk::UncasedOrderedSet<&str> = zuk::zuk_uncased_ordered_set! { "http", "https", "ftp" };

// Tables in a value: the macro's output holds the inner invocations, which
// the compiler expands next; the tool writes them out as well.
pub static DIGITS: zuk::Map<&str, zuk::Set<u8>> = zuk::zuk_map! {
    "binary" => zuk::zuk_set! { 0u8, 1u8 },
    "octal" => zuk::zuk_set! { 0u8, 1u8, 2u8, 3u8, 4u8, 5u8, 6u8, 7u8 },
};

// Past the size at which lookups scan.
pub static WORDS: zuk::Map<&str, usize> = zuk::zuk_map! {
    "alpha" => 0,
    "bravo" => 1,
    "charlie" => 2,
    "delta" => 3,
    "echo" => 4,
    "foxtrot" => 5,
    "golf" => 6,
    "hotel" => 7,
    "india" => 8,
    "juliett" => 9,
    "kilo" => 10,
    "lima" => 11,
    "mike" => 12,
    "november" => 13,
    "oscar" => 14,
    "papa" => 15,
    "quebec" => 16,
    "romeo" => 17,
    "sierra" => 18,
    "tango" => 19,
    "uniform" => 20,
    "victor" => 21,
    "whiskey" => 22,
    "xray" => 23,
    "yankee" => 24,
    "zulu" => 25,
    "zero" => 26,
    "one" => 27,
    "two" => 28,
    "three" => 29,
    "four" => 30,
    "five" => 31,
    "six" => 32,
    "seven" => 33,
    "eight" => 34,
    "nine" => 35,
    "ten" => 36,
    "eleven" => 37,
    "twelve" => 38,
    "thirteen" => 39,
};

#[allow(overflowing_literals)]
pub static SIGNED: zuk::OrderedSet<i64> = zuk::zuk_ordered_set! { -9223372036854775808i64, -1000000i64, -42i64, -1i64, 0i64, 1i64, 2i64, 3i64, 5i64, 8i64, 13i64, 21i64, 34i64, 55i64, 89i64, 144i64, 233i64, 377i64, 610i64, 9223372036854775807i64, 0xffffffffffffff00i64 };

// Looked up while the program compiles.
pub const HAS_DELETE: bool = METHODS.contains_const(b"delete");
pub const INFO: Option<usize> = LEVELS.get_index_of_const("info");

pub mod text {
    // Indented where it stands, unless a literal spans lines.
    pub static GREETINGS: zuk::Map<&str, &str> = zuk::zuk_map! { "hello" => "world", "hi" => "you" };
    pub static LINES: zuk::Set<&str> = zuk::zuk_set! { "two
lines", "one line" };
}

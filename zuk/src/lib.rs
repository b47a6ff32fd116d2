//! Compile-time perfect-hash maps and sets.
//!
//! Four macros turn a literal list of entries into a `static` (or `const`)
//! table. At compile time the macro checks the keys, rejects duplicates and
//! searches a minimal perfect hash over them; at run time a lookup hashes the
//! query once, takes two remainders and compares one key (a map or set of
//! up to 16 entries compares the query with its keys instead, which costs
//! less than the hash). Nothing is allocated, built or initialised when the
//! program runs.
//!
//! | macro | builds | iteration order |
//! |---|---|---|
//! | [`zuk_map!`] | [`Map`] | table order |
//! | [`zuk_set!`] | [`Set`] | table order |
//! | [`zuk_ordered_map!`] | [`OrderedMap`] | as written |
//! | [`zuk_ordered_set!`] | [`OrderedSet`] | as written |
//!
//! Each has an uncased twin, for text keys that match whatever their ASCII
//! case ([below](#keys-that-ignore-ascii-case)).
//!
//! ```
//! use zuk::{zuk_map, zuk_ordered_map, zuk_ordered_set, zuk_set};
//!
//! static HTTP: zuk::Map<&'static str, u16> = zuk_map! {
//!     "GET" => 1,
//!     "POST" => 2,
//!     "DELETE" => 3,
//! };
//! static VOWELS: zuk::Set<char> = zuk_set! { 'a', 'e', 'i', 'o', 'u' };
//! static LEVELS: zuk::OrderedMap<&'static str, u8> = zuk_ordered_map! {
//!     "debug" => 0,
//!     "info" => 1,
//!     "warn" => 2,
//! };
//! const SMALL_PRIMES: zuk::OrderedSet<u32> = zuk_ordered_set! { 2u32, 3u32, 5u32, 7u32 };
//!
//! assert_eq!(HTTP.get("POST"), Some(&2));
//! assert!(VOWELS.contains(&'e'));
//! assert_eq!(LEVELS.keys().copied().collect::<Vec<_>>(), ["debug", "info", "warn"]);
//! assert_eq!(SMALL_PRIMES.get_index_of(&5), Some(2));
//! ```
//!
//! # Using zuk in a crate
//!
//! ```toml
//! [dependencies]
//! zuk = "0.1"
//! ```
//!
//! The macros run a C++ engine that cargo compiles once, when it first builds
//! `zuk_macros`; the machine that builds the crate needs a C++20 compiler
//! (g++ 12 or newer, or clang 14 or newer; `CXX` picks one). Nothing of it
//! reaches the program: the tables are plain Rust values.
//!
//! Features:
//!
//! - `macros` (default): re-exports [`zuk_map!`], [`zuk_set!`],
//!   [`zuk_ordered_map!`] and [`zuk_ordered_set!`]. Without it
//!   (`default-features = false`) the crate is the runtime alone, with no
//!   proc macro and no C++ in the build: for code that looks tables up but
//!   never writes one, such as tables generated ahead of time.
//!
//! # Keys
//!
//! A key is a literal, written the way it is written anywhere in Rust; the
//! macro puts your tokens into the table unchanged, so the compiler gives
//! each key its usual type. The accepted forms, with the key type to declare:
//!
//! | key as written | declared key type | look up with |
//! |---|---|---|
//! | `"text"`, `r"raw"`, `r#"raw"#`, `"\u{e9}"` | `&'static str` | `&str` |
//! | `b"bytes"`, `br"raw"` | `&'static [u8]` (or `&'static [u8; N]`) | `&[u8]`, `&[u8; N]` |
//! | `*b"bytes"`, `[1, 2, 0xffu8]` | `[u8; N]` | `&[u8]`, `&[u8; N]` |
//! | `'c'` | `char` | `&char` |
//! | `5u8`, `b'x'`, `0x10u16`, `7u32`, `1_000u64`, `9u128`, `3usize` | the suffix's type | `&` that type |
//! | `5i8`, `-5i8`, `-40i32`, `-1i64`, `2i128`, `-3isize` | the suffix's type | `&` that type |
//! | `true`, `false` | `bool` | `&bool` |
//!
//! Integer keys need their type suffix (`5u8`, not `5`); the elements of a
//! byte array are plain or `u8` integers. Keys may come from `macro_rules!`
//! fragments. Two keys with the same value (`"a"` and `"\x61"`) are a compile
//! error at the second one.
//!
//! ```
//! use zuk::{zuk_map, zuk_set};
//!
//! static TEXT: zuk::Set<&'static str> = zuk_set! { "plain", r"C:\raw", r#"say "hi""#, "caf\u{e9}" };
//! static BYTES: zuk::Map<&'static [u8], u8> = zuk_map! { b"GIF8" => 1, br"\x" => 2 };
//! static ARRAYS: zuk::Set<[u8; 2]> = zuk_set! { *b"ok", [0xff, 0xd8u8] };
//! static CHARS: zuk::Set<char> = zuk_set! { 'x', '\n', '\u{1f980}' };
//! static UNSIGNED: zuk::Map<u16, &'static str> = zuk_map! { 0x50u16 => "http", 443u16 => "https" };
//! static SIGNED: zuk::Map<i32, &'static str> = zuk_map! { -1i32 => "error", 0i32 => "ok" };
//! static BYTE_VALUES: zuk::Set<u8> = zuk_set! { b'a', 0x42u8 };
//! static WIDE: zuk::Set<i128> = zuk_set! { -170141183460469231731687303715884105728i128, 1i128 };
//! static BOOLS: zuk::Map<bool, &'static str> = zuk_map! { true => "yes", false => "no" };
//!
//! assert!(TEXT.contains("caf\u{e9}") && TEXT.contains(r#"say "hi""#));
//! assert_eq!(BYTES.get(b"GIF8"), Some(&1));
//! assert_eq!(BYTES.get(&b"\\x"[..]), Some(&2));
//! assert!(ARRAYS.contains(b"ok") && ARRAYS.contains(&[0xff, 0xd8][..]));
//! assert!(CHARS.contains(&'\u{1f980}'));
//! assert_eq!(UNSIGNED.get(&80), Some(&"http"));
//! assert_eq!(SIGNED[&-1], "error");
//! assert!(BYTE_VALUES.contains(&97) && BYTE_VALUES.contains(&b'B'));
//! assert!(WIDE.contains(&i128::MIN));
//! assert_eq!(BOOLS.get(&false), Some(&"no"));
//! ```
//!
//! A signed key written as its bit pattern, such as `128i8` for −128 or
//! `0xffi8` for −1, is accepted by the macro but, being compiled as written,
//! trips rustc's `overflowing_literals` lint; allow it on the item:
//!
//! ```
//! #[allow(overflowing_literals)]
//! static PATTERNS: zuk::Set<i8> = zuk::zuk_set! { 128i8, 0x7fi8 };
//!
//! assert!(PATTERNS.contains(&-128));
//! assert!(PATTERNS.contains(&127));
//! ```
//!
//! # Lookups
//!
//! Lookups take the key by reference and accept the borrowed forms in the
//! table above, so a `&'static str` key is found by any `&str` and a byte
//! array key by a `&[u8]`; [`KeyBorrow`] lists the pairs. Values, keys and
//! entries come back as `&'static` references: they live in the program's
//! read-only data.
//!
//! Lookups are inlined where they are called. Through a `static` named in
//! the crate that defines it, the compiler also folds the table's sizes and
//! hash key into that code, turning the two remainders into multiplications;
//! through a reference, or a `static` of another crate, they are two 32-bit
//! divisions, which costs a few percent (`bench/lookup` measures both).
//!
//! # Lookups in `const` context
//!
//! Every table type has `const fn` lookups for every key kind above:
//! `get_const`, `get_entry_const` and `contains_key_const` on the maps,
//! `get_const` and `contains_const` on the sets, and `get_index_of_const` on
//! the ordered forms. They take the query as the generic lookups do (`&str`
//! for texts, `&[u8]` for byte strings and byte arrays, `&` the type for
//! scalars) and give the same answers, so a table can be checked, and read,
//! while the program compiles:
//!
//! ```
//! use zuk::{zuk_map, zuk_set};
//!
//! const KEYWORDS: zuk::Set<&'static str> = zuk_set! { "fn", "let", "match" };
//! const PORTS: zuk::Map<&'static str, u16> = zuk_map! { "http" => 80, "https" => 443 };
//!
//! const _: () = assert!(KEYWORDS.contains_const("fn"));
//! const PORT: u16 = match PORTS.get_const("https") {
//!     Some(port) => *port,
//!     None => panic!("no port for https"),
//! };
//! const OPCODES: zuk::OrderedMap<u8, &'static str> = zuk::zuk_ordered_map! { 0x90u8 => "nop", 0xc3u8 => "ret" };
//! const RET: Option<usize> = OPCODES.get_index_of_const(&0xc3);
//!
//! assert_eq!(PORT, 443);
//! assert_eq!(RET, Some(1));
//! ```
//!
//! A key that is missing fails the build, at the assertion:
//!
//! ```compile_fail
//! const KEYWORDS: zuk::Set<&'static str> = zuk::zuk_set! { "fn", "let" };
//! const _: () = assert!(KEYWORDS.contains_const("loop"));
//! ```
//!
//! What the language allows:
//!
//! - On a `const` table, everywhere a constant expression stands: `const`
//!   items, array lengths, `const { }` blocks, the values of `static`s.
//! - On a `static` table, from Rust 1.83 on, which lets constants read
//!   statics that hold no interior mutability, as zuk's tables never do.
//!   Before 1.83, declare the table `const` to look it up at compile time.
//! - `Option::unwrap` on the result is itself `const` from Rust 1.83 on; a
//!   `match`, as above, works on every version.
//! - Generic code cannot call them: a `const fn` of stable Rust cannot call
//!   trait methods, so these are inherent methods of each key type's tables,
//!   not of a `K: ZukHash`.
//!
//! At run time they give the same answers as the generic lookups, which are
//! faster there.
//!
//! ```
//! static LIMITS: zuk::Map<char, u32> = zuk::zuk_map! { 'k' => 1_000, 'M' => 1_000_000 };
//! const MEGA: u32 = *LIMITS.get_const(&'M').unwrap();
//! assert_eq!(MEGA, 1_000_000);
//! ```
//!
//! # Keys that ignore ASCII case
//!
//! HTTP header names, MIME types, file extensions and keywords are looked
//! up in whatever case the input has. The four `zuk_uncased_*` macros build
//! tables whose text and byte-string keys match regardless of ASCII case,
//! with no lowercased copy of the query and no second spelling of the keys:
//!
//! | macro | builds | iteration order |
//! |---|---|---|
//! | [`zuk_uncased_map!`] | [`UncasedMap`] | table order |
//! | [`zuk_uncased_set!`] | [`UncasedSet`] | table order |
//! | [`zuk_uncased_ordered_map!`] | [`UncasedOrderedMap`] | as written |
//! | [`zuk_uncased_ordered_set!`] | [`UncasedOrderedSet`] | as written |
//!
//! ```
//! use zuk::{zuk_uncased_map, UncasedMap};
//!
//! #[derive(Debug, PartialEq)]
//! enum Header {
//!     ContentType,
//!     ContentLength,
//!     Host,
//!     UserAgent,
//! }
//!
//! static HEADERS: UncasedMap<&'static str, Header> = zuk_uncased_map! {
//!     "Content-Type" => Header::ContentType,
//!     "Content-Length" => Header::ContentLength,
//!     "Host" => Header::Host,
//!     "User-Agent" => Header::UserAgent,
//! };
//!
//! assert_eq!(HEADERS.get("content-type"), Some(&Header::ContentType));
//! assert_eq!(HEADERS.get("HOST"), Some(&Header::Host));
//! // The table keeps the keys as written.
//! assert_eq!(HEADERS.get_key("user-agent"), Some(&"User-Agent"));
//! assert_eq!(HEADERS.get("Content-Typo"), None);
//! ```
//!
//! Only the letters `A..=Z` and `a..=z` fold; every other byte, text outside
//! ASCII included, matches only itself (`"É"` is not `"é"`). Keys must be
//! string or byte-string literals, in any of their forms; keys equal but for
//! ASCII case are a compile error. Lookups take the same queries as the
//! case-sensitive tables with the same key type, and the `const` lookups
//! ([above](#lookups-in-const-context)) ignore case as well:
//!
//! ```
//! const TYPES: zuk::UncasedSet<&'static str> = zuk::zuk_uncased_set! { "text/html", "image/PNG" };
//! const _: () = assert!(TYPES.contains_const("Image/png"));
//! ```
//!
//! # Values
//!
//! Values are expressions of one type, and the macro never evaluates them;
//! in a `static` they must be constant expressions, as anywhere in Rust.
#![no_std]
#![forbid(unsafe_code)]
#![warn(missing_docs)]

mod borrow;
mod const_lookup;
pub mod map;
pub mod ordered_map;
pub mod ordered_set;
pub mod set;
pub mod uncased;

#[cfg(test)]
mod tests;

pub use borrow::KeyBorrow;
pub use map::Map;
pub use ordered_map::OrderedMap;
pub use ordered_set::OrderedSet;
pub use set::Set;
pub use uncased::{UncasedMap, UncasedOrderedMap, UncasedOrderedSet, UncasedSet};
/// The trait of values that have a hash input: every lookup's query
/// implements it, and generic code over the tables names it in its bounds.
///
/// ```
/// use zuk::{KeyBorrow, Map, ZukHash};
///
/// fn score<Q: ZukHash + ?Sized>(table: &Map<&'static str, u32>, word: &Q) -> u32
/// where
///     &'static str: KeyBorrow<Q>,
/// {
///     table.get(word).copied().unwrap_or(0)
/// }
///
/// static SCORES: Map<&'static str, u32> = zuk::zuk_map! { "zuk" => 10 };
/// assert_eq!(score(&SCORES, "zuk"), 10);
/// assert_eq!(score(&SCORES, "other"), 0);
/// ```
pub use zuk_shared::ZukHash;

#[cfg(feature = "macros")]
pub use zuk_macros::{
    zuk_map, zuk_ordered_map, zuk_ordered_set, zuk_set, zuk_uncased_map, zuk_uncased_ordered_map,
    zuk_uncased_ordered_set, zuk_uncased_set,
};

use zuk_shared::{displace, hash};

/// Maps and sets of at most this many entries are searched by comparing the
/// query with every key, which finds the same entry as the hash (keys are
/// distinct) but costs less than it: the hash runs seven or more SipHash
/// rounds, while a small table's keys are a few cache lines, and a text key
/// of another length is rejected by one comparison. The benchmark in
/// `bench/lookup` measures both sides of this bound.
const SCAN_UP_TO: usize = 16;

/// The slot in which `query` stands if the table holds it, or `None` for an
/// empty table.
///
/// Both remainders are 32-bit, as the tables are built. A hand-built table
/// with slots but no buckets also answers `None` rather than dividing by zero.
///
/// The remainders are plain `%`: on a `static` table named in its own crate
/// the divisors are constants, and the compiler turns each remainder into
/// multiplications; through a reference it is one 32-bit division each,
/// which measures faster than the multiplication method (Lemire, Kaser and
/// Kurz) once that method's two 64-bit divisions for its multipliers are
/// paid on every call (`bench/lookup`).
#[inline(always)]
fn slot_of<Q: ZukHash + ?Sized>(
    hash_key: u64,
    disps: &[(u32, u32)],
    slots: usize,
    query: &Q,
) -> Option<usize> {
    let slots = u32::try_from(slots).ok().filter(|&n| n != 0)?;
    let buckets = u32::try_from(disps.len()).ok().filter(|&n| n != 0)?;
    let hashes = hash(query, hash_key);
    let (d1, d2) = *disps.get((hashes.g % buckets) as usize)?;
    Some((displace(hashes.f1, hashes.f2, d1, d2) % slots) as usize)
}

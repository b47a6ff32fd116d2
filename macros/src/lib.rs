//! The zuk macros; use them through the `zuk` crate, which re-exports them
//! next to the types they build.
//!
//! Each macro hands its argument tokens to the C++ engine compiled into this
//! crate (parse, evaluate the keys, reject duplicates, search the perfect hash
//! table, emit) and gives its answer back to rustc. Bad input becomes a
//! `compile_error!` at the offending tokens.

mod abi;
mod adapter;
mod engine;
mod input;
mod output;

use proc_macro::TokenStream;

use abi::MacroKind;

/// Builds a `zuk::Map`: a static perfect-hash map from `key => value` entries.
///
/// Keys are literals: strings (`"a"`, `r"a"`), byte strings (`b"a"`, also as
/// `*b"a"`), arrays of byte values (`[1, 2u8]`), characters, integers with a
/// type suffix (`5u8`, `-3i64`), `true` and `false`; keys passed in through
/// `macro_rules!` fragments work too. Values are any expressions of one type;
/// they are not evaluated by the macro. A trailing comma is allowed.
///
/// ```
/// static STATUS: zuk::Map<&'static str, u16> = zuk::zuk_map! {
///     "ok" => 200,
///     "not found" => 404,
/// };
/// assert_eq!(STATUS.get("ok"), Some(&200));
/// ```
///
/// Two keys with the same value (`"a"` and `"\x61"`) are a compile error
/// ("duplicate key"), and so is any other key expression ("unsupported key
/// expression"). An integer literal too large for its type, or keys that feed
/// the same bytes to the hash (such as `"a"` and `b"a"` in one table), make
/// the macro fail with a message.
#[proc_macro]
pub fn zuk_map(input: TokenStream) -> TokenStream {
    adapter::expand(MacroKind::Map, input)
}

/// Builds a `zuk::Set`: a static perfect-hash set of comma-separated keys.
///
/// Keys follow the rules of [`zuk_map!`].
///
/// ```
/// static KEYWORDS: zuk::Set<&'static str> = zuk::zuk_set! { "fn", "let", "match" };
/// assert!(KEYWORDS.contains("let"));
/// ```
#[proc_macro]
pub fn zuk_set(input: TokenStream) -> TokenStream {
    adapter::expand(MacroKind::Set, input)
}

/// Builds a `zuk::OrderedMap`: like [`zuk_map!`], but iteration yields the
/// entries in the order they are written.
///
/// ```
/// static STEPS: zuk::OrderedMap<&'static str, u8> = zuk::zuk_ordered_map! {
///     "parse" => 1,
///     "check" => 2,
/// };
/// assert_eq!(STEPS.keys().copied().collect::<Vec<_>>(), ["parse", "check"]);
/// ```
#[proc_macro]
pub fn zuk_ordered_map(input: TokenStream) -> TokenStream {
    adapter::expand(MacroKind::OrderedMap, input)
}

/// Builds a `zuk::OrderedSet`: like [`zuk_set!`], but iteration yields the
/// keys in the order they are written.
///
/// ```
/// static PRIMES: zuk::OrderedSet<u32> = zuk::zuk_ordered_set! { 2u32, 3u32, 5u32 };
/// assert_eq!(PRIMES.iter().copied().collect::<Vec<_>>(), [2, 3, 5]);
/// ```
#[proc_macro]
pub fn zuk_ordered_set(input: TokenStream) -> TokenStream {
    adapter::expand(MacroKind::OrderedSet, input)
}

/// Builds a `zuk::UncasedMap`: like [`zuk_map!`], but text and byte-string
/// keys match whatever the ASCII case of the query.
///
/// Keys are string and byte-string literals in any form (`"a"`, `r"a"`,
/// `b"a"`, `br"a"`, `*b"a"`, `[97, 98]`); other kinds are a compile error.
/// The letters A-Z and a-z match either case; every other byte, UTF-8 text
/// included, matches only itself. Keys equal but for ASCII case are
/// duplicates. The table keeps each key as written.
///
/// ```
/// static HEADERS: zuk::UncasedMap<&'static str, u8> = zuk::zuk_uncased_map! {
///     "Content-Type" => 1,
///     "Content-Length" => 2,
/// };
/// assert_eq!(HEADERS.get("content-type"), Some(&1));
/// assert_eq!(HEADERS.get_key("CONTENT-LENGTH"), Some(&"Content-Length"));
/// ```
#[proc_macro]
pub fn zuk_uncased_map(input: TokenStream) -> TokenStream {
    adapter::expand(MacroKind::UncasedMap, input)
}

/// Builds a `zuk::UncasedSet`: like [`zuk_set!`], with the keys of
/// [`zuk_uncased_map!`].
///
/// ```
/// static METHODS: zuk::UncasedSet<&'static str> = zuk::zuk_uncased_set! { "GET", "HEAD" };
/// assert!(METHODS.contains("get"));
/// ```
#[proc_macro]
pub fn zuk_uncased_set(input: TokenStream) -> TokenStream {
    adapter::expand(MacroKind::UncasedSet, input)
}

/// Builds a `zuk::UncasedOrderedMap`: like [`zuk_ordered_map!`], with the
/// keys of [`zuk_uncased_map!`].
///
/// ```
/// static TYPES: zuk::UncasedOrderedMap<&'static str, &'static str> = zuk::zuk_uncased_ordered_map! {
///     "html" => "text/html",
///     "PNG" => "image/png",
/// };
/// assert_eq!(TYPES.get("HTML"), Some(&"text/html"));
/// assert_eq!(TYPES.keys().copied().collect::<Vec<_>>(), ["html", "PNG"]);
/// ```
#[proc_macro]
pub fn zuk_uncased_ordered_map(input: TokenStream) -> TokenStream {
    adapter::expand(MacroKind::UncasedOrderedMap, input)
}

/// Builds a `zuk::UncasedOrderedSet`: like [`zuk_ordered_set!`], with the
/// keys of [`zuk_uncased_map!`].
///
/// ```
/// static WORDS: zuk::UncasedOrderedSet<&'static str> = zuk::zuk_uncased_ordered_set! { "SELECT", "From" };
/// assert_eq!(WORDS.get_index_of("from"), Some(1));
/// ```
#[proc_macro]
pub fn zuk_uncased_ordered_set(input: TokenStream) -> TokenStream {
    adapter::expand(MacroKind::UncasedOrderedSet, input)
}

/// Not part of the API: hands its input back unchanged, by way of the
/// engine's records in both directions, every token created anew. The
/// adapter's conversions are tested through it.
#[doc(hidden)]
#[proc_macro]
pub fn __round_trip(input: TokenStream) -> TokenStream {
    adapter::round_trip(input)
}

//! Tables whose text and byte-string keys match regardless of ASCII case:
//! [`UncasedMap`], [`UncasedSet`], [`UncasedOrderedMap`] and
//! [`UncasedOrderedSet`], built by the `zuk_uncased_*` macros.
//!
//! The letters `A..=Z` and `a..=z` match either case; every other byte
//! matches only itself, so text outside ASCII is compared exactly. The table
//! keeps each key as written (iteration and [`get_key`](UncasedMap::get_key)
//! show the spelling of the source), and keys equal but for ASCII case are a
//! compile error ("duplicate key").
//!
//! A lookup folds the query to lower case while hashing it, a word at a
//! time, and compares the one candidate key the same way (the answer of
//! [`eq_ignore_ascii_case`](slice::eq_ignore_ascii_case), eight bytes at a
//! time): no buffer, no allocation, no lowercased copy of the query.
//!
//! ```
//! use zuk::{zuk_uncased_map, UncasedMap};
//!
//! static HEADERS: UncasedMap<&'static str, u8> = zuk_uncased_map! {
//!     "Content-Type" => 1,
//!     "Content-Length" => 2,
//!     "ETag" => 3,
//! };
//!
//! assert_eq!(HEADERS.get("content-type"), Some(&1));
//! assert_eq!(HEADERS.get("CONTENT-LENGTH"), Some(&2));
//! assert_eq!(HEADERS.get_key("etag"), Some(&"ETag"));
//! assert_eq!(HEADERS.get("Content-Typ"), None);
//! ```

use crate::lookup::IgnoreCase;
use crate::KeyBorrow;

crate::facade::map_type!(
    /// A perfect-hash map whose text or byte-string keys match regardless of
    /// ASCII case, built at compile time by
    /// [`zuk_uncased_map!`](crate::zuk_uncased_map).
    ///
    /// Lookups take the queries a [`Map`](crate::Map) with the same key type
    /// takes (`&str` for `&'static str` keys, byte slices and arrays for byte
    /// keys; see [`KeyBorrow`]). The entries are stored in slot order and keep
    /// the keys as written.
    ///
    /// ```
    /// static MIME: zuk::UncasedMap<&'static str, &'static str> = zuk::zuk_uncased_map! {
    ///     "html" => "text/html",
    ///     "PNG" => "image/png",
    /// };
    ///
    /// assert_eq!(MIME.get("HTML"), Some(&"text/html"));
    /// assert_eq!(MIME["png"], "image/png");
    /// assert!(!MIME.contains_key("gif"));
    /// ```
    unordered UncasedMap,
    match: IgnoreCase,
    query: [Q: AsRef<[u8]> + ?Sized, K: KeyBorrow<Q> + AsRef<[u8]>],
    matches: "equal to `key` but for ASCII case",
    example: "static T: zuk::UncasedMap<&'static str, u8> = zuk::zuk_uncased_map! { \"a\" => 1, \"b\" => 2 };",
);

crate::facade::map_type!(
    /// A perfect-hash map whose text or byte-string keys match regardless of
    /// ASCII case and keep the order in which they were written, built at
    /// compile time by [`zuk_uncased_ordered_map!`](crate::zuk_uncased_ordered_map).
    ///
    /// Lookups take the queries of [`UncasedMap`]; iteration
    /// and positions follow the source, as in an
    /// [`OrderedMap`](crate::OrderedMap).
    ///
    /// ```
    /// static KEYWORDS: zuk::UncasedOrderedMap<&'static str, u8> = zuk::zuk_uncased_ordered_map! {
    ///     "SELECT" => 1,
    ///     "FROM" => 2,
    ///     "WHERE" => 3,
    /// };
    ///
    /// assert_eq!(KEYWORDS.get("select"), Some(&1));
    /// assert_eq!(KEYWORDS.get_index_of("Where"), Some(2));
    /// assert_eq!(KEYWORDS.keys().copied().collect::<Vec<_>>(), ["SELECT", "FROM", "WHERE"]);
    /// ```
    ordered UncasedOrderedMap,
    match: IgnoreCase,
    query: [Q: AsRef<[u8]> + ?Sized, K: KeyBorrow<Q> + AsRef<[u8]>],
    matches: "equal to `key` but for ASCII case",
    example: "static T: zuk::UncasedOrderedMap<&'static str, u8> = zuk::zuk_uncased_ordered_map! { \"a\" => 1, \"b\" => 2 };",
);

crate::facade::set_type!(
    /// A perfect-hash set whose text or byte-string keys match regardless of
    /// ASCII case, built at compile time by
    /// [`zuk_uncased_set!`](crate::zuk_uncased_set).
    ///
    /// An [`UncasedMap`] whose values are `()`. Iteration follows the table and
    /// shows the keys as written.
    ///
    /// ```
    /// static METHODS: zuk::UncasedSet<&'static str> = zuk::zuk_uncased_set! { "GET", "HEAD", "POST" };
    ///
    /// assert!(METHODS.contains("get"));
    /// assert!(METHODS.contains("Post"));
    /// assert!(!METHODS.contains("PATCH"));
    /// ```
    unordered UncasedSet(UncasedMap),
    query: [Q: AsRef<[u8]> + ?Sized, T: KeyBorrow<Q> + AsRef<[u8]>],
    matches: "equal to `key` but for ASCII case",
    example: "static T: zuk::UncasedSet<&'static str> = zuk::zuk_uncased_set! { \"a\", \"b\" };",
);

crate::facade::set_type!(
    /// A perfect-hash set whose text or byte-string keys match regardless of
    /// ASCII case and keep the order in which they were written, built at
    /// compile time by [`zuk_uncased_ordered_set!`](crate::zuk_uncased_ordered_set).
    ///
    /// An [`UncasedOrderedMap`] whose values are `()`.
    ///
    /// ```
    /// static EXTENSIONS: zuk::UncasedOrderedSet<&'static str> = zuk::zuk_uncased_ordered_set! {
    ///     "jpg", "jpeg", "png",
    /// };
    ///
    /// assert!(EXTENSIONS.contains("JPG"));
    /// assert_eq!(EXTENSIONS.get_index_of("PNG"), Some(2));
    /// assert_eq!(EXTENSIONS.iter().next(), Some(&"jpg"));
    /// ```
    ordered UncasedOrderedSet(UncasedOrderedMap),
    query: [Q: AsRef<[u8]> + ?Sized, T: KeyBorrow<Q> + AsRef<[u8]>],
    matches: "equal to `key` but for ASCII case",
    example: "static T: zuk::UncasedOrderedSet<&'static str> = zuk::zuk_uncased_ordered_set! { \"a\", \"b\" };",
);

#[cfg(test)]
mod tests {
    extern crate std;
    use std::vec::Vec;

    use crate::lookup::eq_ignoring_case as uncased_eq;

    /// The word-at-a-time comparison answers what `eq_ignore_ascii_case`
    /// answers, at every length and for the bytes a fold could confuse: the
    /// letters, their neighbours one case bit away, and non-ASCII bytes.
    #[test]
    fn comparison_is_eq_ignore_ascii_case() {
        const BYTES: &[u8] = b"aAzZ@`[{^~\x00\xc9\xe9\xff";
        let mut state = 0x2545_f491_4f6c_dd1d_u64;
        let mut next = move || {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            state
        };
        for len in 0..=40 {
            for _ in 0..200 {
                let a: Vec<u8> = (0..len)
                    .map(|_| BYTES[next() as usize % BYTES.len()])
                    .collect();
                let mut b: Vec<u8> = a
                    .iter()
                    .map(|&c| {
                        if next() % 2 == 0 {
                            c.to_ascii_uppercase()
                        } else {
                            c
                        }
                    })
                    .collect();
                if len > 0 && next() % 2 == 0 {
                    let at = next() as usize % len;
                    b[at] = BYTES[next() as usize % BYTES.len()];
                }
                assert_eq!(
                    uncased_eq(&a, &b),
                    a.eq_ignore_ascii_case(&b),
                    "{a:?} {b:?}"
                );
            }
            if len > 0 {
                assert!(!uncased_eq(&[b'A'; 40][..len], &[b'a'; 40][..len - 1]));
            }
        }
    }
}

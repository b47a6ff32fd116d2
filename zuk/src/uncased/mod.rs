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
//! time, and compares the one candidate key with
//! [`eq_ignore_ascii_case`](slice::eq_ignore_ascii_case): no buffer, no
//! allocation, no lowercased copy of the query.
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

mod map;
mod ordered_map;
mod ordered_set;
mod set;

pub use map::UncasedMap;
pub use ordered_map::UncasedOrderedMap;
pub use ordered_set::UncasedOrderedSet;
pub use set::UncasedSet;

use zuk_shared::IgnoreAsciiCase;

use crate::slot_of;

/// The slot in which a key equal to `query` but for ASCII case stands if the
/// table holds one: the slot of the query's folded hash input, which is how
/// the macro placed the keys.
#[inline]
fn uncased_slot(hash_key: u64, disps: &[(u32, u32)], slots: usize, query: &[u8]) -> Option<usize> {
    slot_of(hash_key, disps, slots, &IgnoreAsciiCase(query))
}

/// Whether a stored key is the query, ignoring ASCII case.
#[inline]
fn uncased_eq<K: AsRef<[u8]>>(stored: &K, query: &[u8]) -> bool {
    stored.as_ref().eq_ignore_ascii_case(query)
}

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

mod map;
mod ordered_map;
mod ordered_set;
mod set;

pub use map::UncasedMap;
pub use ordered_map::UncasedOrderedMap;
pub use ordered_set::UncasedOrderedSet;
pub use set::UncasedSet;

use zuk_shared::IgnoreAsciiCase;

use crate::borrow::{bytes_eq, bytes_eq_by};
use crate::slot_of;

/// The slot in which a key equal to `query` but for ASCII case stands if the
/// table holds one: the slot of the query's folded hash input, which is how
/// the macro placed the keys.
#[inline(always)]
fn uncased_slot(hash_key: u64, disps: &[(u32, u32)], slots: usize, query: &[u8]) -> Option<usize> {
    slot_of(hash_key, disps, slots, &IgnoreAsciiCase(query))
}

/// Whether a stored key is the query, ignoring ASCII case: what
/// `eq_ignore_ascii_case` answers, eight bytes at a time.
///
/// A query mostly comes in the case the key is written in, so the exact
/// comparison runs first, at the cost of an exact table's; only when it
/// fails are the letters' case bits masked out. Those masks come from the
/// query, whose bytes are at hand before the stored key's arrive from the
/// table.
#[inline(always)]
fn uncased_eq<K: AsRef<[u8]>>(stored: &K, query: &[u8]) -> bool {
    let stored = stored.as_ref();
    bytes_eq(query, stored) || bytes_eq_by(query, stored, IgnoreAsciiCase::word_difference)
}

#[cfg(test)]
mod tests {
    extern crate std;
    use std::vec::Vec;

    use super::uncased_eq;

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
                assert!(!uncased_eq(&&[b'A'; 40][..len], &[b'a'; 40][..len - 1]));
            }
        }
    }
}

#![doc = include_str!("../README.md")]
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

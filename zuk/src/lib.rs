#![doc = include_str!("../README.md")]
#![no_std]
#![forbid(unsafe_code)]
#![warn(missing_docs)]

mod borrow;
mod const_lookup;
mod facade;
mod lookup;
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

//! [`OrderedMap`], the perfect-hash map that keeps the written order, with
//! the iterator types of [`Map`](crate::Map).
//!
//! ```
//! use zuk::ordered_map::{OrderedMap, Values};
//!
//! static M: OrderedMap<char, u8> = zuk::zuk_ordered_map! { 'b' => 2, 'a' => 1 };
//! let values: Values<char, u8> = M.values();
//! assert_eq!(values.copied().collect::<Vec<_>>(), [2, 1]);
//! ```

pub use crate::map::{Iter, Keys, Values};
use crate::{KeyBorrow, ZukHash};

crate::facade::map_type!(
    /// A perfect-hash map built at compile time by
    /// [`zuk_ordered_map!`](crate::zuk_ordered_map), whose entries keep the order
    /// in which they were written.
    ///
    /// Lookups cost what they cost in a [`Map`](crate::Map) of the same size,
    /// plus one read of the slot's index where the map is hashed (a map of up to
    /// 16 entries compares the query with its keys, as a `Map` does); in
    /// exchange, iteration follows the source and every entry has a position,
    /// which `map[position]` and [`get_index`](OrderedMap::get_index) read.
    ///
    /// ```
    /// use zuk::zuk_ordered_map;
    ///
    /// static STAGES: zuk::OrderedMap<&'static str, u8> = zuk_ordered_map! {
    ///     "lex" => 1,
    ///     "parse" => 2,
    ///     "check" => 3,
    /// };
    ///
    /// assert_eq!(STAGES.get("parse"), Some(&2));
    /// assert_eq!(STAGES.get_index_of("check"), Some(2));
    /// assert_eq!(STAGES.keys().copied().collect::<Vec<_>>(), ["lex", "parse", "check"]);
    /// ```
    ordered OrderedMap,
    match: crate::lookup::Exact,
    query: [Q: ZukHash + ?Sized, K: KeyBorrow<Q>],
    matches: "equal to `key`",
    example: "static T: zuk::OrderedMap<&'static str, u8> = zuk::zuk_ordered_map! { \"a\" => 1, \"b\" => 2 };",
);

//! [`OrderedSet`], the perfect-hash set that keeps the written order, with
//! the iterator type of [`Set`](crate::Set).
//!
//! ```
//! use zuk::ordered_set::{Iter, OrderedSet};
//!
//! static S: OrderedSet<&'static str> = zuk::zuk_ordered_set! { "y", "x" };
//! let iter: Iter<&'static str> = S.iter();
//! assert_eq!(iter.copied().collect::<Vec<_>>(), ["y", "x"]);
//! ```

pub use crate::set::Iter;
use crate::{KeyBorrow, OrderedMap, ZukHash};

crate::facade::set_type!(
    /// A perfect-hash set built at compile time by
    /// [`zuk_ordered_set!`](crate::zuk_ordered_set), whose keys keep the order in
    /// which they were written.
    ///
    /// An [`OrderedMap`] whose values are `()`.
    ///
    /// ```
    /// use zuk::zuk_ordered_set;
    ///
    /// static PLANETS: zuk::OrderedSet<&'static str> = zuk_ordered_set! {
    ///     "Mercury", "Venus", "Earth", "Mars",
    /// };
    ///
    /// assert!(PLANETS.contains("Earth"));
    /// assert_eq!(PLANETS.get_index_of("Earth"), Some(2));
    /// assert_eq!(PLANETS.iter().next(), Some(&"Mercury"));
    /// ```
    ordered OrderedSet(OrderedMap),
    query: [Q: ZukHash + ?Sized, T: KeyBorrow<Q>],
    matches: "equal to `key`",
    example: "static T: zuk::OrderedSet<&'static str> = zuk::zuk_ordered_set! { \"a\", \"b\" };",
);

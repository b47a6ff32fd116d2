//! [`Map`], the perfect-hash map, and the iterators over its entries, which
//! [`OrderedMap`](crate::OrderedMap) shares.
//!
//! ```
//! use zuk::map::{Keys, Map};
//!
//! static M: Map<&'static str, u8> = zuk::zuk_map! { "a" => 1, "b" => 2 };
//! let keys: Keys<&'static str, u8> = M.keys();
//! assert_eq!(keys.len(), 2);
//! ```

use core::fmt;
use core::iter::FusedIterator;
use core::slice;

use crate::{KeyBorrow, ZukHash};

crate::facade::map_type!(
    /// A perfect-hash map built at compile time by [`zuk_map!`](crate::zuk_map).
    ///
    /// A lookup hashes the query once, takes two remainders to find the one slot
    /// the key can be in, and compares that key with the query; a map of up to
    /// 16 entries compares the query with each key instead, which finds the same
    /// entry faster than the hash would. The entries are
    /// stored in slot order, so iteration order follows the table, not the
    /// source; [`OrderedMap`](crate::OrderedMap) keeps the written order.
    ///
    /// ```
    /// use zuk::zuk_map;
    ///
    /// static STATUS: zuk::Map<&'static str, u16> = zuk_map! {
    ///     "ok" => 200,
    ///     "not found" => 404,
    ///     "teapot" => 418,
    /// };
    ///
    /// assert_eq!(STATUS.get("teapot"), Some(&418));
    /// assert_eq!(STATUS["ok"], 200);
    /// assert!(!STATUS.contains_key("gone"));
    /// assert_eq!(STATUS.len(), 3);
    /// ```
    unordered Map,
    match: crate::lookup::Exact,
    query: [Q: ZukHash + ?Sized, K: KeyBorrow<Q>],
    matches: "equal to `key`",
    example: "static T: zuk::Map<&'static str, u8> = zuk::zuk_map! { \"a\" => 1, \"b\" => 2 };",
);

/// Defines an iterator over a `&'static [(K, V)]` that yields `$item` for
/// each entry, with the standard iterator traits.
macro_rules! entry_iterator {
    ($(#[$doc:meta])* $name:ident, |$entry:ident| $item:ty = $project:expr) => {
        $(#[$doc])*
        pub struct $name<K: 'static, V: 'static> {
            pub(crate) inner: slice::Iter<'static, (K, V)>,
        }

        impl<K: 'static, V: 'static> Iterator for $name<K, V> {
            type Item = $item;

            #[inline]
            fn next(&mut self) -> Option<$item> {
                self.inner.next().map(|$entry| $project)
            }

            #[inline]
            fn size_hint(&self) -> (usize, Option<usize>) {
                self.inner.size_hint()
            }

            #[inline]
            fn nth(&mut self, n: usize) -> Option<$item> {
                self.inner.nth(n).map(|$entry| $project)
            }
        }

        impl<K: 'static, V: 'static> DoubleEndedIterator for $name<K, V> {
            #[inline]
            fn next_back(&mut self) -> Option<$item> {
                self.inner.next_back().map(|$entry| $project)
            }
        }

        impl<K: 'static, V: 'static> ExactSizeIterator for $name<K, V> {
            #[inline]
            fn len(&self) -> usize {
                self.inner.len()
            }
        }

        impl<K: 'static, V: 'static> FusedIterator for $name<K, V> {}

        // Written out rather than derived: a derive would demand `K: Clone`.
        impl<K: 'static, V: 'static> Clone for $name<K, V> {
            #[inline]
            fn clone(&self) -> Self {
                $name { inner: self.inner.clone() }
            }
        }

        impl<K: fmt::Debug + 'static, V: fmt::Debug + 'static> fmt::Debug for $name<K, V> {
            fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
                f.debug_list().entries(self.clone()).finish()
            }
        }
    };
}

entry_iterator!(
    /// An iterator over the `(key, value)` entries of a [`Map`] or an
    /// [`OrderedMap`](crate::OrderedMap).
    ///
    /// ```
    /// static M: zuk::OrderedMap<u8, char> = zuk::zuk_ordered_map! { 1u8 => 'a', 2u8 => 'b' };
    /// let mut iter = M.iter();
    /// assert_eq!(iter.len(), 2);
    /// assert_eq!(iter.next_back(), Some((&2, &'b')));
    /// assert_eq!(iter.next(), Some((&1, &'a')));
    /// assert_eq!(iter.next(), None);
    /// ```
    Iter, |entry| (&'static K, &'static V) = (&entry.0, &entry.1)
);

entry_iterator!(
    /// An iterator over the keys of a [`Map`] or an
    /// [`OrderedMap`](crate::OrderedMap).
    ///
    /// ```
    /// static M: zuk::OrderedMap<&'static str, u8> = zuk::zuk_ordered_map! { "x" => 1, "y" => 2 };
    /// assert_eq!(M.keys().rev().collect::<Vec<_>>(), [&"y", &"x"]);
    /// ```
    Keys, |entry| &'static K = &entry.0
);

entry_iterator!(
    /// An iterator over the values of a [`Map`] or an
    /// [`OrderedMap`](crate::OrderedMap).
    ///
    /// ```
    /// static M: zuk::OrderedMap<&'static str, u8> = zuk::zuk_ordered_map! { "x" => 1, "y" => 2 };
    /// assert_eq!(format!("{:?}", M.values()), "[1, 2]");
    /// ```
    Values, |entry| &'static V = &entry.1
);

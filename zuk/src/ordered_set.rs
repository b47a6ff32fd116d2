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

use core::fmt;

pub use crate::set::Iter;
use crate::{KeyBorrow, OrderedMap, ZukHash};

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
pub struct OrderedSet<T: 'static> {
    /// The keys, each with the value `()`.
    #[doc(hidden)]
    pub map: OrderedMap<T, ()>,
}

impl<T: 'static> OrderedSet<T> {
    /// The number of keys.
    ///
    /// ```
    /// const S: zuk::OrderedSet<u8> = zuk::zuk_ordered_set! { 1u8, 2u8, 3u8 };
    /// const { assert!(S.len() == 3) };
    /// ```
    #[inline]
    pub const fn len(&self) -> usize {
        self.map.len()
    }

    /// Whether the set has no keys.
    ///
    /// ```
    /// static S: zuk::OrderedSet<char> = zuk::zuk_ordered_set! {};
    /// assert!(S.is_empty());
    /// assert_eq!(S.get_index(0), None);
    /// ```
    #[inline]
    pub const fn is_empty(&self) -> bool {
        self.map.is_empty()
    }

    /// Whether the set holds `key`.
    ///
    /// ```
    /// static S: zuk::OrderedSet<&'static [u8; 2]> = zuk::zuk_ordered_set! { b"ok", b"no" };
    /// assert!(S.contains(b"ok"));
    /// assert!(S.contains(&b"no"[..]));
    /// assert!(!S.contains(&b"maybe"[..]));
    /// ```
    #[inline(always)]
    pub fn contains<Q>(&self, key: &Q) -> bool
    where
        Q: ZukHash + ?Sized,
        T: KeyBorrow<Q>,
    {
        self.map.contains_key(key)
    }

    /// The stored key equal to `key`, or `None`.
    ///
    /// ```
    /// static S: zuk::OrderedSet<&'static str> = zuk::zuk_ordered_set! { "x", "y" };
    /// assert_eq!(S.get("y"), Some(&"y"));
    /// assert_eq!(S.get("w"), None);
    /// ```
    #[inline(always)]
    pub fn get<Q>(&self, key: &Q) -> Option<&'static T>
    where
        Q: ZukHash + ?Sized,
        T: KeyBorrow<Q>,
    {
        self.map.get_key(key)
    }

    /// The position of `key` in the written order, or `None`.
    ///
    /// ```
    /// static S: zuk::OrderedSet<i64> = zuk::zuk_ordered_set! { 10i64, -20i64, 30i64 };
    /// assert_eq!(S.get_index_of(&-20), Some(1));
    /// assert_eq!(S.get_index_of(&20), None);
    /// ```
    #[inline(always)]
    pub fn get_index_of<Q>(&self, key: &Q) -> Option<usize>
    where
        Q: ZukHash + ?Sized,
        T: KeyBorrow<Q>,
    {
        self.map.get_index_of(key)
    }

    /// The key at `position` in the written order, or `None` past the end.
    ///
    /// ```
    /// static S: zuk::OrderedSet<&'static str> = zuk::zuk_ordered_set! { "first", "second" };
    /// assert_eq!(S.get_index(1), Some(&"second"));
    /// assert_eq!(S.get_index(2), None);
    /// ```
    #[inline]
    pub const fn get_index(&self, position: usize) -> Option<&'static T> {
        match self.map.get_index(position) {
            Some((key, _)) => Some(key),
            None => None,
        }
    }

    /// The key at `position` in the written order.
    ///
    /// # Panics
    ///
    /// When `position` is not less than [`len`](OrderedSet::len).
    ///
    /// ```
    /// static S: zuk::OrderedSet<u32> = zuk::zuk_ordered_set! { 7u32, 3u32 };
    /// assert_eq!(*S.index(0), 7);
    /// ```
    #[inline]
    #[track_caller]
    pub const fn index(&self, position: usize) -> &'static T {
        self.map.index(position).0
    }

    /// An iterator over the keys, in the written order.
    ///
    /// ```
    /// static S: zuk::OrderedSet<char> = zuk::zuk_ordered_set! { 'z', 'u', 'k' };
    /// assert_eq!(S.iter().collect::<String>(), "zuk");
    /// ```
    #[inline]
    pub fn iter(&self) -> Iter<T> {
        Iter {
            inner: self.map.entries.iter(),
        }
    }
}

/// Formats the set like std's sets: `{k, ...}`, in the written order.
///
/// ```
/// static S: zuk::OrderedSet<u8> = zuk::zuk_ordered_set! { 2u8, 1u8 };
/// assert_eq!(format!("{S:?}"), "{2, 1}");
/// ```
impl<T: fmt::Debug + 'static> fmt::Debug for OrderedSet<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_set().entries(self.iter()).finish()
    }
}

/// Iterates over the keys, like [`OrderedSet::iter`].
///
/// ```
/// static S: zuk::OrderedSet<&'static str> = zuk::zuk_ordered_set! { "b", "a" };
/// let mut seen = Vec::new();
/// for key in &S {
///     seen.push(*key);
/// }
/// assert_eq!(seen, ["b", "a"]);
/// ```
impl<T: 'static> IntoIterator for &OrderedSet<T> {
    type Item = &'static T;
    type IntoIter = Iter<T>;

    #[inline]
    fn into_iter(self) -> Iter<T> {
        self.iter()
    }
}

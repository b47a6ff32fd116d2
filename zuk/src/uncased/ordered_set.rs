//! [`UncasedOrderedSet`].

use core::fmt;

use super::UncasedOrderedMap;
use crate::set::Iter;
use crate::KeyBorrow;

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
pub struct UncasedOrderedSet<T: 'static> {
    /// The keys, each with the value `()`.
    #[doc(hidden)]
    pub map: UncasedOrderedMap<T, ()>,
}

impl<T: 'static> UncasedOrderedSet<T> {
    /// The number of keys.
    ///
    /// ```
    /// const S: zuk::UncasedOrderedSet<&'static str> = zuk::zuk_uncased_ordered_set! { "a" };
    /// const { assert!(S.len() == 1) };
    /// ```
    #[inline]
    pub const fn len(&self) -> usize {
        self.map.len()
    }

    /// Whether the set has no keys.
    ///
    /// ```
    /// static S: zuk::UncasedOrderedSet<&'static str> = zuk::zuk_uncased_ordered_set! {};
    /// assert!(S.is_empty());
    /// ```
    #[inline]
    pub const fn is_empty(&self) -> bool {
        self.map.is_empty()
    }

    /// Whether the set holds a key equal to `key` but for ASCII case.
    ///
    /// ```
    /// static S: zuk::UncasedOrderedSet<&'static str> = zuk::zuk_uncased_ordered_set! { "Mon", "Tue" };
    /// assert!(S.contains("TUE"));
    /// ```
    #[inline(always)]
    pub fn contains<Q>(&self, key: &Q) -> bool
    where
        Q: AsRef<[u8]> + ?Sized,
        T: KeyBorrow<Q> + AsRef<[u8]>,
    {
        self.map.contains_key(key)
    }

    /// The stored key, as written, that matches `key`, or `None`.
    ///
    /// ```
    /// static S: zuk::UncasedOrderedSet<&'static str> = zuk::zuk_uncased_ordered_set! { "UTF-8" };
    /// assert_eq!(S.get("utf-8"), Some(&"UTF-8"));
    /// ```
    #[inline(always)]
    pub fn get<Q>(&self, key: &Q) -> Option<&'static T>
    where
        Q: AsRef<[u8]> + ?Sized,
        T: KeyBorrow<Q> + AsRef<[u8]>,
    {
        self.map.get_key(key)
    }

    /// The position, in the written order, of the key that matches `key`, or
    /// `None`.
    ///
    /// ```
    /// static S: zuk::UncasedOrderedSet<&'static str> = zuk::zuk_uncased_ordered_set! { "b", "A" };
    /// assert_eq!(S.get_index_of("a"), Some(1));
    /// ```
    #[inline(always)]
    pub fn get_index_of<Q>(&self, key: &Q) -> Option<usize>
    where
        Q: AsRef<[u8]> + ?Sized,
        T: KeyBorrow<Q> + AsRef<[u8]>,
    {
        self.map.get_index_of(key)
    }

    /// The key at `position` in the written order, or `None` past the end.
    ///
    /// ```
    /// static S: zuk::UncasedOrderedSet<&'static str> = zuk::zuk_uncased_ordered_set! { "X" };
    /// assert_eq!(S.get_index(0), Some(&"X"));
    /// assert_eq!(S.get_index(1), None);
    /// ```
    #[inline]
    pub const fn get_index(&self, position: usize) -> Option<&'static T> {
        match self.map.get_index(position) {
            Some((key, ())) => Some(key),
            None => None,
        }
    }

    /// The key at `position` in the written order.
    ///
    /// # Panics
    ///
    /// When `position` is not less than [`len`](UncasedOrderedSet::len).
    ///
    /// ```
    /// static S: zuk::UncasedOrderedSet<&'static str> = zuk::zuk_uncased_ordered_set! { "X", "y" };
    /// assert_eq!(S.index(1), &"y");
    /// ```
    #[inline]
    #[track_caller]
    pub const fn index(&self, position: usize) -> &'static T {
        self.map.index(position).0
    }

    /// An iterator over the keys as written, in the written order.
    ///
    /// ```
    /// static S: zuk::UncasedOrderedSet<&'static str> = zuk::zuk_uncased_ordered_set! { "B", "a" };
    /// assert_eq!(S.iter().copied().collect::<Vec<_>>(), ["B", "a"]);
    /// ```
    #[inline]
    pub fn iter(&self) -> Iter<T> {
        Iter {
            inner: self.map.entries.iter(),
        }
    }
}

/// Formats the set like std's sets, `{k, ...}`, in the written order.
///
/// ```
/// static S: zuk::UncasedOrderedSet<&'static str> = zuk::zuk_uncased_ordered_set! { "B", "a" };
/// assert_eq!(format!("{S:?}"), r#"{"B", "a"}"#);
/// ```
impl<T: fmt::Debug + 'static> fmt::Debug for UncasedOrderedSet<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_set().entries(self.iter()).finish()
    }
}

/// Iterates over the keys, like [`UncasedOrderedSet::iter`].
impl<T: 'static> IntoIterator for &UncasedOrderedSet<T> {
    type Item = &'static T;
    type IntoIter = Iter<T>;

    #[inline]
    fn into_iter(self) -> Iter<T> {
        self.iter()
    }
}

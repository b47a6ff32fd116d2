//! [`Set`], the perfect-hash set, and the iterator over its keys, which
//! [`OrderedSet`](crate::OrderedSet) shares.
//!
//! ```
//! use zuk::set::{Iter, Set};
//!
//! static S: Set<u8> = zuk::zuk_set! { 1u8, 2u8 };
//! let iter: Iter<u8> = S.iter();
//! assert_eq!(iter.copied().max(), Some(2));
//! ```

use core::fmt;
use core::iter::FusedIterator;
use core::slice;

use crate::{KeyBorrow, Map, ZukHash};

crate::facade::set_type!(
    /// A perfect-hash set built at compile time by [`zuk_set!`](crate::zuk_set).
    ///
    /// A [`Map`] whose values are `()`: the same one-hash lookup. Iteration
    /// follows the table, not the source; [`OrderedSet`](crate::OrderedSet)
    /// keeps the written order.
    ///
    /// ```
    /// use zuk::zuk_set;
    ///
    /// static KEYWORDS: zuk::Set<&'static str> = zuk_set! { "fn", "let", "match", "while" };
    ///
    /// assert!(KEYWORDS.contains("match"));
    /// assert!(!KEYWORDS.contains("loop"));
    /// assert_eq!(KEYWORDS.len(), 4);
    /// ```
    unordered Set(Map),
    query: [Q: ZukHash + ?Sized, T: KeyBorrow<Q>],
    matches: "equal to `key`",
    example: "static T: zuk::Set<&'static str> = zuk::zuk_set! { \"a\", \"b\" };",
);

/// An iterator over the keys of a [`Set`] or an
/// [`OrderedSet`](crate::OrderedSet).
///
/// ```
/// static S: zuk::OrderedSet<u8> = zuk::zuk_ordered_set! { 3u8, 1u8, 2u8 };
/// let mut iter = S.iter();
/// assert_eq!(iter.len(), 3);
/// assert_eq!(iter.next(), Some(&3));
/// assert_eq!(iter.next_back(), Some(&2));
/// assert_eq!(format!("{iter:?}"), "[1]");
/// ```
pub struct Iter<T: 'static> {
    pub(crate) inner: slice::Iter<'static, (T, ())>,
}

impl<T: 'static> Iterator for Iter<T> {
    type Item = &'static T;

    #[inline]
    fn next(&mut self) -> Option<&'static T> {
        self.inner.next().map(|(key, ())| key)
    }

    #[inline]
    fn size_hint(&self) -> (usize, Option<usize>) {
        self.inner.size_hint()
    }

    #[inline]
    fn nth(&mut self, n: usize) -> Option<&'static T> {
        self.inner.nth(n).map(|(key, ())| key)
    }
}

impl<T: 'static> DoubleEndedIterator for Iter<T> {
    #[inline]
    fn next_back(&mut self) -> Option<&'static T> {
        self.inner.next_back().map(|(key, ())| key)
    }
}

impl<T: 'static> ExactSizeIterator for Iter<T> {
    #[inline]
    fn len(&self) -> usize {
        self.inner.len()
    }
}

impl<T: 'static> FusedIterator for Iter<T> {}

// Written out rather than derived: a derive would demand `T: Clone`.
impl<T: 'static> Clone for Iter<T> {
    #[inline]
    fn clone(&self) -> Self {
        Iter {
            inner: self.inner.clone(),
        }
    }
}

impl<T: fmt::Debug + 'static> fmt::Debug for Iter<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}

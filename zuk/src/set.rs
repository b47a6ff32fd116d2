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
pub struct Set<T: 'static> {
    /// The keys, each with the value `()`.
    #[doc(hidden)]
    pub map: Map<T, ()>,
}

impl<T: 'static> Set<T> {
    /// The number of keys.
    ///
    /// ```
    /// const DIGITS: zuk::Set<char> = zuk::zuk_set! { '0', '1', '2' };
    /// const { assert!(DIGITS.len() == 3) };
    /// ```
    #[inline]
    pub const fn len(&self) -> usize {
        self.map.len()
    }

    /// Whether the set has no keys.
    ///
    /// ```
    /// static NONE: zuk::Set<u32> = zuk::zuk_set! {};
    /// assert!(NONE.is_empty());
    /// assert!(!NONE.contains(&0));
    /// ```
    #[inline]
    pub const fn is_empty(&self) -> bool {
        self.map.is_empty()
    }

    /// Whether the set holds `key`.
    ///
    /// ```
    /// static TAGS: zuk::Set<[u8; 4]> = zuk::zuk_set! { *b"RIFF", [0x89, 80, 78, 71] };
    /// let file: &[u8] = b"\x89PNG\r\n";
    /// assert!(TAGS.contains(&file[..4]));
    /// assert!(TAGS.contains(b"RIFF"));
    /// assert!(!TAGS.contains(b"GIF8"));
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
    /// static NAMES: zuk::Set<&'static str> = zuk::zuk_set! { "alice", "bob" };
    /// let input = String::from("bob");
    /// let name: &'static str = NAMES.get(input.as_str()).copied().unwrap();
    /// assert_eq!(name, "bob");
    /// ```
    #[inline(always)]
    pub fn get<Q>(&self, key: &Q) -> Option<&'static T>
    where
        Q: ZukHash + ?Sized,
        T: KeyBorrow<Q>,
    {
        self.map.get_key(key)
    }

    /// An iterator over the keys, in table order.
    ///
    /// ```
    /// static PRIMES: zuk::Set<u64> = zuk::zuk_set! { 2u64, 3u64, 5u64, 7u64 };
    /// assert_eq!(PRIMES.iter().sum::<u64>(), 17);
    /// ```
    #[inline]
    pub fn iter(&self) -> Iter<T> {
        Iter {
            inner: self.map.entries.iter(),
        }
    }
}

/// Formats the set like std's sets: `{k, ...}`, in table order.
///
/// ```
/// static ONE: zuk::Set<char> = zuk::zuk_set! { 'z' };
/// assert_eq!(format!("{ONE:?}"), "{'z'}");
/// ```
impl<T: fmt::Debug + 'static> fmt::Debug for Set<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_set().entries(self.iter()).finish()
    }
}

/// Iterates over the keys, like [`Set::iter`].
///
/// ```
/// static ONE: zuk::Set<i8> = zuk::zuk_set! { -8i8 };
/// for key in &ONE {
///     assert_eq!(*key, -8);
/// }
/// ```
impl<T: 'static> IntoIterator for &Set<T> {
    type Item = &'static T;
    type IntoIter = Iter<T>;

    #[inline]
    fn into_iter(self) -> Iter<T> {
        self.iter()
    }
}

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

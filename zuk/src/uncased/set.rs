//! [`UncasedSet`].

use core::fmt;

use super::UncasedMap;
use crate::set::Iter;
use crate::KeyBorrow;

/// A perfect-hash set whose text or byte-string keys match regardless of
/// ASCII case, built at compile time by
/// [`zuk_uncased_set!`](crate::zuk_uncased_set).
///
/// An [`UncasedMap`] whose values are `()`. Iteration follows the table and
/// shows the keys as written.
///
/// ```
/// static METHODS: zuk::UncasedSet<&'static str> = zuk::zuk_uncased_set! { "GET", "HEAD", "POST" };
///
/// assert!(METHODS.contains("get"));
/// assert!(METHODS.contains("Post"));
/// assert!(!METHODS.contains("PATCH"));
/// ```
pub struct UncasedSet<T: 'static> {
    /// The keys, each with the value `()`.
    #[doc(hidden)]
    pub map: UncasedMap<T, ()>,
}

impl<T: 'static> UncasedSet<T> {
    /// The number of keys.
    ///
    /// ```
    /// const S: zuk::UncasedSet<&'static str> = zuk::zuk_uncased_set! { "a", "B" };
    /// const { assert!(S.len() == 2) };
    /// ```
    #[inline]
    pub const fn len(&self) -> usize {
        self.map.len()
    }

    /// Whether the set has no keys.
    ///
    /// ```
    /// static S: zuk::UncasedSet<&'static [u8]> = zuk::zuk_uncased_set! {};
    /// assert!(S.is_empty());
    /// ```
    #[inline]
    pub const fn is_empty(&self) -> bool {
        self.map.is_empty()
    }

    /// Whether the set holds a key equal to `key` but for ASCII case.
    ///
    /// ```
    /// static S: zuk::UncasedSet<[u8; 4]> = zuk::zuk_uncased_set! { *b"RIFF", *b"FORM" };
    /// let file: &[u8] = b"riff....";
    /// assert!(S.contains(&file[..4]));
    /// assert!(!S.contains(b"GIF8"));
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
    /// static S: zuk::UncasedSet<&'static str> = zuk::zuk_uncased_set! { "Keep-Alive" };
    /// assert_eq!(S.get("keep-alive"), Some(&"Keep-Alive"));
    /// ```
    #[inline(always)]
    pub fn get<Q>(&self, key: &Q) -> Option<&'static T>
    where
        Q: AsRef<[u8]> + ?Sized,
        T: KeyBorrow<Q> + AsRef<[u8]>,
    {
        self.map.get_key(key)
    }

    /// An iterator over the keys as written, in table order.
    ///
    /// ```
    /// static S: zuk::UncasedSet<&'static str> = zuk::zuk_uncased_set! { "One" };
    /// assert_eq!(S.iter().next(), Some(&"One"));
    /// ```
    #[inline]
    pub fn iter(&self) -> Iter<T> {
        Iter {
            inner: self.map.entries.iter(),
        }
    }
}

/// Formats the set like std's sets, `{k, ...}`, keys as written.
///
/// ```
/// static S: zuk::UncasedSet<&'static str> = zuk::zuk_uncased_set! { "Zuk" };
/// assert_eq!(format!("{S:?}"), r#"{"Zuk"}"#);
/// ```
impl<T: fmt::Debug + 'static> fmt::Debug for UncasedSet<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_set().entries(self.iter()).finish()
    }
}

/// Iterates over the keys, like [`UncasedSet::iter`].
impl<T: 'static> IntoIterator for &UncasedSet<T> {
    type Item = &'static T;
    type IntoIter = Iter<T>;

    #[inline]
    fn into_iter(self) -> Iter<T> {
        self.iter()
    }
}

//! [`UncasedOrderedMap`].

use core::fmt;
use core::ops::Index;

use super::{uncased_eq, uncased_slot};
use crate::map::{Iter, Keys, Values};
use crate::KeyBorrow;

/// A perfect-hash map whose text or byte-string keys match regardless of
/// ASCII case and keep the order in which they were written, built at
/// compile time by [`zuk_uncased_ordered_map!`](crate::zuk_uncased_ordered_map).
///
/// Lookups take the queries of [`UncasedMap`](crate::UncasedMap); iteration
/// and positions follow the source, as in an
/// [`OrderedMap`](crate::OrderedMap).
///
/// ```
/// static KEYWORDS: zuk::UncasedOrderedMap<&'static str, u8> = zuk::zuk_uncased_ordered_map! {
///     "SELECT" => 1,
///     "FROM" => 2,
///     "WHERE" => 3,
/// };
///
/// assert_eq!(KEYWORDS.get("select"), Some(&1));
/// assert_eq!(KEYWORDS.get_index_of("Where"), Some(2));
/// assert_eq!(KEYWORDS.keys().copied().collect::<Vec<_>>(), ["SELECT", "FROM", "WHERE"]);
/// ```
pub struct UncasedOrderedMap<K: 'static, V: 'static> {
    /// The hash key the table was built under.
    #[doc(hidden)]
    pub key: u64,
    /// One displacement pair per bucket.
    #[doc(hidden)]
    pub disps: &'static [(u32, u32)],
    /// For each slot, the position in `entries` of the entry placed there.
    #[doc(hidden)]
    pub idxs: &'static [usize],
    /// The entries, in source order, keys as written.
    #[doc(hidden)]
    pub entries: &'static [(K, V)],
}

impl<K: 'static, V: 'static> UncasedOrderedMap<K, V> {
    /// The number of entries.
    ///
    /// ```
    /// const M: zuk::UncasedOrderedMap<&'static str, ()> = zuk::zuk_uncased_ordered_map! { "a" => () };
    /// const { assert!(M.len() == 1) };
    /// ```
    #[inline]
    pub const fn len(&self) -> usize {
        self.entries.len()
    }

    /// Whether the map has no entries.
    ///
    /// ```
    /// static M: zuk::UncasedOrderedMap<&'static str, u8> = zuk::zuk_uncased_ordered_map! {};
    /// assert!(M.is_empty());
    /// ```
    #[inline]
    pub const fn is_empty(&self) -> bool {
        self.entries.is_empty()
    }

    /// The value stored for a key equal to `key` but for ASCII case, or
    /// `None`.
    ///
    /// ```
    /// static M: zuk::UncasedOrderedMap<&'static str, u8> = zuk::zuk_uncased_ordered_map! { "On" => 1 };
    /// assert_eq!(M.get("ON"), Some(&1));
    /// ```
    #[inline(always)]
    pub fn get<Q>(&self, key: &Q) -> Option<&'static V>
    where
        Q: AsRef<[u8]> + ?Sized,
        K: KeyBorrow<Q> + AsRef<[u8]>,
    {
        self.get_full(key).map(|(_, _, value)| value)
    }

    /// The stored key, as written, that matches `key`, or `None`.
    ///
    /// ```
    /// static M: zuk::UncasedOrderedMap<&'static [u8], u8> = zuk::zuk_uncased_ordered_map! { b"PUT" => 1 };
    /// assert_eq!(M.get_key(b"put"), Some(&&b"PUT"[..]));
    /// ```
    #[inline(always)]
    pub fn get_key<Q>(&self, key: &Q) -> Option<&'static K>
    where
        Q: AsRef<[u8]> + ?Sized,
        K: KeyBorrow<Q> + AsRef<[u8]>,
    {
        self.get_full(key).map(|(_, key, _)| key)
    }

    /// The stored key, as written, and the value that match `key`, or `None`.
    ///
    /// ```
    /// static M: zuk::UncasedOrderedMap<&'static str, u8> = zuk::zuk_uncased_ordered_map! { "Up" => 1 };
    /// assert_eq!(M.get_entry("uP"), Some((&"Up", &1)));
    /// ```
    #[inline(always)]
    pub fn get_entry<Q>(&self, key: &Q) -> Option<(&'static K, &'static V)>
    where
        Q: AsRef<[u8]> + ?Sized,
        K: KeyBorrow<Q> + AsRef<[u8]>,
    {
        self.get_full(key).map(|(_, key, value)| (key, value))
    }

    /// The position, in the written order, of the key that matches `key`, or
    /// `None`.
    ///
    /// ```
    /// static M: zuk::UncasedOrderedMap<&'static str, ()> = zuk::zuk_uncased_ordered_map! { "z" => (), "A" => () };
    /// assert_eq!(M.get_index_of("a"), Some(1));
    /// ```
    #[inline(always)]
    pub fn get_index_of<Q>(&self, key: &Q) -> Option<usize>
    where
        Q: AsRef<[u8]> + ?Sized,
        K: KeyBorrow<Q> + AsRef<[u8]>,
    {
        self.get_full(key).map(|(position, _, _)| position)
    }

    /// Whether the map has a key equal to `key` but for ASCII case.
    ///
    /// ```
    /// static M: zuk::UncasedOrderedMap<&'static str, ()> = zuk::zuk_uncased_ordered_map! { "Yes" => () };
    /// assert!(M.contains_key("yes"));
    /// assert!(!M.contains_key("no"));
    /// ```
    #[inline(always)]
    pub fn contains_key<Q>(&self, key: &Q) -> bool
    where
        Q: AsRef<[u8]> + ?Sized,
        K: KeyBorrow<Q> + AsRef<[u8]>,
    {
        self.get_full(key).is_some()
    }

    /// The entry at `position` in the written order, or `None` past the end.
    ///
    /// ```
    /// static M: zuk::UncasedOrderedMap<&'static str, u8> = zuk::zuk_uncased_ordered_map! { "B" => 2, "a" => 1 };
    /// assert_eq!(M.get_index(0), Some((&"B", &2)));
    /// assert_eq!(M.get_index(2), None);
    /// ```
    #[inline]
    pub const fn get_index(&self, position: usize) -> Option<(&'static K, &'static V)> {
        let entries: &'static [(K, V)] = self.entries;
        if position < entries.len() {
            let (key, value) = &entries[position];
            Some((key, value))
        } else {
            None
        }
    }

    /// The entry at `position` in the written order.
    ///
    /// # Panics
    ///
    /// When `position` is not less than [`len`](UncasedOrderedMap::len).
    ///
    /// ```
    /// static M: zuk::UncasedOrderedMap<&'static str, u8> = zuk::zuk_uncased_ordered_map! { "X" => 1 };
    /// assert_eq!(M.index(0), (&"X", &1));
    /// ```
    #[inline]
    #[track_caller]
    pub const fn index(&self, position: usize) -> (&'static K, &'static V) {
        let entries: &'static [(K, V)] = self.entries;
        let (key, value) = &entries[position];
        (key, value)
    }

    /// An iterator over the entries, in the written order, keys as written.
    ///
    /// ```
    /// static M: zuk::UncasedOrderedMap<&'static str, i8> = zuk::zuk_uncased_ordered_map! { "Up" => 1, "DOWN" => -1 };
    /// assert_eq!(M.iter().collect::<Vec<_>>(), [(&"Up", &1), (&"DOWN", &-1)]);
    /// ```
    #[inline]
    pub fn iter(&self) -> Iter<K, V> {
        Iter {
            inner: self.entries.iter(),
        }
    }

    /// An iterator over the keys as written, in the written order.
    ///
    /// ```
    /// static M: zuk::UncasedOrderedMap<&'static str, ()> = zuk::zuk_uncased_ordered_map! { "C" => (), "a" => () };
    /// assert_eq!(M.keys().copied().collect::<String>(), "Ca");
    /// ```
    #[inline]
    pub fn keys(&self) -> Keys<K, V> {
        Keys {
            inner: self.entries.iter(),
        }
    }

    /// An iterator over the values, in the written order.
    ///
    /// ```
    /// static M: zuk::UncasedOrderedMap<&'static str, u8> = zuk::zuk_uncased_ordered_map! { "a" => 1, "B" => 2 };
    /// assert_eq!(M.values().copied().collect::<Vec<_>>(), [1, 2]);
    /// ```
    #[inline]
    pub fn values(&self) -> Values<K, V> {
        Values {
            inner: self.entries.iter(),
        }
    }

    /// All entries as one slice, in the written order.
    ///
    /// ```
    /// static M: zuk::UncasedOrderedMap<&'static str, u8> = zuk::zuk_uncased_ordered_map! { "b" => 2, "A" => 1 };
    /// assert_eq!(M.entries(), &[("b", 2), ("A", 1)]);
    /// ```
    #[inline]
    pub const fn entries(&self) -> &'static [(K, V)] {
        self.entries
    }

    /// Position, key and value of the entry that matches `key`.
    #[inline(always)]
    fn get_full<Q>(&self, key: &Q) -> Option<(usize, &'static K, &'static V)>
    where
        Q: AsRef<[u8]> + ?Sized,
        K: KeyBorrow<Q> + AsRef<[u8]>,
    {
        let query = key.as_ref();
        let entries: &'static [(K, V)] = self.entries;
        let slot = uncased_slot(self.key, self.disps, self.idxs.len(), query)?;
        let position = *self.idxs.get(slot)?;
        let (stored, value) = entries.get(position)?;
        uncased_eq(stored, query).then_some((position, stored, value))
    }
}

/// Looks up `key` like [`UncasedOrderedMap::get`].
///
/// # Panics
///
/// When the map has no key equal to `key` but for ASCII case.
impl<K, V, Q> Index<&Q> for UncasedOrderedMap<K, V>
where
    K: KeyBorrow<Q> + AsRef<[u8]> + 'static,
    V: 'static,
    Q: AsRef<[u8]> + ?Sized,
{
    type Output = V;

    #[inline]
    fn index(&self, key: &Q) -> &V {
        self.get(key).expect("key not found")
    }
}

/// Formats the map like std's maps, `{k: v, ...}`, in the written order.
///
/// ```
/// static M: zuk::UncasedOrderedMap<&'static str, u8> = zuk::zuk_uncased_ordered_map! { "B" => 2, "a" => 1 };
/// assert_eq!(format!("{M:?}"), r#"{"B": 2, "a": 1}"#);
/// ```
impl<K: fmt::Debug + 'static, V: fmt::Debug + 'static> fmt::Debug for UncasedOrderedMap<K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map().entries(self.iter()).finish()
    }
}

/// Iterates over the entries, like [`UncasedOrderedMap::iter`].
impl<K: 'static, V: 'static> IntoIterator for &UncasedOrderedMap<K, V> {
    type Item = (&'static K, &'static V);
    type IntoIter = Iter<K, V>;

    #[inline]
    fn into_iter(self) -> Iter<K, V> {
        self.iter()
    }
}

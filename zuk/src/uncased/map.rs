//! [`UncasedMap`].

use core::fmt;
use core::ops::Index;

use super::{uncased_eq, uncased_slot};
use crate::map::{Iter, Keys, Values};
use crate::{KeyBorrow, SCAN_UP_TO};

/// A perfect-hash map whose text or byte-string keys match regardless of
/// ASCII case, built at compile time by
/// [`zuk_uncased_map!`](crate::zuk_uncased_map).
///
/// Lookups take the queries a [`Map`](crate::Map) with the same key type
/// takes (`&str` for `&'static str` keys, byte slices and arrays for byte
/// keys; see [`KeyBorrow`]). The entries are stored in slot order and keep
/// the keys as written.
///
/// ```
/// static MIME: zuk::UncasedMap<&'static str, &'static str> = zuk::zuk_uncased_map! {
///     "html" => "text/html",
///     "PNG" => "image/png",
/// };
///
/// assert_eq!(MIME.get("HTML"), Some(&"text/html"));
/// assert_eq!(MIME["png"], "image/png");
/// assert!(!MIME.contains_key("gif"));
/// ```
pub struct UncasedMap<K: 'static, V: 'static> {
    /// The hash key the table was built under.
    #[doc(hidden)]
    pub key: u64,
    /// One displacement pair per bucket.
    #[doc(hidden)]
    pub disps: &'static [(u32, u32)],
    /// The entries, in slot order, keys as written.
    #[doc(hidden)]
    pub entries: &'static [(K, V)],
}

impl<K: 'static, V: 'static> UncasedMap<K, V> {
    /// The number of entries.
    ///
    /// ```
    /// const M: zuk::UncasedMap<&'static str, u8> = zuk::zuk_uncased_map! { "a" => 1 };
    /// const { assert!(M.len() == 1) };
    /// ```
    #[inline]
    pub const fn len(&self) -> usize {
        self.entries.len()
    }

    /// Whether the map has no entries.
    ///
    /// ```
    /// static EMPTY: zuk::UncasedMap<&'static str, u8> = zuk::zuk_uncased_map! {};
    /// assert!(EMPTY.is_empty());
    /// assert_eq!(EMPTY.get("a"), None);
    /// ```
    #[inline]
    pub const fn is_empty(&self) -> bool {
        self.entries.is_empty()
    }

    /// The value stored for a key equal to `key` but for ASCII case, or
    /// `None`.
    ///
    /// ```
    /// static M: zuk::UncasedMap<&'static [u8], u8> = zuk::zuk_uncased_map! { b"GIF8" => 1 };
    /// assert_eq!(M.get(b"gif8"), Some(&1));
    /// assert_eq!(M.get(&b"Gif8"[..]), Some(&1));
    /// ```
    #[inline(always)]
    pub fn get<Q>(&self, key: &Q) -> Option<&'static V>
    where
        Q: AsRef<[u8]> + ?Sized,
        K: KeyBorrow<Q> + AsRef<[u8]>,
    {
        self.get_entry(key).map(|(_, value)| value)
    }

    /// The stored key, as written, that matches `key`, or `None`.
    ///
    /// ```
    /// static M: zuk::UncasedMap<&'static str, ()> = zuk::zuk_uncased_map! { "X-Request-ID" => () };
    /// assert_eq!(M.get_key("x-request-id"), Some(&"X-Request-ID"));
    /// ```
    #[inline(always)]
    pub fn get_key<Q>(&self, key: &Q) -> Option<&'static K>
    where
        Q: AsRef<[u8]> + ?Sized,
        K: KeyBorrow<Q> + AsRef<[u8]>,
    {
        self.get_entry(key).map(|(key, _)| key)
    }

    /// The stored key, as written, and the value that match `key`, or `None`.
    ///
    /// ```
    /// static M: zuk::UncasedMap<&'static str, u8> = zuk::zuk_uncased_map! { "Accept" => 1 };
    /// assert_eq!(M.get_entry("ACCEPT"), Some((&"Accept", &1)));
    /// ```
    #[inline(always)]
    pub fn get_entry<Q>(&self, key: &Q) -> Option<(&'static K, &'static V)>
    where
        Q: AsRef<[u8]> + ?Sized,
        K: KeyBorrow<Q> + AsRef<[u8]>,
    {
        let query = key.as_ref();
        let entries: &'static [(K, V)] = self.entries;
        // Small tables compare the query with every key, as `Map` does: a
        // key of another length costs one comparison, the hash eight rounds.
        if entries.len() <= SCAN_UP_TO && !self.disps.is_empty() {
            return entries
                .iter()
                .find(|(stored, _)| uncased_eq(stored, query))
                .map(|(stored, value)| (stored, value));
        }
        let (stored, value) =
            entries.get(uncased_slot(self.key, self.disps, entries.len(), query)?)?;
        uncased_eq(stored, query).then_some((stored, value))
    }

    /// Whether the map has a key equal to `key` but for ASCII case.
    ///
    /// ```
    /// static M: zuk::UncasedMap<&'static str, u8> = zuk::zuk_uncased_map! { "Host" => 1 };
    /// assert!(M.contains_key("HOST"));
    /// assert!(!M.contains_key("Hos"));
    /// ```
    #[inline(always)]
    pub fn contains_key<Q>(&self, key: &Q) -> bool
    where
        Q: AsRef<[u8]> + ?Sized,
        K: KeyBorrow<Q> + AsRef<[u8]>,
    {
        self.get_entry(key).is_some()
    }

    /// An iterator over the entries, in table order, keys as written.
    ///
    /// ```
    /// static M: zuk::UncasedMap<&'static str, u8> = zuk::zuk_uncased_map! { "A" => 1, "b" => 2 };
    /// let mut keys: Vec<&str> = M.iter().map(|(k, _)| *k).collect();
    /// keys.sort();
    /// assert_eq!(keys, ["A", "b"]);
    /// ```
    #[inline]
    pub fn iter(&self) -> Iter<K, V> {
        Iter {
            inner: self.entries.iter(),
        }
    }

    /// An iterator over the keys as written, in table order.
    ///
    /// ```
    /// static M: zuk::UncasedMap<&'static str, u8> = zuk::zuk_uncased_map! { "Only" => 1 };
    /// assert_eq!(M.keys().collect::<Vec<_>>(), [&"Only"]);
    /// ```
    #[inline]
    pub fn keys(&self) -> Keys<K, V> {
        Keys {
            inner: self.entries.iter(),
        }
    }

    /// An iterator over the values, in table order.
    ///
    /// ```
    /// static M: zuk::UncasedMap<&'static str, u8> = zuk::zuk_uncased_map! { "a" => 1, "B" => 2 };
    /// assert_eq!(M.values().sum::<u8>(), 3);
    /// ```
    #[inline]
    pub fn values(&self) -> Values<K, V> {
        Values {
            inner: self.entries.iter(),
        }
    }

    /// All entries as one slice, in table order.
    ///
    /// ```
    /// static M: zuk::UncasedMap<&'static str, u8> = zuk::zuk_uncased_map! { "Z" => 26 };
    /// assert_eq!(M.entries(), &[("Z", 26)]);
    /// ```
    #[inline]
    pub const fn entries(&self) -> &'static [(K, V)] {
        self.entries
    }
}

/// Looks up `key` like [`UncasedMap::get`].
///
/// # Panics
///
/// When the map has no key equal to `key` but for ASCII case.
impl<K, V, Q> Index<&Q> for UncasedMap<K, V>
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

/// Formats the map like std's maps, `{k: v, ...}`, keys as written.
///
/// ```
/// static M: zuk::UncasedMap<&'static str, u8> = zuk::zuk_uncased_map! { "Ab" => 1 };
/// assert_eq!(format!("{M:?}"), r#"{"Ab": 1}"#);
/// ```
impl<K: fmt::Debug + 'static, V: fmt::Debug + 'static> fmt::Debug for UncasedMap<K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map().entries(self.iter()).finish()
    }
}

/// Iterates over the entries, like [`UncasedMap::iter`].
impl<K: 'static, V: 'static> IntoIterator for &UncasedMap<K, V> {
    type Item = (&'static K, &'static V);
    type IntoIter = Iter<K, V>;

    #[inline]
    fn into_iter(self) -> Iter<K, V> {
        self.iter()
    }
}

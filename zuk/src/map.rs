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
use core::ops::Index;
use core::slice;

use crate::{slot_of, KeyBorrow, ZukHash, SCAN_UP_TO};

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
pub struct Map<K: 'static, V: 'static> {
    /// The hash key the table was built under.
    #[doc(hidden)]
    pub key: u64,
    /// One displacement pair per bucket.
    #[doc(hidden)]
    pub disps: &'static [(u32, u32)],
    /// The entries, in slot order.
    #[doc(hidden)]
    pub entries: &'static [(K, V)],
}

impl<K: 'static, V: 'static> Map<K, V> {
    /// The number of entries.
    ///
    /// ```
    /// static EMPTY: zuk::Map<u8, u8> = zuk::zuk_map! {};
    /// const ONE: zuk::Map<u8, u8> = zuk::zuk_map! { 1u8 => 2 };
    /// assert_eq!(EMPTY.len(), 0);
    /// const { assert!(ONE.len() == 1) };
    /// ```
    #[inline]
    pub const fn len(&self) -> usize {
        self.entries.len()
    }

    /// Whether the map has no entries.
    ///
    /// ```
    /// static EMPTY: zuk::Map<&'static str, ()> = zuk::zuk_map! {};
    /// assert!(EMPTY.is_empty());
    /// assert_eq!(EMPTY.get("a"), None);
    /// ```
    #[inline]
    pub const fn is_empty(&self) -> bool {
        self.entries.is_empty()
    }

    /// The value stored for `key`, or `None`.
    ///
    /// ```
    /// static CODES: zuk::Map<char, u8> = zuk::zuk_map! { 'a' => 1, 'b' => 2 };
    /// assert_eq!(CODES.get(&'b'), Some(&2));
    /// assert_eq!(CODES.get(&'z'), None);
    /// ```
    #[inline(always)]
    pub fn get<Q>(&self, key: &Q) -> Option<&'static V>
    where
        Q: ZukHash + ?Sized,
        K: KeyBorrow<Q>,
    {
        self.get_entry(key).map(|(_, value)| value)
    }

    /// The stored key equal to `key`, or `None`.
    ///
    /// The stored key lives as long as the program, whatever the lifetime of
    /// the query.
    ///
    /// ```
    /// static WORDS: zuk::Map<&'static str, u8> = zuk::zuk_map! { "one" => 1 };
    /// let query = String::from("one");
    /// let stored: &'static &'static str = WORDS.get_key(query.as_str()).unwrap();
    /// assert_eq!(*stored, "one");
    /// ```
    #[inline(always)]
    pub fn get_key<Q>(&self, key: &Q) -> Option<&'static K>
    where
        Q: ZukHash + ?Sized,
        K: KeyBorrow<Q>,
    {
        self.get_entry(key).map(|(key, _)| key)
    }

    /// The stored key and value for `key`, or `None`.
    ///
    /// ```
    /// static MAGIC: zuk::Map<&'static [u8], &'static str> = zuk::zuk_map! {
    ///     b"\x7fELF" => "elf",
    ///     b"%PDF" => "pdf",
    /// };
    /// let header: &[u8] = b"%PDF-1.7";
    /// assert_eq!(MAGIC.get_entry(&header[..4]), Some((&&b"%PDF"[..], &"pdf")));
    /// ```
    #[inline(always)]
    pub fn get_entry<Q>(&self, key: &Q) -> Option<(&'static K, &'static V)>
    where
        Q: ZukHash + ?Sized,
        K: KeyBorrow<Q>,
    {
        find_entry(self.key, self.disps, self.entries, key)
    }

    /// Whether the map has an entry for `key`.
    ///
    /// ```
    /// static LIMITS: zuk::Map<i32, &'static str> = zuk::zuk_map! { -1i32 => "low", 1i32 => "high" };
    /// assert!(LIMITS.contains_key(&-1));
    /// assert!(!LIMITS.contains_key(&0));
    /// ```
    #[inline(always)]
    pub fn contains_key<Q>(&self, key: &Q) -> bool
    where
        Q: ZukHash + ?Sized,
        K: KeyBorrow<Q>,
    {
        self.get_entry(key).is_some()
    }

    /// An iterator over the entries, in table order.
    ///
    /// ```
    /// static SQUARES: zuk::Map<u8, u16> = zuk::zuk_map! { 2u8 => 4, 3u8 => 9 };
    /// let mut sum = 0;
    /// for (n, square) in SQUARES.iter() {
    ///     assert_eq!(u16::from(*n) * u16::from(*n), *square);
    ///     sum += square;
    /// }
    /// assert_eq!(sum, 13);
    /// ```
    #[inline]
    pub fn iter(&self) -> Iter<K, V> {
        Iter {
            inner: self.entries.iter(),
        }
    }

    /// An iterator over the keys, in table order.
    ///
    /// ```
    /// static FLAGS: zuk::Map<bool, &'static str> = zuk::zuk_map! { true => "on", false => "off" };
    /// let mut keys: Vec<bool> = FLAGS.keys().copied().collect();
    /// keys.sort();
    /// assert_eq!(keys, [false, true]);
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
    /// static SIZES: zuk::Map<&'static str, u32> = zuk::zuk_map! { "S" => 1, "M" => 2, "L" => 3 };
    /// assert_eq!(SIZES.values().sum::<u32>(), 6);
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
    /// static PAIRS: zuk::Map<u8, char> = zuk::zuk_map! { 7u8 => 'x' };
    /// assert_eq!(PAIRS.entries(), &[(7, 'x')]);
    /// ```
    #[inline]
    pub const fn entries(&self) -> &'static [(K, V)] {
        self.entries
    }
}

/// The entry for `query` among `entries`, which stand in slot order: the
/// lookup of [`Map`] and [`Set`](crate::Set).
#[inline(always)]
pub(crate) fn find_entry<K, V, Q>(
    hash_key: u64,
    disps: &[(u32, u32)],
    entries: &'static [(K, V)],
    query: &Q,
) -> Option<(&'static K, &'static V)>
where
    Q: ZukHash + ?Sized,
    K: KeyBorrow<Q>,
{
    // A table without buckets finds nothing, as the hash path would.
    if entries.len() <= SCAN_UP_TO && !disps.is_empty() {
        return entries
            .iter()
            .find(|(stored, _)| stored.key_eq(query))
            .map(|(stored, value)| (stored, value));
    }
    let (stored, value) = entries.get(slot_of(hash_key, disps, entries.len(), query)?)?;
    stored.key_eq(query).then_some((stored, value))
}

/// Looks up `key` like [`Map::get`].
///
/// # Panics
///
/// When the map has no entry for `key`.
///
/// ```
/// static NUMBERS: zuk::Map<&'static str, u8> = zuk::zuk_map! { "one" => 1, "two" => 2 };
/// assert_eq!(NUMBERS["two"], 2);
/// ```
///
/// ```should_panic
/// static NUMBERS: zuk::Map<&'static str, u8> = zuk::zuk_map! { "one" => 1 };
/// let _ = NUMBERS["three"];
/// ```
impl<K, V, Q> Index<&Q> for Map<K, V>
where
    K: KeyBorrow<Q> + 'static,
    V: 'static,
    Q: ZukHash + ?Sized,
{
    type Output = V;

    #[inline(always)]
    fn index(&self, key: &Q) -> &V {
        self.get(key).expect("key not found")
    }
}

/// Formats the map like std's maps: `{k: v, ...}`, in table order.
///
/// ```
/// static ONE: zuk::Map<&'static str, u8> = zuk::zuk_map! { "a" => 1 };
/// assert_eq!(format!("{ONE:?}"), r#"{"a": 1}"#);
/// ```
impl<K: fmt::Debug + 'static, V: fmt::Debug + 'static> fmt::Debug for Map<K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map().entries(self.iter()).finish()
    }
}

/// Iterates over the entries, like [`Map::iter`].
///
/// ```
/// static ONE: zuk::Map<u8, u8> = zuk::zuk_map! { 1u8 => 10 };
/// for (k, v) in &ONE {
///     assert_eq!((*k, *v), (1, 10));
/// }
/// ```
impl<K: 'static, V: 'static> IntoIterator for &Map<K, V> {
    type Item = (&'static K, &'static V);
    type IntoIter = Iter<K, V>;

    #[inline]
    fn into_iter(self) -> Iter<K, V> {
        self.iter()
    }
}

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

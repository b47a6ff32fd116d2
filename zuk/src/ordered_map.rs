//! [`OrderedMap`], the perfect-hash map that keeps the written order, with
//! the iterator types of [`Map`](crate::Map).
//!
//! ```
//! use zuk::ordered_map::{OrderedMap, Values};
//!
//! static M: OrderedMap<char, u8> = zuk::zuk_ordered_map! { 'b' => 2, 'a' => 1 };
//! let values: Values<char, u8> = M.values();
//! assert_eq!(values.copied().collect::<Vec<_>>(), [2, 1]);
//! ```

use core::fmt;
use core::ops::Index;

pub use crate::map::{Iter, Keys, Values};
use crate::{slot_of, KeyBorrow, ZukHash};

/// A perfect-hash map built at compile time by
/// [`zuk_ordered_map!`](crate::zuk_ordered_map), whose entries keep the order
/// in which they were written.
///
/// Lookups cost what they cost in a [`Map`](crate::Map), plus one read of the
/// slot's index; in exchange, iteration follows the source and every entry
/// has a position.
///
/// ```
/// use zuk::zuk_ordered_map;
///
/// static STAGES: zuk::OrderedMap<&'static str, u8> = zuk_ordered_map! {
///     "lex" => 1,
///     "parse" => 2,
///     "check" => 3,
/// };
///
/// assert_eq!(STAGES.get("parse"), Some(&2));
/// assert_eq!(STAGES.get_index_of("check"), Some(2));
/// assert_eq!(STAGES.keys().copied().collect::<Vec<_>>(), ["lex", "parse", "check"]);
/// ```
pub struct OrderedMap<K: 'static, V: 'static> {
    /// The hash key the table was built under.
    #[doc(hidden)]
    pub key: u64,
    /// One displacement pair per bucket.
    #[doc(hidden)]
    pub disps: &'static [(u32, u32)],
    /// For each slot, the position in `entries` of the entry placed there.
    #[doc(hidden)]
    pub idxs: &'static [usize],
    /// The entries, in source order.
    #[doc(hidden)]
    pub entries: &'static [(K, V)],
}

impl<K: 'static, V: 'static> OrderedMap<K, V> {
    /// The number of entries.
    ///
    /// ```
    /// const M: zuk::OrderedMap<u16, ()> = zuk::zuk_ordered_map! { 1u16 => (), 2u16 => () };
    /// const { assert!(M.len() == 2) };
    /// ```
    #[inline]
    pub const fn len(&self) -> usize {
        self.entries.len()
    }

    /// Whether the map has no entries.
    ///
    /// ```
    /// static EMPTY: zuk::OrderedMap<&'static str, u8> = zuk::zuk_ordered_map! {};
    /// assert!(EMPTY.is_empty());
    /// assert_eq!(EMPTY.get_index_of("a"), None);
    /// ```
    #[inline]
    pub const fn is_empty(&self) -> bool {
        self.entries.is_empty()
    }

    /// The value stored for `key`, or `None`.
    ///
    /// ```
    /// static UNITS: zuk::OrderedMap<char, u32> = zuk::zuk_ordered_map! { 'k' => 1_000, 'M' => 1_000_000 };
    /// assert_eq!(UNITS.get(&'M'), Some(&1_000_000));
    /// assert_eq!(UNITS.get(&'m'), None);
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
    /// ```
    /// static M: zuk::OrderedMap<&'static [u8], u8> = zuk::zuk_ordered_map! { b"GET" => 1, b"PUT" => 2 };
    /// let request = b"PUT /index.html".to_vec();
    /// assert_eq!(M.get_key(&request[..3]), Some(&&b"PUT"[..]));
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
    /// static M: zuk::OrderedMap<u128, &'static str> = zuk::zuk_ordered_map! {
    ///     0u128 => "zero",
    ///     340282366920938463463374607431768211455u128 => "max",
    /// };
    /// assert_eq!(M.get_entry(&u128::MAX), Some((&u128::MAX, &"max")));
    /// ```
    #[inline(always)]
    pub fn get_entry<Q>(&self, key: &Q) -> Option<(&'static K, &'static V)>
    where
        Q: ZukHash + ?Sized,
        K: KeyBorrow<Q>,
    {
        self.get_full(key).map(|(_, key, value)| (key, value))
    }

    /// The position of `key` in the written order, or `None`.
    ///
    /// ```
    /// static M: zuk::OrderedMap<&'static str, ()> = zuk::zuk_ordered_map! { "z" => (), "a" => () };
    /// assert_eq!(M.get_index_of("a"), Some(1));
    /// assert_eq!(M.get_index_of("b"), None);
    /// ```
    #[inline(always)]
    pub fn get_index_of<Q>(&self, key: &Q) -> Option<usize>
    where
        Q: ZukHash + ?Sized,
        K: KeyBorrow<Q>,
    {
        self.get_full(key).map(|(position, _, _)| position)
    }

    /// Whether the map has an entry for `key`.
    ///
    /// ```
    /// static M: zuk::OrderedMap<bool, &'static str> = zuk::zuk_ordered_map! { true => "yes" };
    /// assert!(M.contains_key(&true));
    /// assert!(!M.contains_key(&false));
    /// ```
    #[inline(always)]
    pub fn contains_key<Q>(&self, key: &Q) -> bool
    where
        Q: ZukHash + ?Sized,
        K: KeyBorrow<Q>,
    {
        self.get_full(key).is_some()
    }

    /// The entry at `position` in the written order, or `None` past the end.
    ///
    /// ```
    /// static M: zuk::OrderedMap<&'static str, u8> = zuk::zuk_ordered_map! { "b" => 2, "a" => 1 };
    /// assert_eq!(M.get_index(0), Some((&"b", &2)));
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
    /// When `position` is not less than [`len`](OrderedMap::len).
    ///
    /// ```
    /// static M: zuk::OrderedMap<u8, char> = zuk::zuk_ordered_map! { 5u8 => 'v', 10u8 => 'x' };
    /// assert_eq!(M.index(1), (&10, &'x'));
    /// ```
    #[inline]
    #[track_caller]
    pub const fn index(&self, position: usize) -> (&'static K, &'static V) {
        let entries: &'static [(K, V)] = self.entries;
        let (key, value) = &entries[position];
        (key, value)
    }

    /// An iterator over the entries, in the written order.
    ///
    /// ```
    /// static M: zuk::OrderedMap<&'static str, i32> = zuk::zuk_ordered_map! { "up" => 1, "down" => -1 };
    /// let pairs: Vec<_> = M.iter().collect();
    /// assert_eq!(pairs, [(&"up", &1), (&"down", &-1)]);
    /// ```
    #[inline]
    pub fn iter(&self) -> Iter<K, V> {
        Iter {
            inner: self.entries.iter(),
        }
    }

    /// An iterator over the keys, in the written order.
    ///
    /// ```
    /// static M: zuk::OrderedMap<char, ()> = zuk::zuk_ordered_map! { 'c' => (), 'a' => (), 'b' => () };
    /// assert_eq!(M.keys().collect::<String>(), "cab");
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
    /// static M: zuk::OrderedMap<u8, &'static str> = zuk::zuk_ordered_map! { 1u8 => "one", 2u8 => "two" };
    /// assert_eq!(M.values().copied().collect::<Vec<_>>(), ["one", "two"]);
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
    /// static M: zuk::OrderedMap<u8, u8> = zuk::zuk_ordered_map! { 9u8 => 1, 8u8 => 2 };
    /// assert_eq!(M.entries(), &[(9, 1), (8, 2)]);
    /// ```
    #[inline]
    pub const fn entries(&self) -> &'static [(K, V)] {
        self.entries
    }

    /// Position, key and value of the entry for `key`.
    #[inline(always)]
    fn get_full<Q>(&self, key: &Q) -> Option<(usize, &'static K, &'static V)>
    where
        Q: ZukHash + ?Sized,
        K: KeyBorrow<Q>,
    {
        let entries: &'static [(K, V)] = self.entries;
        let position = *self
            .idxs
            .get(slot_of(self.key, self.disps, self.idxs.len(), key)?)?;
        let (stored, value) = entries.get(position)?;
        stored.key_eq(key).then_some((position, stored, value))
    }
}

/// Looks up `key` like [`OrderedMap::get`].
///
/// # Panics
///
/// When the map has no entry for `key`.
///
/// ```
/// static M: zuk::OrderedMap<&'static str, u8> = zuk::zuk_ordered_map! { "one" => 1 };
/// assert_eq!(M["one"], 1);
/// ```
impl<K, V, Q> Index<&Q> for OrderedMap<K, V>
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

/// Formats the map like std's maps: `{k: v, ...}`, in the written order.
///
/// ```
/// static M: zuk::OrderedMap<&'static str, u8> = zuk::zuk_ordered_map! { "b" => 2, "a" => 1 };
/// assert_eq!(format!("{M:?}"), r#"{"b": 2, "a": 1}"#);
/// ```
impl<K: fmt::Debug + 'static, V: fmt::Debug + 'static> fmt::Debug for OrderedMap<K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map().entries(self.iter()).finish()
    }
}

/// Iterates over the entries, like [`OrderedMap::iter`].
///
/// ```
/// static M: zuk::OrderedMap<u8, u8> = zuk::zuk_ordered_map! { 2u8 => 20, 1u8 => 10 };
/// let keys: Vec<u8> = (&M).into_iter().map(|(k, _)| *k).collect();
/// assert_eq!(keys, [2, 1]);
/// ```
impl<K: 'static, V: 'static> IntoIterator for &OrderedMap<K, V> {
    type Item = (&'static K, &'static V);
    type IntoIter = Iter<K, V>;

    #[inline]
    fn into_iter(self) -> Iter<K, V> {
        self.iter()
    }
}

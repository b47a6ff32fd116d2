//! Checks shared by the end-to-end tests.

use std::fmt::Debug;

use zuk::{KeyBorrow, Map, OrderedMap, OrderedSet, Set, ZukHash};

/// The four tables built from one list of keys (the maps with values).
pub struct Tables<K: 'static, V: 'static> {
    pub map: &'static Map<K, V>,
    pub ordered_map: &'static OrderedMap<K, V>,
    pub set: &'static Set<K>,
    pub ordered_set: &'static OrderedSet<K>,
}

/// Checks the tables against `written`, the entries in source order as rustc
/// compiled them: every key is found in all four tables with its value, the
/// ordered forms iterate in source order, `misses` are found nowhere, and
/// the map and the ordered map are the same table (same hash key and
/// displacements, slot `s` of the map holding entry `idxs[s]`).
pub fn check_tables<K, V>(tables: &Tables<K, V>, written: &[(K, V)], misses: &[K])
where
    K: KeyBorrow<K> + ZukHash + PartialEq + Debug,
    V: PartialEq + Debug,
{
    let Tables {
        map,
        ordered_map,
        set,
        ordered_set,
    } = tables;
    assert_eq!(map.len(), written.len());
    assert_eq!(ordered_map.len(), written.len());
    assert_eq!(set.len(), written.len());
    assert_eq!(ordered_set.len(), written.len());

    for (position, (key, value)) in written.iter().enumerate() {
        assert_eq!(map.get(key), Some(value), "map, key {key:?}");
        assert_eq!(
            ordered_map.get(key),
            Some(value),
            "ordered map, key {key:?}"
        );
        assert_eq!(
            ordered_map.get_index_of(key),
            Some(position),
            "ordered map, key {key:?}"
        );
        assert_eq!(set.get(key), Some(key), "set, key {key:?}");
        assert_eq!(
            ordered_set.get_index_of(key),
            Some(position),
            "ordered set, key {key:?}"
        );
    }
    for key in misses {
        assert_eq!(map.get(key), None, "map, miss {key:?}");
        assert_eq!(ordered_map.get(key), None, "ordered map, miss {key:?}");
        assert!(!set.contains(key), "set, miss {key:?}");
        assert!(!ordered_set.contains(key), "ordered set, miss {key:?}");
    }

    let in_source_order: Vec<(&K, &V)> = written.iter().map(|(k, v)| (k, v)).collect();
    assert_eq!(ordered_map.iter().collect::<Vec<_>>(), in_source_order);
    let keys_in_source_order: Vec<&K> = written.iter().map(|(k, _)| k).collect();
    assert_eq!(ordered_set.iter().collect::<Vec<_>>(), keys_in_source_order);

    assert_eq!(map.key, ordered_map.key);
    assert_eq!(map.disps, ordered_map.disps);
    assert_eq!(ordered_map.idxs.len(), written.len());
    for (slot, entry) in map.entries.iter().enumerate() {
        assert_eq!(
            entry, &ordered_map.entries[ordered_map.idxs[slot]],
            "slot {slot}"
        );
    }
}

/// The argument a key's `const` lookups take: `&str` for texts, `&[u8]` for
/// byte strings and arrays, a reference to the value for scalars.
pub trait ConstQuery {
    type Query: ?Sized;
    fn query(&self) -> &Self::Query;
}

impl ConstQuery for &'static str {
    type Query = str;
    fn query(&self) -> &str {
        self
    }
}

impl ConstQuery for &'static [u8] {
    type Query = [u8];
    fn query(&self) -> &[u8] {
        self
    }
}

impl<const N: usize> ConstQuery for [u8; N] {
    type Query = [u8];
    fn query(&self) -> &[u8] {
        self
    }
}

macro_rules! scalar_const_query {
    ($($ty:ty),*) => {$(
        impl ConstQuery for $ty {
            type Query = $ty;
            fn query(&self) -> &$ty {
                self
            }
        }
    )*};
}

scalar_const_query!(char, bool, u8, u16, u32, u64, u128, usize, i8, i16, i32, i64, i128, isize);

/// Every `const` lookup of the four tables must answer `query` as the
/// generic lookup does (the tables are statics, called here at run time;
/// `tests/const_lookups.rs` evaluates them at compile time).
macro_rules! check_const_lookups {
    ($map:ident, $ordered_map:ident, $set:ident, $ordered_set:ident, $queries:expr) => {
        for key in $queries {
            let q = $crate::support::ConstQuery::query(key);
            assert_eq!($map.get_const(q), $map.get(key), "{key:?}");
            assert_eq!(
                $map.get_key_value_const(q),
                $map.get_key_value(key),
                "{key:?}"
            );
            assert_eq!(
                $map.contains_key_const(q),
                $map.contains_key(key),
                "{key:?}"
            );
            assert_eq!($ordered_map.get_const(q), $ordered_map.get(key), "{key:?}");
            assert_eq!(
                $ordered_map.get_key_value_const(q),
                $ordered_map.get_key_value(key),
                "{key:?}"
            );
            assert_eq!(
                $ordered_map.get_index_of_const(q),
                $ordered_map.get_index_of(key),
                "{key:?}"
            );
            assert_eq!(
                $ordered_map.contains_key_const(q),
                $ordered_map.contains_key(key),
                "{key:?}"
            );
            assert_eq!($set.get_const(q), $set.get(key), "{key:?}");
            assert_eq!($set.contains_const(q), $set.contains(key), "{key:?}");
            assert_eq!($ordered_set.get_const(q), $ordered_set.get(key), "{key:?}");
            assert_eq!(
                $ordered_set.get_index_of_const(q),
                $ordered_set.get_index_of(key),
                "{key:?}"
            );
            assert_eq!(
                $ordered_set.contains_const(q),
                $ordered_set.contains(key),
                "{key:?}"
            );
        }
    };
}

/// Builds the four tables from one list of keys, each value the key's source
/// text, and checks them with [`check_tables`] and the `const` lookups with
/// `check_const_lookups!`. The keys are `tt`s, so they
/// reach the macros exactly as written here, not as expression fragments.
macro_rules! check_keys {
    ($key_ty:ty: [$(($($key:tt)+)),+ $(,)?], misses: [$($miss:expr),* $(,)?]) => {{
        static MAP: zuk::Map<$key_ty, &str> =
            zuk::zuk_map! { $($($key)+ => stringify!($($key)+)),+ };
        static ORDERED_MAP: zuk::OrderedMap<$key_ty, &str> =
            zuk::zuk_ordered_map! { $($($key)+ => stringify!($($key)+)),+ };
        static SET: zuk::Set<$key_ty> = zuk::zuk_set! { $($($key)+),+ };
        static ORDERED_SET: zuk::OrderedSet<$key_ty> = zuk::zuk_ordered_set! { $($($key)+),+ };
        let written: &[($key_ty, &str)] = &[$(($($key)+, stringify!($($key)+))),+];
        let tables = $crate::support::Tables {
            map: &MAP,
            ordered_map: &ORDERED_MAP,
            set: &SET,
            ordered_set: &ORDERED_SET,
        };
        let misses: &[$key_ty] = &[$($miss),*];
        $crate::support::check_tables(&tables, written, misses);
        check_const_lookups!(MAP, ORDERED_MAP, SET, ORDERED_SET, written.iter().map(|(k, _)| k));
        check_const_lookups!(MAP, ORDERED_MAP, SET, ORDERED_SET, misses.iter());
    }};
}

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

/// Builds the four tables from one list of keys, each value the key's source
/// text, and checks them with [`check_tables`]. The keys are `tt`s, so they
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
        $crate::support::check_tables(&tables, written, &[$($miss),*]);
    }};
}

//! Tables as programs use them: large ones, empty ones, `const` items.

use zuk::{zuk_map, zuk_ordered_map, zuk_ordered_set, zuk_set, Map, OrderedMap, OrderedSet, Set};

include!(concat!(env!("OUT_DIR"), "/large.rs"));

#[test]
fn large_text_maps_find_every_key() {
    assert_eq!(LARGE_MAP.len(), LARGE as usize);
    assert_eq!(LARGE_ORDERED_MAP.len(), LARGE as usize);
    for i in 0..LARGE {
        let key = format!("key{i}");
        assert_eq!(LARGE_MAP.get(key.as_str()), Some(&i), "{key}");
        assert_eq!(
            LARGE_ORDERED_MAP.get_index_of(key.as_str()),
            Some(i as usize),
            "{key}"
        );
    }
    for miss in ["key", "key10000", "key-1", "Key0", "key00"] {
        assert_eq!(LARGE_MAP.get(miss), None, "{miss}");
        assert_eq!(LARGE_ORDERED_MAP.get(miss), None, "{miss}");
    }
    assert!(LARGE_ORDERED_MAP.values().copied().eq(0..LARGE));
}

#[test]
fn large_integer_sets_find_every_key() {
    let key = |i: u64| i.wrapping_mul(0x9e37_79b9_7f4a_7c15);
    for i in 0..u64::from(LARGE) {
        assert!(LARGE_SET.contains(&key(i)), "{i}");
        assert_eq!(
            LARGE_ORDERED_SET.get_index_of(&key(i)),
            Some(i as usize),
            "{i}"
        );
    }
    for i in u64::from(LARGE)..u64::from(LARGE) * 2 {
        assert!(!LARGE_SET.contains(&key(i)), "{i}");
        assert!(!LARGE_ORDERED_SET.contains(&key(i)), "{i}");
    }
}

#[test]
fn empty_tables_find_nothing() {
    static MAP: Map<&str, u32> = zuk_map! {};
    static SET: Set<u8> = zuk_set! {};
    static ORDERED_MAP: OrderedMap<char, ()> = zuk_ordered_map! {};
    static ORDERED_SET: OrderedSet<bool> = zuk_ordered_set! {};
    assert!(MAP.is_empty() && MAP.get("").is_none());
    assert!(SET.is_empty() && !SET.contains(&0));
    assert!(ORDERED_MAP.is_empty() && ORDERED_MAP.get(&'a').is_none());
    assert!(ORDERED_SET.is_empty() && ORDERED_SET.iter().next().is_none());
}

// Tables are plain constant expressions: they serve `const` items and
// constant evaluation as well as statics.
const UNITS: Map<&str, u64> = zuk_map! { "k" => 1_000, "M" => 1_000_000, "G" => 1_000_000_000, };
const UNIT_COUNT: usize = UNITS.len();
const WEEKDAYS: OrderedSet<&str> = zuk_ordered_set! { "Mon", "Tue", "Wed", "Thu", "Fri" };
const FIRST_WEEKDAY: &str = match WEEKDAYS.get_index(0) {
    Some(day) => day,
    None => panic!("no weekdays"),
};

#[test]
fn const_tables_work_in_constant_evaluation() {
    assert_eq!(UNIT_COUNT, 3);
    assert_eq!(UNITS.get("M"), Some(&1_000_000));
    assert_eq!(UNITS.get("T"), None);
    assert_eq!(FIRST_WEEKDAY, "Mon");
    assert_eq!(WEEKDAYS.get_index_of("Thu"), Some(3));
    // Indexing by position and by key, side by side.
    assert_eq!(
        (WEEKDAYS[3], ORDERED_DAYS[1], ORDERED_DAYS[&"Tue"]),
        ("Thu", 2, 2)
    );
}

const ORDERED_DAYS: zuk::OrderedMap<&str, u8> = zuk::zuk_ordered_map! { "Mon" => 1, "Tue" => 2 };

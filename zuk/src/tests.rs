//! Lookups over tables built here by hand: tables the macro emitted (copied
//! from its output), and multi-bucket tables whose displacement pairs a brute
//! force below finds, so that every key kind is looked up through a real
//! bucket choice and a real slot formula. Every lookup runs three times: by
//! the table's size, as programs run it, and forced through the scan and
//! through the hash, whatever the size.

extern crate std;

use core::fmt::Debug;
use std::format;
use std::string::String;
use std::vec::Vec;

use zuk_shared::{displace, hash, Hashes, ZukHash};

use crate::lookup::{with_path, Path};
use crate::{
    KeyBorrow, Map, OrderedMap, OrderedSet, Set, UncasedMap, UncasedOrderedMap, UncasedOrderedSet,
    UncasedSet,
};

/// Runs `f` once on each path a lookup can take, naming the path for its
/// messages.
fn on_every_path(mut f: impl FnMut(&str)) {
    for path in [Path::BySize, Path::Scan, Path::Hash] {
        with_path(path, || f(&format!("{path:?}")));
    }
}

/// The layout of a table: hash key, one pair per bucket, and for each slot
/// the position of the key placed there.
struct Layout {
    key: u64,
    disps: Vec<(u32, u32)>,
    slots: Vec<usize>,
}

/// Finds a layout with the bucket count the macro uses, five keys a bucket,
/// trying small pairs bucket by bucket under hash keys 0, 1, ...; `hash_of`
/// hashes a key as the macro does.
fn solve<K>(keys: &[K], hash_of: impl Fn(&K, u64) -> Hashes) -> Layout {
    let n = keys.len();
    let buckets = (n + 4) / 5;
    (0..10_000u64)
        .find_map(|hash_key| {
            let hashes: Vec<_> = keys.iter().map(|key| hash_of(key, hash_key)).collect();
            try_solve(&hashes, hash_key, buckets)
        })
        .expect("small key sets have a layout under one of the first hash keys")
}

fn try_solve(hashes: &[Hashes], hash_key: u64, buckets: usize) -> Option<Layout> {
    let n = hashes.len();
    let mut slots: Vec<Option<usize>> = std::vec![None; n];
    let mut disps = std::vec![(0, 0); buckets];
    let members = |bucket: usize| -> Vec<usize> {
        (0..n)
            .filter(|&i| hashes[i].g as usize % buckets == bucket)
            .collect()
    };
    // The fullest buckets first, while most slots are free.
    let mut order: Vec<usize> = (0..buckets).collect();
    order.sort_by_key(|&bucket| core::cmp::Reverse(members(bucket).len()));
    for bucket in order {
        let members = members(bucket);
        let range = n.max(16) as u32;
        let pairs = (0..range).flat_map(|d1| (0..range).map(move |d2| (d1, d2)));
        let (pair, chosen) = pairs.into_iter().find_map(|(d1, d2)| {
            let chosen: Vec<usize> = members
                .iter()
                .map(|&i| (displace(hashes[i].f1, hashes[i].f2, d1, d2) % n as u32) as usize)
                .collect();
            let free = chosen
                .iter()
                .enumerate()
                .all(|(j, &slot)| slots[slot].is_none() && !chosen[..j].contains(&slot));
            free.then_some(((d1, d2), chosen))
        })?;
        disps[bucket] = pair;
        for (&member, slot) in members.iter().zip(chosen) {
            slots[slot] = Some(member);
        }
    }
    Some(Layout {
        key: hash_key,
        disps,
        slots: slots.into_iter().map(Option::unwrap).collect(),
    })
}

/// The fields of the four forms of one table, leaked, each key's value its
/// position in `keys`.
struct Fields<K: 'static> {
    key: u64,
    disps: &'static [(u32, u32)],
    idxs: &'static [usize],
    in_slot_order: &'static [(K, usize)],
    set_in_slot_order: &'static [(K, ())],
    in_source_order: &'static [(K, usize)],
    set_in_source_order: &'static [(K, ())],
}

impl<K: Clone + 'static> Fields<K> {
    fn new(keys: &[K], layout: Layout) -> Self {
        Fields {
            key: layout.key,
            disps: layout.disps.clone().leak(),
            idxs: layout.slots.clone().leak(),
            in_slot_order: layout
                .slots
                .iter()
                .map(|&p| (keys[p].clone(), p))
                .collect::<Vec<_>>()
                .leak(),
            set_in_slot_order: layout
                .slots
                .iter()
                .map(|&p| (keys[p].clone(), ()))
                .collect::<Vec<_>>()
                .leak(),
            in_source_order: keys
                .iter()
                .cloned()
                .enumerate()
                .map(|(p, key)| (key, p))
                .collect::<Vec<_>>()
                .leak(),
            set_in_source_order: keys
                .iter()
                .map(|key| (key.clone(), ()))
                .collect::<Vec<_>>()
                .leak(),
        }
    }
}

/// A fixture of the four forms of a table, `$map` to `$ordered_set`, over
/// the [`Fields`] `$f`.
macro_rules! four_tables {
    ($fixture:ident: $map:ident, $set:ident, $ordered_map:ident, $ordered_set:ident; $f:expr) => {{
        let f = $f;
        let (key, disps, idxs) = (f.key, f.disps, f.idxs);
        let (entries, set_entries) = (f.in_slot_order, f.set_in_slot_order);
        let (ordered, ordered_set) = (f.in_source_order, f.set_in_source_order);
        $fixture {
            map: $map {
                key,
                disps,
                entries,
            },
            set: $set {
                map: $map {
                    key,
                    disps,
                    entries: set_entries,
                },
            },
            ordered_map: $ordered_map {
                key,
                disps,
                idxs,
                entries: ordered,
            },
            ordered_set: $ordered_set {
                map: $ordered_map {
                    key,
                    disps,
                    idxs,
                    entries: ordered_set,
                },
            },
        }
    }};
}

/// The four tables over one key list, each key's value its position.
struct Fixture<K: 'static> {
    map: Map<K, usize>,
    set: Set<K>,
    ordered_map: OrderedMap<K, usize>,
    ordered_set: OrderedSet<K>,
}

impl<K: ZukHash + Clone + Debug + 'static> Fixture<K> {
    fn new(keys: &[K]) -> Self {
        let f = Fields::new(keys, solve(keys, |key, hash_key| hash(key, hash_key)));
        four_tables!(Fixture: Map, Set, OrderedMap, OrderedSet; f)
    }

    /// Looks `query` up in all four tables, on every path; `expected` is the
    /// position of the key it must find, or `None` for a miss.
    #[track_caller]
    fn check<Q>(&self, query: &Q, expected: Option<usize>)
    where
        Q: ZukHash + Debug + ?Sized,
        K: KeyBorrow<Q>,
    {
        on_every_path(|path| {
            let context = format!("query {query:?}, {path}");
            assert_eq!(self.map.get(query).copied(), expected, "{context}");
            assert_eq!(
                self.map.contains_key(query),
                expected.is_some(),
                "{context}"
            );
            assert_eq!(self.ordered_map.get(query).copied(), expected, "{context}");
            assert_eq!(self.ordered_map.get_index_of(query), expected, "{context}");
            assert_eq!(self.set.contains(query), expected.is_some(), "{context}");
            assert_eq!(self.ordered_set.get_index_of(query), expected, "{context}");
            let found = [
                self.map.get_key(query),
                self.map.get_key_value(query).map(|(key, _)| key),
                self.ordered_map.get_key(query),
                self.ordered_map.get_key_value(query).map(|(key, _)| key),
                self.set.get(query),
                self.ordered_set.get(query),
            ];
            for key in found {
                assert_eq!(key.is_some(), expected.is_some(), "{context}");
                if let Some(key) = key {
                    assert!(key.key_eq(query), "{context}: found {key:?}");
                }
            }
        });
    }
}

/// The four tables that ignore ASCII case over one list of text keys, laid
/// out over the keys' folded hash inputs, as the macro lays them out.
struct UncasedFixture {
    map: UncasedMap<&'static str, usize>,
    set: UncasedSet<&'static str>,
    ordered_map: UncasedOrderedMap<&'static str, usize>,
    ordered_set: UncasedOrderedSet<&'static str>,
}

impl UncasedFixture {
    fn new(keys: &[&'static str]) -> Self {
        let folded = |key: &&str, hash_key| hash(key.to_ascii_lowercase().as_str(), hash_key);
        let f = Fields::new(keys, solve(keys, folded));
        four_tables!(UncasedFixture: UncasedMap, UncasedSet, UncasedOrderedMap, UncasedOrderedSet; f)
    }

    /// [`Fixture::check`] for the uncased tables: `expected` is the position
    /// of the key `query` matches but for ASCII case.
    #[track_caller]
    fn check(&self, query: &str, expected: Option<usize>) {
        on_every_path(|path| {
            let context = format!("query {query:?}, {path}");
            assert_eq!(self.map.get(query).copied(), expected, "{context}");
            assert_eq!(self.ordered_map.get(query).copied(), expected, "{context}");
            assert_eq!(self.ordered_map.get_index_of(query), expected, "{context}");
            assert_eq!(self.ordered_set.get_index_of(query), expected, "{context}");
            assert_eq!(self.set.contains(query), expected.is_some(), "{context}");
            assert_eq!(
                self.map.contains_key(query),
                expected.is_some(),
                "{context}"
            );
            let found = [
                self.map.get_key_value(query).map(|(key, _)| key),
                self.ordered_map.get_key(query),
                self.set.get(query),
                self.ordered_set.get(query),
            ];
            for key in found {
                assert_eq!(key.is_some(), expected.is_some(), "{context}");
                if let Some(key) = key {
                    assert!(key.eq_ignore_ascii_case(query), "{context}: found {key:?}");
                }
            }
        });
    }
}

// What the macro emits for `zuk_map! { "a" => 1, "b" => 2, "c" => 3 }` and the
// same input to `zuk_ordered_map!` and `zuk_set!`: three entries, scanned by
// their size, and hashed when the test forces it.
static EMITTED: Map<&str, i32> = Map {
    key: 12913932095322966823,
    disps: &[(0, 0)],
    entries: &[("b", 2), ("a", 1), ("c", 3)],
};
static EMITTED_ORDERED: OrderedMap<&str, i32> = OrderedMap {
    key: 12913932095322966823,
    disps: &[(0, 0)],
    idxs: &[1, 0, 2],
    entries: &[("a", 1), ("b", 2), ("c", 3)],
};
static EMITTED_SET: Set<&str> = Set {
    map: Map {
        key: 12913932095322966823,
        disps: &[(0, 0)],
        entries: &[("b", ()), ("a", ()), ("c", ())],
    },
};

/// The keys of the larger emitted tables, each one's value its position:
/// twenty, so four buckets, hashed by their size; lengths on both sides of
/// the hash's 8-byte words.
const EMITTED_KEYS: [&str; 20] = [
    "",
    "a",
    "ab",
    "abc",
    "abcd",
    "abcdefg",
    "abcdefgh",
    "abcdefghi",
    "abcdefghijklmno",
    "abcdefghijklmnop",
    "abcdefghijklmnopq",
    "caf\u{e9}",
    "zuk",
    "Zuk",
    "perfect",
    "hash",
    "map",
    "set",
    "ordered",
    "uncased",
];

// What `zuk_map!` and `zuk_ordered_map!` emit for `EMITTED_KEYS`.
static EMITTED_20: Map<&str, u32> = Map {
    key: 345707026197253659,
    disps: &[(0, 18), (6, 0), (3, 6), (3, 11)],
    entries: &[
        ("abcd", 4),
        ("abc", 3),
        ("abcdefg", 5),
        ("perfect", 14),
        ("abcdefghijklmnop", 9),
        ("map", 16),
        ("set", 17),
        ("abcdefghijklmno", 8),
        ("zuk", 12),
        ("abcdefghi", 7),
        ("ordered", 18),
        ("ab", 2),
        ("caf\u{e9}", 11),
        ("abcdefghijklmnopq", 10),
        ("a", 1),
        ("Zuk", 13),
        ("abcdefgh", 6),
        ("", 0),
        ("uncased", 19),
        ("hash", 15),
    ],
};
static EMITTED_ORDERED_20: OrderedMap<&str, u32> = OrderedMap {
    key: 345707026197253659,
    disps: &[(0, 18), (6, 0), (3, 6), (3, 11)],
    idxs: &[
        4, 3, 5, 14, 9, 16, 17, 8, 12, 7, 18, 2, 11, 10, 1, 13, 6, 0, 19, 15,
    ],
    entries: &[
        ("", 0),
        ("a", 1),
        ("ab", 2),
        ("abc", 3),
        ("abcd", 4),
        ("abcdefg", 5),
        ("abcdefgh", 6),
        ("abcdefghi", 7),
        ("abcdefghijklmno", 8),
        ("abcdefghijklmnop", 9),
        ("abcdefghijklmnopq", 10),
        ("caf\u{e9}", 11),
        ("zuk", 12),
        ("Zuk", 13),
        ("perfect", 14),
        ("hash", 15),
        ("map", 16),
        ("set", 17),
        ("ordered", 18),
        ("uncased", 19),
    ],
};

// What `zuk_uncased_ordered_map!` emits for the same keys but `"zuk"` (which
// would be a duplicate of `"Zuk"`), with `"Content-Type" => 20` last: the
// layout of the folded keys.
static EMITTED_UNCASED_20: UncasedOrderedMap<&str, u32> = UncasedOrderedMap {
    key: 6767243246500575252,
    disps: &[(6, 0), (13, 13), (0, 5), (0, 3)],
    idxs: &[
        17, 2, 16, 18, 13, 10, 11, 1, 8, 14, 19, 6, 9, 12, 3, 4, 15, 0, 7, 5,
    ],
    entries: &[
        ("", 0),
        ("a", 1),
        ("ab", 2),
        ("abc", 3),
        ("abcd", 4),
        ("abcdefg", 5),
        ("abcdefgh", 6),
        ("abcdefghi", 7),
        ("abcdefghijklmno", 8),
        ("abcdefghijklmnop", 9),
        ("abcdefghijklmnopq", 10),
        ("caf\u{e9}", 11),
        ("Zuk", 12),
        ("perfect", 14),
        ("hash", 15),
        ("map", 16),
        ("set", 17),
        ("ordered", 18),
        ("uncased", 19),
        ("Content-Type", 20),
    ],
};

/// The runtime must read the generator's tables exactly as they are
/// written: hash key, bucket choice, displacement formula, slot order and
/// index, on every path, so a wrong hash key or displacement fails here.
#[test]
fn reads_the_generators_tables() {
    on_every_path(|path| {
        for (key, value) in [("a", 1), ("b", 2), ("c", 3)] {
            assert_eq!(EMITTED.get(key), Some(&value), "{key} {path}");
            assert_eq!(EMITTED_ORDERED.get(key), Some(&value), "{key} {path}");
            assert!(EMITTED_SET.contains(key), "{key} {path}");
        }
        assert_eq!(EMITTED_ORDERED.get_index_of("c"), Some(2), "{path}");
        for miss in ["", "d", "ab", "A"] {
            assert_eq!(EMITTED.get(miss), None, "{miss} {path}");
            assert_eq!(EMITTED_ORDERED.get(miss), None, "{miss} {path}");
            assert!(!EMITTED_SET.contains(miss), "{miss} {path}");
        }
        assert_eq!(EMITTED["b"], 2);
        assert_eq!(EMITTED_ORDERED["b"], 2);

        for (position, key) in EMITTED_KEYS.iter().enumerate() {
            let expected = Some(position as u32);
            assert_eq!(EMITTED_20.get(key).copied(), expected, "{key} {path}");
            assert_eq!(EMITTED_ORDERED_20.get_index_of(key), Some(position));
        }
        for (position, (key, value)) in EMITTED_UNCASED_20.entries().iter().enumerate() {
            for query in [key.to_ascii_uppercase(), key.to_ascii_lowercase()] {
                let query = query.as_str();
                assert_eq!(EMITTED_UNCASED_20.get(query), Some(value), "{query} {path}");
                assert_eq!(EMITTED_UNCASED_20.get_index_of(query), Some(position));
            }
        }
        assert_eq!(EMITTED_UNCASED_20.get_index_of("content-TYPE"), Some(19));
        for miss in ["b", "abcde", "abcdefghij", "ZUK", "cafe", "Content-Type"] {
            assert_eq!(EMITTED_20.get(miss), None, "{miss} {path}");
            assert_eq!(EMITTED_ORDERED_20.get(miss), None, "{miss} {path}");
        }
        assert_eq!(EMITTED_UNCASED_20.get("CAF\u{c9}"), None, "{path}");
    });
}

#[test]
fn texts_are_found_by_str_and_by_reference() {
    // Lengths around the 8-byte words of the hash and of the comparison.
    let keys: &[&'static str] = &[
        "",
        "a",
        "ab",
        "abcdefg",
        "abcdefgh",
        "abcdefghi",
        "abcdefghijklmno",
        "abcdefghijklmnop",
        "abcdefghijklmnopq",
        "caf\u{e9}",
    ];
    let fixture = Fixture::new(keys);
    for (position, &key) in keys.iter().enumerate() {
        let owned = String::from(key);
        fixture.check(owned.as_str(), Some(position));
        fixture.check(&owned.as_str(), Some(position));
    }
    // Misses of every key's length, differing in the first, a middle or the
    // last byte.
    for miss in [
        "b",
        "abcdef",
        "abcdefgX",
        "Xbcdefgh",
        "abcdXfghi",
        "abcdefghijklmnX",
        "abcdefghXjklmnop",
        "abcdefghijklmnopX",
        "abcdefghij",
        "cafe",
        "A",
    ] {
        fixture.check(miss, None);
    }
}

#[test]
fn uncased_texts_are_found_in_any_case() {
    let keys: &[&'static str] = &[
        "",
        "Host",
        "ETag",
        "Content-Type",
        "content-length",
        "X-REQUEST-ID-HEADER",
        "caf\u{e9}",
        "@[`{",
    ];
    let fixture = UncasedFixture::new(keys);
    for (position, &key) in keys.iter().enumerate() {
        for query in [
            String::from(key),
            key.to_ascii_lowercase(),
            key.to_ascii_uppercase(),
        ] {
            fixture.check(&query, Some(position));
        }
    }
    // Bytes one case bit away from a letter, and non-ASCII letters, are
    // not letters of another case.
    for miss in [
        "Hosu",
        "Hos",
        "HostX",
        "CAF\u{c9}",
        "`@{[",
        "@[`[",
        "Content_Type",
        "ETa",
    ] {
        fixture.check(miss, None);
    }
}

#[test]
fn byte_strings_are_found_by_slices_and_arrays() {
    let keys: &[&'static [u8]] = &[b"", b"\0", b"\xff\xfe", b"GIF8", b"12345678", b"123456789"];
    let slices = Fixture::new(keys);
    for (position, &key) in keys.iter().enumerate() {
        let owned = key.to_vec();
        slices.check(owned.as_slice(), Some(position));
        slices.check(&owned.as_slice(), Some(position));
    }
    slices.check(b"GIF8", Some(3));
    slices.check(b"GIF9", None);
    slices.check(&b"\0\0"[..], None);

    // Keys declared as references to arrays, of one length.
    let arrays: &[&'static [u8; 4]] = &[
        b"RIFF",
        b"GIF8",
        b"\x7fELF",
        b"%PDF",
        b"\0\0\0\0",
        b"PK\x03\x04",
    ];
    let fixture = Fixture::new(arrays);
    for (position, &key) in arrays.iter().enumerate() {
        fixture.check(key, Some(position));
        fixture.check(&key[..], Some(position));
        fixture.check(&&key[..], Some(position));
    }
    fixture.check(b"RIFX", None);
    fixture.check(&b"RIF"[..], None);
    fixture.check(&b"RIFFF"[..], None);
}

#[test]
fn byte_arrays_hash_as_their_bytes() {
    let keys: &[[u8; 3]] = &[
        *b"abc",
        [0, 0, 0],
        [1, 2, 3],
        [255, 0, 255],
        *b"zuk",
        *b"ZUK",
    ];
    let fixture = Fixture::new(keys);
    for (position, key) in keys.iter().enumerate() {
        fixture.check(key, Some(position));
        fixture.check(key.as_slice(), Some(position));
        fixture.check(&key.as_slice(), Some(position));
    }
    fixture.check(b"abd", None);
    fixture.check(&b"ab"[..], None);
    fixture.check(&b"abcd"[..], None);
}

/// Every key and a few values that are not keys, of one scalar type.
fn check_scalars<K>(keys: &[K], misses: &[K])
where
    K: ZukHash + KeyBorrow<K> + Copy + Debug + 'static,
{
    let fixture = Fixture::new(keys);
    for (position, key) in keys.iter().enumerate() {
        fixture.check(key, Some(position));
    }
    for miss in misses {
        fixture.check(miss, None);
    }
}

#[test]
fn scalar_keys_are_found_by_their_value() {
    check_scalars(
        &['a', '\0', '\u{e9}', '\u{1f980}', 'Z', char::MAX],
        &['b', '\u{1f981}'],
    );
    check_scalars(&[false, true], &[]);
    check_scalars(&[0u8, 1, 97, 127, 128, 200, 255], &[2, 254]);
    check_scalars(&[0i8, -1, 1, i8::MIN, i8::MAX, -100], &[2, -2]);
    check_scalars(&[0u16, 1, 256, u16::MAX, 443, 8080], &[2, 80]);
    check_scalars(&[0i32, -1, 1, i32::MIN, i32::MAX, 97], &[2, -97]);
    check_scalars(
        &[0u64, 1, u64::MAX, 1 << 32, 1 << 63, 12345678901],
        &[2, u64::MAX - 1],
    );
    check_scalars(&[0i64, -1, i64::MIN, i64::MAX, 42, -42], &[1, -43]);
    check_scalars(
        &[0u128, 1, u128::MAX, 1 << 64, 1 << 100, 3],
        &[2, u128::MAX - 1],
    );
    check_scalars(
        &[0i128, -1, i128::MIN, i128::MAX, 1 << 70, -(1 << 70)],
        &[1, -2],
    );
    check_scalars(&[0usize, 1, usize::MAX, 64, 4096, 7], &[2, 63]);
    check_scalars(&[0isize, -1, isize::MIN, isize::MAX, 64, -64], &[1, 63]);
}

#[test]
fn ordered_forms_keep_the_written_order() {
    let keys: &[&'static str] = &["zeta", "alpha", "mu", "beta", "omega", "pi", "chi", "eta"];
    let fixture = Fixture::new(keys);
    let OrderedMap { idxs, entries, .. } = fixture.ordered_map;
    assert_ne!(
        idxs,
        (0..keys.len()).collect::<Vec<_>>(),
        "pick keys whose table order differs"
    );

    let ordered_keys: Vec<&str> = fixture.ordered_map.keys().copied().collect();
    assert_eq!(ordered_keys, keys);
    assert_eq!(
        fixture.ordered_set.iter().copied().collect::<Vec<_>>(),
        keys
    );
    assert_eq!(
        fixture.ordered_map.values().copied().collect::<Vec<_>>(),
        (0..8).collect::<Vec<_>>()
    );
    assert_eq!(fixture.ordered_map.entries(), entries);
    for (position, &key) in keys.iter().enumerate() {
        assert_eq!(
            fixture.ordered_map.get_index(position),
            Some((&key, &position))
        );
        assert_eq!(fixture.ordered_map[position], position);
        assert_eq!(fixture.ordered_set.get_index(position), Some(&key));
        assert_eq!(fixture.ordered_set[position], key);
    }
    assert_eq!(fixture.ordered_map.get_index(keys.len()), None);
    assert_eq!(fixture.ordered_set.get_index(keys.len()), None);

    // The unordered forms iterate in slot order and still hold every key once.
    let mut table_keys: Vec<&str> = fixture.map.keys().copied().collect();
    assert_eq!(
        table_keys,
        idxs.iter().map(|&p| keys[p]).collect::<Vec<_>>()
    );
    table_keys.sort_unstable();
    let mut sorted = keys.to_vec();
    sorted.sort_unstable();
    assert_eq!(table_keys, sorted);
}

#[test]
fn iterators_run_both_ways_and_know_their_length() {
    let keys: &[u32] = &[10, 20, 30, 40, 50, 60];
    let fixture = Fixture::new(keys);

    let mut entries = fixture.ordered_map.iter();
    assert_eq!(entries.len(), 6);
    assert_eq!(entries.next(), Some((&10, &0)));
    assert_eq!(entries.next_back(), Some((&60, &5)));
    assert_eq!(entries.nth(1), Some((&30, &2)));
    assert_eq!(entries.len(), 2);
    assert_eq!(
        entries.clone().rev().collect::<Vec<_>>(),
        [(&50, &4), (&40, &3)]
    );
    assert_eq!(entries.by_ref().count(), 2);
    assert_eq!((entries.next(), entries.next_back()), (None, None));

    let mut keys_back = fixture.ordered_set.iter().rev();
    assert_eq!(keys_back.next(), Some(&60));
    assert_eq!(keys_back.len(), 5);
    assert_eq!(fixture.ordered_map.keys().nth(5), Some(&60));
    assert_eq!(fixture.ordered_map.values().rev().nth(5), Some(&0));
    assert_eq!(fixture.ordered_map.keys().nth(6), None);

    let via_into_iter: Vec<_> = (&fixture.ordered_map)
        .into_iter()
        .map(|(k, _)| *k)
        .collect();
    assert_eq!(via_into_iter, keys);
    assert_eq!((&fixture.map).into_iter().len(), 6);
    assert_eq!((&fixture.set).into_iter().count(), 6);
    assert_eq!((&fixture.ordered_set).into_iter().sum::<u32>(), 210);
}

#[test]
fn empty_tables_find_nothing() {
    static MAP: Map<&str, u8> = Map {
        key: 1,
        disps: &[],
        entries: &[],
    };
    static SET: Set<u8> = Set {
        map: Map {
            key: 1,
            disps: &[],
            entries: &[],
        },
    };
    static ORDERED: OrderedMap<[u8; 2], u8> = OrderedMap {
        key: 1,
        disps: &[],
        idxs: &[],
        entries: &[],
    };
    static ORDERED_SET: OrderedSet<char> = OrderedSet {
        map: OrderedMap {
            key: 1,
            disps: &[],
            idxs: &[],
            entries: &[],
        },
    };

    assert!(MAP.is_empty() && SET.is_empty() && ORDERED.is_empty() && ORDERED_SET.is_empty());
    assert_eq!((MAP.get(""), MAP.get_key_value("a")), (None, None));
    assert!(!SET.contains(&0));
    assert_eq!(
        (ORDERED.get(b"ab"), ORDERED.get_index_of(&b"ab"[..])),
        (None, None)
    );
    assert_eq!(
        (ORDERED_SET.get_index_of(&'a'), ORDERED_SET.get_index(0)),
        (None, None)
    );
    assert_eq!(
        MAP.iter().len() + SET.iter().len() + ORDERED.keys().len(),
        0
    );
    assert_eq!(
        format!("{MAP:?} {SET:?} {ORDERED:?} {ORDERED_SET:?}"),
        "{} {} {} {}"
    );
}

#[test]
fn tables_without_buckets_find_nothing_instead_of_dividing_by_zero() {
    // Not what the macro emits, but the fields are public.
    static NO_BUCKETS: Map<&str, u8> = Map {
        key: 0,
        disps: &[],
        entries: &[("a", 1)],
    };
    static SHORT_INDEX: OrderedMap<&str, u8> = OrderedMap {
        key: 0,
        disps: &[(0, 0)],
        idxs: &[],
        entries: &[("a", 1)],
    };
    static BAD_INDEX: OrderedMap<&str, u8> = OrderedMap {
        key: 0,
        disps: &[(0, 0)],
        idxs: &[7],
        entries: &[("a", 1)],
    };
    on_every_path(|path| assert_eq!(NO_BUCKETS.get("a"), None, "{path}"));
    // The hash finds no slot, or no entry at the slot's position; the scan
    // reads no index and may find the key.
    with_path(Path::Hash, || {
        assert_eq!(SHORT_INDEX.get("a"), None);
        assert_eq!(BAD_INDEX.get("a"), None);
    });
    with_path(Path::Scan, || {
        assert_eq!(SHORT_INDEX.get_index_of("a"), Some(0));
        assert_eq!(BAD_INDEX.get_index_of("b"), None);
    });
}

#[test]
fn debug_output_follows_std() {
    let keys: &[&'static str] = &["x", "y", "z"];
    let fixture = Fixture::new(keys);
    assert_eq!(
        format!("{:?}", fixture.ordered_map),
        r#"{"x": 0, "y": 1, "z": 2}"#
    );
    assert_eq!(format!("{:?}", fixture.ordered_set), r#"{"x", "y", "z"}"#);
    assert_eq!(format!("{:?}", fixture.ordered_map.values()), "[0, 1, 2]");
    let mut rest = fixture.ordered_set.iter();
    rest.next();
    assert_eq!(format!("{rest:?}"), r#"["y", "z"]"#);

    let in_table_order = |entry: (&&str, &usize)| format!("{:?}: {}", entry.0, entry.1);
    let expected: Vec<String> = fixture.map.iter().map(in_table_order).collect();
    assert_eq!(
        format!("{:?}", fixture.map),
        format!("{{{}}}", expected.join(", "))
    );
    assert_eq!(format!("{:?}", EMITTED_SET), r#"{"b", "a", "c"}"#);
}

#[test]
#[should_panic(expected = "key not found")]
fn indexing_a_missing_key_panics() {
    let _ = EMITTED["d"];
}

/// xorshift64*: a fixed sequence of random numbers for the property tests.
struct Rng(u64);

impl Rng {
    fn next(&mut self) -> u64 {
        self.0 ^= self.0 >> 12;
        self.0 ^= self.0 << 25;
        self.0 ^= self.0 >> 27;
        self.0.wrapping_mul(0x2545_f491_4f6c_dd1d)
    }

    fn below(&mut self, bound: usize) -> usize {
        (self.next() % bound as u64) as usize
    }

    /// Bytes of a random length up to 40, from a small alphabet so that
    /// queries often share a length and a prefix with a key.
    fn bytes(&mut self) -> Vec<u8> {
        let len = self.below(41);
        (0..len).map(|_| b"ab\0\xff"[self.below(4)]).collect()
    }
}

/// Table sizes for the property tests: empty, one bucket, several; up to 16
/// keys a table is scanned by its size, above hashed, and the scan takes its
/// keys 64 at a time. Every size is looked up on both paths.
const SIZES: [usize; 10] = [0, 1, 2, 5, 13, 16, 17, 31, 64, 70];

/// Random tables of keys from `draw`, each looked up with every key and with
/// as many other values from `draw`; every answer of all four table types,
/// scanned and hashed, must be the one a `HashMap` of the same keys gives,
/// so a scanned and a hashed table never answer differently.
fn agrees_with_hash_map<K, Q>(seed: u64, mut draw: impl FnMut(&mut Rng) -> K, query: fn(&K) -> &Q)
where
    K: ZukHash + KeyBorrow<Q> + Clone + Debug + Eq + core::hash::Hash + 'static,
    Q: ZukHash + Debug + ?Sized,
{
    let mut rng = Rng(seed);
    for size in SIZES {
        let mut oracle = std::collections::HashMap::new();
        let mut keys = Vec::new();
        // A kind with fewer values than `size` (bool) stops at what it has.
        for _ in 0..size * 20 {
            let key = draw(&mut rng);
            if keys.len() < size && !oracle.contains_key(&key) {
                oracle.insert(key.clone(), keys.len());
                keys.push(key);
            }
        }
        let fixture = Fixture::new(&keys);
        for key in &keys {
            fixture.check(query(key), oracle.get(key).copied());
        }
        for _ in 0..200 {
            let other = draw(&mut rng);
            fixture.check(query(&other), oracle.get(&other).copied());
        }
    }
}

#[test]
fn scanned_and_hashed_tables_agree_with_a_hash_map() {
    fn same<K>(key: &K) -> &K {
        key
    }
    fn leak_str(rng: &mut Rng) -> &'static str {
        // Only a text's bytes matter; the alphabet is valid UTF-8 once the
        // bytes 0 and 0xff become letters.
        let text: String = rng
            .bytes()
            .iter()
            .map(|&b| char::from(b'a' + b % 4))
            .collect();
        String::leak(text)
    }
    agrees_with_hash_map(1, leak_str, |key: &&'static str| *key);
    agrees_with_hash_map(2, |rng| Vec::leak(rng.bytes()) as &'static [u8], |k| *k);
    agrees_with_hash_map(
        3,
        |rng| [rng.next() as u8 % 4, rng.next() as u8 % 4, 7],
        same,
    );
    agrees_with_hash_map(
        4,
        |rng| char::from_u32(rng.below(0x80) as u32).unwrap(),
        same,
    );
    agrees_with_hash_map(5, |rng| rng.next() & 1 == 1, same);
    // Small ranges, so that misses are near the keys; full ones, so that
    // every byte of the hash input varies.
    agrees_with_hash_map(6, |rng| rng.next() as u8, same);
    agrees_with_hash_map(7, |rng| rng.next() as i8, same);
    agrees_with_hash_map(8, |rng| rng.below(100) as u16, same);
    agrees_with_hash_map(9, |rng| rng.next() as i16, same);
    agrees_with_hash_map(10, |rng| rng.below(100) as u32, same);
    agrees_with_hash_map(11, |rng| rng.next() as i32, same);
    agrees_with_hash_map(12, |rng| rng.next() >> rng.below(64), same);
    agrees_with_hash_map(13, |rng| rng.below(100) as i64 - 50, same);
    agrees_with_hash_map(14, |rng| u128::from(rng.next()) << rng.below(65), same);
    agrees_with_hash_map(15, |rng| -(rng.below(100) as i128), same);
    agrees_with_hash_map(
        16,
        |rng| rng.next() as usize >> rng.below(usize::BITS as usize),
        same,
    );
    agrees_with_hash_map(17, |rng| rng.below(100) as isize - 50, same);
}

#[test]
fn uncased_tables_agree_with_a_lowercasing_hash_map() {
    let mut rng = Rng(18);
    // Letters, their neighbours one case bit away, and a non-ASCII letter.
    let draw = |rng: &mut Rng| -> String {
        let len = rng.below(20);
        (0..len)
            .map(|_| ['a', 'B', '@', '`', '\u{e9}', '\u{c9}'][rng.below(6)])
            .collect()
    };
    let recase = |rng: &mut Rng, text: &str| -> String {
        text.chars()
            .map(|c| {
                if rng.next() & 1 == 1 {
                    c.to_ascii_uppercase()
                } else {
                    c.to_ascii_lowercase()
                }
            })
            .collect()
    };
    for size in SIZES {
        let mut oracle = std::collections::HashMap::new();
        let mut keys: Vec<&'static str> = Vec::new();
        for _ in 0..size * 20 {
            let key = draw(&mut rng);
            if keys.len() < size && !oracle.contains_key(&key.to_ascii_lowercase()) {
                oracle.insert(key.to_ascii_lowercase(), keys.len());
                keys.push(String::leak(key));
            }
        }
        let fixture = UncasedFixture::new(&keys);
        for key in &keys {
            let query = recase(&mut rng, key);
            fixture.check(&query, oracle.get(&query.to_ascii_lowercase()).copied());
        }
        for _ in 0..200 {
            let query = draw(&mut rng);
            fixture.check(&query, oracle.get(&query.to_ascii_lowercase()).copied());
        }
    }
}

//! The tables that ignore ASCII case, built by the real macros and looked up
//! in the compiled program: every form and key form, mixed-case queries,
//! exact non-ASCII bytes, keys as written, and a large table's answers
//! against a reference that lowercases both sides.

use std::collections::HashMap;

use zuk::{
    zuk_uncased_map, zuk_uncased_ordered_map, zuk_uncased_ordered_set, zuk_uncased_set, UncasedMap,
    UncasedOrderedMap, UncasedOrderedSet, UncasedSet,
};

include!(concat!(env!("OUT_DIR"), "/large.rs"));

/// `text` with the case of its ASCII letters changed by the bits of `pattern`.
fn recase(text: &[u8], pattern: u64) -> Vec<u8> {
    text.iter()
        .enumerate()
        .map(|(i, &b)| {
            if pattern >> (i % 64) & 1 == 1 {
                b.to_ascii_uppercase()
            } else {
                b.to_ascii_lowercase()
            }
        })
        .collect()
}

static HEADERS: UncasedMap<&str, u8> = zuk_uncased_map! {
    "Content-Type" => 1,
    r"Content-Length" => 2,
    r#"ETag"# => 3,
    "X-\x52equest-ID" => 4,
    "\u{c9}t\u{e9}" => 5,
};
static HEADER_ORDER: UncasedOrderedMap<&str, u8> = zuk_uncased_ordered_map! {
    "Content-Type" => 1,
    r"Content-Length" => 2,
    r#"ETag"# => 3,
    "X-\x52equest-ID" => 4,
    "\u{c9}t\u{e9}" => 5,
};
static HEADER_SET: UncasedSet<&str> = zuk_uncased_set! {
    "Content-Type", r"Content-Length", r#"ETag"#, "X-\x52equest-ID", "\u{c9}t\u{e9}",
};
static HEADER_ORDERED_SET: UncasedOrderedSet<&str> = zuk_uncased_ordered_set! {
    "Content-Type", r"Content-Length", r#"ETag"#, "X-\x52equest-ID", "\u{c9}t\u{e9}",
};
const WRITTEN: [&str; 5] = [
    "Content-Type",
    "Content-Length",
    "ETag",
    "X-Request-ID",
    "\u{c9}t\u{e9}",
];

#[test]
fn every_form_finds_every_spelling_of_its_keys() {
    for (i, key) in WRITTEN.iter().enumerate() {
        for pattern in [0, u64::MAX, 0x5555_5555_5555_5555, 0x1234_5678_9abc_def0] {
            let query = String::from_utf8(recase(key.as_bytes(), pattern)).unwrap();
            let value = i as u8 + 1;
            assert_eq!(HEADERS.get(query.as_str()), Some(&value), "{query}");
            assert_eq!(HEADERS.get_key(&query[..]), Some(&WRITTEN[i]), "{query}");
            assert_eq!(
                HEADER_ORDER.get_index_of(query.as_str()),
                Some(i),
                "{query}"
            );
            assert_eq!(HEADER_ORDER[query.as_str()], value);
            assert_eq!(HEADER_SET.get(query.as_str()), Some(&WRITTEN[i]), "{query}");
            assert_eq!(HEADER_ORDERED_SET.get_index_of(query.as_str()), Some(i));
        }
    }
    for miss in [
        "Content-Typ",
        "Content-Type ",
        "ContentType",
        "X-Request-I",
        "",
        "etags",
    ] {
        assert!(!HEADERS.contains_key(miss), "{miss}");
        assert!(!HEADER_ORDER.contains_key(miss), "{miss}");
        assert!(!HEADER_SET.contains(miss), "{miss}");
        assert!(!HEADER_ORDERED_SET.contains(miss), "{miss}");
    }
}

/// Only A-Z and a-z fold: é and É are different letters, and the Kelvin sign
/// is not K.
#[test]
fn bytes_outside_ascii_letters_are_exact() {
    assert_eq!(HEADERS.get("\u{c9}T\u{e9}"), Some(&5));
    assert_eq!(HEADERS.get("\u{e9}t\u{e9}"), None);
    assert_eq!(HEADERS.get("\u{c9}t\u{c9}"), None);

    static BYTES: UncasedSet<&[u8]> = zuk_uncased_set! { b"[@^]", b"\xc9", b"K" };
    assert!(BYTES.contains(b"[@^]"));
    for miss in [&b"{`~}"[..], b"[`^]", b"\xe9", "\u{212a}".as_bytes()] {
        assert!(!BYTES.contains(miss), "{miss:?}");
    }
    assert!(BYTES.contains(b"k"));
}

/// Iteration shows the keys as written; the ordered forms in source order.
#[test]
fn iteration_keeps_the_written_keys() {
    assert_eq!(HEADER_ORDER.keys().copied().collect::<Vec<_>>(), WRITTEN);
    assert_eq!(
        HEADER_ORDERED_SET.iter().copied().collect::<Vec<_>>(),
        WRITTEN
    );
    assert_eq!(HEADER_ORDER.get_index(3), Some((&"X-Request-ID", &4)));
    let mut keys: Vec<&str> = HEADERS.keys().copied().collect();
    let mut set_keys: Vec<&str> = HEADER_SET.iter().copied().collect();
    keys.sort_unstable();
    set_keys.sort_unstable();
    let mut written = WRITTEN;
    written.sort_unstable();
    assert_eq!(keys, written);
    assert_eq!(set_keys, written);
    // The map and the ordered map are one table: same slots, other order.
    for (slot, (key, value)) in HEADERS.iter().enumerate() {
        assert_eq!(
            HEADER_ORDER.entries[HEADER_ORDER.idxs[slot]],
            (*key, *value)
        );
    }
    assert_eq!(
        format!("{HEADER_ORDERED_SET:?}"),
        r#"{"Content-Type", "Content-Length", "ETag", "X-Request-ID", "Été"}"#
    );
}

/// Every byte-string form, with every query form a byte table takes.
#[test]
fn byte_string_keys_in_every_form() {
    static SLICES: UncasedMap<&[u8], u8> = zuk_uncased_map! {
        b"GIF8" => 1, br"\Raw" => 2, b"\x89PNG" => 3,
    };
    static ARRAYS: UncasedOrderedSet<[u8; 4]> = zuk_uncased_ordered_set! {
        *b"RIFF", [0x46, 0x6f, 0x52, 0x4d], [73u8, 68, 51, 4],
    };
    let gif: &[u8] = b"gif8";
    assert_eq!(SLICES.get(gif), Some(&1));
    assert_eq!(SLICES.get(b"Gif8"), Some(&1));
    assert_eq!(SLICES.get(&b"\\rAW".to_vec()[..]), Some(&2));
    assert_eq!(SLICES.get(b"\x89png"), Some(&3));
    assert_eq!(SLICES.get(b"\x89pnG\0"), None);
    assert_eq!(ARRAYS.get_index_of(b"riff"), Some(0));
    assert_eq!(ARRAYS.get_index_of(b"form"), Some(1));
    assert_eq!(ARRAYS.get_index_of(&b"id3\x04"[..]), Some(2));
    assert_eq!(ARRAYS.get(b"Form"), Some(b"FoRM"));
}

/// Keys substituted by `macro_rules!` fragments fold like written ones.
#[test]
fn keys_from_macro_fragments() {
    macro_rules! headers {
        ($($key:expr => $value:expr),*) => {
            zuk_uncased_map! { $($key => $value),* }
        };
    }
    static M: UncasedMap<&str, u8> = headers!("Accept" => 1, "Host" => 2);
    assert_eq!(M.get("ACCEPT"), Some(&1));
    assert_eq!(M.get_key("host"), Some(&"Host"));
}

/// The large table's answers for keys in many spellings and for near misses,
/// against a std map from each lowercased key to its value, asked with the
/// lowercased query.
#[test]
fn answers_agree_with_a_lowercasing_reference() {
    let reference: HashMap<Vec<u8>, usize> = LARGE_UNCASED_KEYS
        .iter()
        .enumerate()
        .map(|(i, key)| (key.as_bytes().to_ascii_lowercase(), i))
        .collect();
    assert_eq!(reference.len(), LARGE_UNCASED.len());
    let mut hits = 0;
    let mut pattern = 0x9e37_79b9_7f4a_7c15_u64;
    for key in LARGE_UNCASED_KEYS {
        pattern = pattern.rotate_left(7).wrapping_mul(0xbf58_476d_1ce4_e5b9);
        let recased = recase(key.as_bytes(), pattern);
        // Near misses: one byte with its case bit flipped, whatever it is.
        let mut flipped = recased.clone();
        let at = (pattern % flipped.len() as u64) as usize;
        flipped[at] ^= 0x20;
        let mut longer = recased.clone();
        longer.push(b'a');
        for query in [recased, flipped, longer] {
            let Ok(text) = std::str::from_utf8(&query) else {
                continue;
            };
            let expected = reference.get(&query.to_ascii_lowercase()).copied();
            assert_eq!(LARGE_UNCASED.get(text).copied(), expected, "{text:?}");
            assert_eq!(LARGE_UNCASED.get_const(text).copied(), expected, "{text:?}");
            let stored = LARGE_UNCASED.get_key(text);
            assert_eq!(
                stored.map(|k| k.as_bytes().to_ascii_lowercase()),
                expected.map(|_| query.to_ascii_lowercase())
            );
            hits += usize::from(expected.is_some());
        }
    }
    assert!(hits >= LARGE_UNCASED.len(), "{hits}");
}

/// The `const` lookups ignore case too, in constant evaluation.
#[test]
fn const_lookups_ignore_case() {
    const HEADERS: UncasedMap<&str, u8> = zuk_uncased_map! { "Content-Type" => 1, "Host" => 2 };
    const ORDER: UncasedOrderedSet<&[u8]> = zuk_uncased_ordered_set! { b"GET", b"Head" };
    const SET: UncasedSet<[u8; 2]> = zuk_uncased_set! { *b"Ok", [0xc9, 0x78] };
    const TYPE: Option<&u8> = HEADERS.get_const("content-TYPE");
    const HEAD: Option<usize> = ORDER.get_index_of_const(b"HEAD");
    const _: () = assert!(HEADERS.contains_key_const("HOST"));
    const _: () = assert!(!HEADERS.contains_key_const("Hosts"));
    const _: () = assert!(SET.contains_const(b"oK") && SET.contains_const(b"\xc9X"));
    const _: () = assert!(!SET.contains_const(b"\xe9x"));
    assert_eq!(TYPE, Some(&1));
    assert_eq!(HEAD, Some(1));
    assert_eq!(ORDER.get_const(b"get"), Some(&&b"GET"[..]));
}

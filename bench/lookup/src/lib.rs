//! The query sets of the lookup benchmark (`benches/interleaved.rs`), which
//! includes the tables itself: a `static` is folded into the code that names
//! it only within its own crate.

use std::collections::HashSet;

pub mod keys;

/// At least this many queries per set, so that a small table is not looked
/// up in one short pattern that the branch predictor learns.
const MIN_QUERIES: usize = 4_096;

/// The stored keys repeated to [`MIN_QUERIES`] and shuffled.
fn shuffled<T: Copy>(keys: &[T], seed: u64) -> Vec<T> {
    let count = keys.len().max(MIN_QUERIES);
    let mut rng = keys::Rng::new(seed);
    let mut order: Vec<T> = (0..count).map(|i| keys[i % keys.len()]).collect();
    for i in (1..order.len()).rev() {
        order.swap(i, rng.below(i + 1));
    }
    order
}

/// Copies `texts` back to back into one buffer, as text read from a file or
/// a request would lie, and returns them as slices of it.
fn in_one_buffer(texts: &[&str]) -> Vec<&'static str> {
    let buffer: &'static str = Box::leak(texts.concat().into_boxed_str());
    let mut start = 0;
    texts
        .iter()
        .map(|text| {
            let slice = &buffer[start..start + text.len()];
            start += text.len();
            slice
        })
        .collect()
}

/// Hits and misses for a table of texts: every key once or more, shuffled;
/// for each hit, a miss of the same length.
pub fn text_queries(table: &zuk::Map<&'static str, u32>) -> (Vec<&'static str>, Vec<&'static str>) {
    let keys: Vec<&str> = table.keys().copied().collect();
    let hits = shuffled(&keys, 0x5eed ^ keys.len() as u64);
    let owned: Vec<String> = hits.iter().map(|s| s.to_string()).collect();
    // `owned` holds every key, so no miss is a key.
    let misses = keys::text_misses(&owned, 0xdead ^ keys.len() as u64);
    let misses: Vec<&str> = misses.iter().map(String::as_str).collect();
    (in_one_buffer(&hits), in_one_buffer(&misses))
}

/// `queries` with the case of each ASCII letter drawn at random, in one
/// buffer: the queries a table that ignores case meets.
pub fn mixed_case(queries: &[&str], seed: u64) -> Vec<&'static str> {
    let mut rng = keys::Rng::new(seed);
    let recased: Vec<String> = queries
        .iter()
        .map(|query| {
            query
                .chars()
                .map(|c| {
                    if rng.below(2) == 0 {
                        c.to_ascii_uppercase()
                    } else {
                        c
                    }
                })
                .collect()
        })
        .collect();
    let texts: Vec<&str> = recased.iter().map(String::as_str).collect();
    in_one_buffer(&texts)
}

/// Hits and misses for a table of scalars; misses come from `draw`.
pub fn scalar_queries<K: Copy + Eq + std::hash::Hash>(
    table: &zuk::Map<K, u32>,
    draw: impl FnMut() -> K,
) -> (Vec<K>, Vec<K>) {
    let keys: Vec<K> = table.keys().copied().collect();
    let hits = shuffled(&keys, 0x5eed ^ keys.len() as u64);
    let stored: HashSet<K> = keys.iter().copied().collect();
    let misses = keys::distinct(hits.len(), &stored, draw);
    (hits, misses)
}

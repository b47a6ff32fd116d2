//! The lookup comparison of `lookup.rs`, measured for a machine that other
//! work shares: every contender runs one short batch in turn, a hundred rounds,
//! and each keeps its fastest batch. Load that comes and goes then slows all
//! contenders alike instead of whichever criterion happened to be measuring.
//!
//! Run with `cargo bench --bench interleaved`; prints nanoseconds per lookup.

use std::collections::HashMap;
use std::hint::black_box;
use std::time::Instant;

use zuk_lookup_bench::{hits, misses, MAP_1000, MAP_100000, MAP_16};

const ROUNDS: usize = 100;

/// Sums the values found for `queries`, so no lookup can be skipped.
#[inline(always)]
fn run(queries: &[&str], lookup: impl Fn(&str) -> Option<u32>) -> u32 {
    let mut sum = 0u32;
    for &query in queries {
        if let Some(value) = lookup(query) {
            sum = sum.wrapping_add(value);
        }
    }
    sum
}

/// Nanoseconds per query of `repeats` passes over `queries`.
fn batch(queries: &[&str], repeats: usize, pass: impl Fn(&[&str]) -> u32) -> f64 {
    let start = Instant::now();
    for _ in 0..repeats {
        black_box(pass(black_box(queries)));
    }
    start.elapsed().as_nanos() as f64 / (repeats * queries.len()) as f64
}

fn compare(table: &'static zuk::Map<&'static str, u32>, get: impl Fn(&str) -> Option<u32> + Copy) {
    let size = table.len();
    let by_ref = black_box(table);
    let hash_map: HashMap<&'static str, u32> = table.iter().map(|(k, v)| (*k, *v)).collect();
    let hash_key = table.key;
    // About two milliseconds per batch.
    let repeats = (50_000 / size.max(1_024)).max(1);
    for (kind, queries) in [("hit", hits(size)), ("miss", misses(size))] {
        let queries = queries.as_slice();
        let mut best = [f64::INFINITY; 4];
        for _ in 0..ROUNDS {
            let times = [
                batch(queries, repeats, |q| run(q, get)),
                batch(queries, repeats, |q| run(q, |x| by_ref.get(x).copied())),
                batch(queries, repeats, |q| run(q, |x| hash_map.get(x).copied())),
                batch(queries, repeats, |q| {
                    run(q, |x| {
                        let h = zuk_shared::hash(x, hash_key);
                        Some(h.g ^ h.f1 ^ h.f2)
                    })
                }),
            ];
            for (best, time) in best.iter_mut().zip(times) {
                *best = best.min(time);
            }
        }
        let [zuk, zuk_by_ref, std_hashmap, hash_only] = best;
        println!(
            "{kind:<4} {size:>6} keys: zuk {zuk:6.1} ns, zuk_by_ref {zuk_by_ref:6.1} ns, \
             std_hashmap {std_hashmap:6.1} ns (zuk/std {:.2}), zuk_hash_only {hash_only:5.1} ns",
            zuk / std_hashmap
        );
    }
}

fn main() {
    compare(&MAP_16, |q| MAP_16.get(q).copied());
    compare(&MAP_1000, |q| MAP_1000.get(q).copied());
    compare(&MAP_100000, |q| MAP_100000.get(q).copied());
}

//! Nanoseconds per lookup, hits and misses, for `zuk::Map` against
//! `std::collections::HashMap` (default hasher) and binary search in a sorted
//! slice, over the same keys and the same contiguous query strings.
//!
//! criterion reports each run as time per batch and as throughput; time per
//! lookup is the batch time divided by the batch's query count, printed in the
//! benchmark id.

use std::collections::HashMap;
use std::hint::black_box;

use criterion::{criterion_group, criterion_main, BenchmarkId, Criterion, Throughput};
use zuk_lookup_bench::{hits, keys::SIZES, misses, table};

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

fn lookups(c: &mut Criterion) {
    for size in SIZES {
        let map = table(size);
        let hash_map: HashMap<&'static str, u32> = map.iter().map(|(k, v)| (*k, *v)).collect();
        let mut sorted: Vec<(&'static str, u32)> = map.iter().map(|(k, v)| (*k, *v)).collect();
        sorted.sort_unstable();

        for (kind, queries) in [("hit", hits(size)), ("miss", misses(size))] {
            let mut group = c.benchmark_group(format!("{kind}/{size}"));
            group.throughput(Throughput::Elements(queries.len() as u64));
            let queries = queries.as_slice();
            let id = |name: &str| BenchmarkId::new(name, queries.len());

            group.bench_function(id("zuk"), |b| {
                b.iter(|| run(black_box(queries), |q| map.get(q).copied()))
            });
            // The key hash alone: what is left of the zuk time is the two
            // remainders, the table reads and the key comparison.
            let hash_key = map.key;
            group.bench_function(id("zuk_hash_only"), |b| {
                b.iter(|| {
                    run(black_box(queries), |q| {
                        Some(zuk_shared::hash(q, hash_key).f1)
                    })
                })
            });
            group.bench_function(id("std_hashmap"), |b| {
                b.iter(|| run(black_box(queries), |q| hash_map.get(q).copied()))
            });
            group.bench_function(id("sorted_slice"), |b| {
                b.iter(|| {
                    run(black_box(queries), |q| {
                        sorted
                            .binary_search_by(|(k, _)| k.cmp(&q))
                            .ok()
                            .map(|i| sorted[i].1)
                    })
                })
            });
            group.finish();
        }
    }
}

criterion_group!(benches, lookups);
criterion_main!(benches);

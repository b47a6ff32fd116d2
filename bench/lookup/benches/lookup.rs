//! Nanoseconds per lookup, hits and misses, for `zuk::Map` against
//! `std::collections::HashMap` (default hasher) and binary search in a sorted
//! slice, over the same keys and the same contiguous query strings.
//!
//! criterion reports each run as the time of one batch of queries and as
//! throughput; the time per lookup is the batch time divided by the query
//! count at the end of the benchmark id.
//!
//! Lines per group:
//! - `zuk`: the table used as programs use it, through its `static`;
//! - `zuk_by_ref`: the same table behind a reference the compiler cannot see
//!   through, as in a function that takes `&Map`;
//! - `zuk_hash_only`: the key hash alone (all three words), to split a zuk
//!   lookup into hashing and the rest (remainders, table reads, comparison);
//! - `std_hashmap`, `sorted_slice`: the baselines.

use std::collections::HashMap;
use std::hint::black_box;

use criterion::{criterion_group, criterion_main, BenchmarkId, Criterion, Throughput};
use zuk_lookup_bench::{hits, misses, MAP_1000, MAP_100000, MAP_16};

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

/// One size: `table` is the static, `get` a lookup through it by name.
fn bench_size(
    c: &mut Criterion,
    table: &'static zuk::Map<&'static str, u32>,
    get: impl Fn(&str) -> Option<u32> + Copy,
) {
    let size = table.len();
    let by_ref = black_box(table);
    let hash_map: HashMap<&'static str, u32> = table.iter().map(|(k, v)| (*k, *v)).collect();
    let mut sorted: Vec<(&'static str, u32)> = table.iter().map(|(k, v)| (*k, *v)).collect();
    sorted.sort_unstable();
    let hash_key = table.key;

    for (kind, queries) in [("hit", hits(size)), ("miss", misses(size))] {
        let mut group = c.benchmark_group(format!("{kind}/{size}"));
        group.throughput(Throughput::Elements(queries.len() as u64));
        let queries = queries.as_slice();
        let id = |name: &str| BenchmarkId::new(name, queries.len());

        group.bench_function(id("zuk"), |b| b.iter(|| run(black_box(queries), get)));
        group.bench_function(id("zuk_by_ref"), |b| {
            b.iter(|| run(black_box(queries), |q| by_ref.get(q).copied()))
        });
        group.bench_function(id("zuk_hash_only"), |b| {
            b.iter(|| {
                run(black_box(queries), |q| {
                    let h = zuk_shared::hash(q, hash_key);
                    Some(h.g ^ h.f1 ^ h.f2)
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

fn lookups(c: &mut Criterion) {
    bench_size(c, &MAP_16, |q| MAP_16.get(q).copied());
    bench_size(c, &MAP_1000, |q| MAP_1000.get(q).copied());
    bench_size(c, &MAP_100000, |q| MAP_100000.get(q).copied());
}

criterion_group!(benches, lookups);
criterion_main!(benches);

//! Lookup-side cost of the key hash: `cargo bench -p zuk_shared`.
//!
//! A dependency-free harness: each case runs in batches until it has taken
//! about 200 ms, and the fastest batch is reported, which filters out noise
//! from other work on the machine.

use std::hint::black_box;
use std::time::{Duration, Instant};

use zuk_shared::{hash, SipHasher13};

fn measure(name: &str, mut op: impl FnMut(u64)) {
    const BATCH: u64 = 10_000;
    let mut best = Duration::MAX;
    let mut key = 0u64;
    let start = Instant::now();
    while start.elapsed() < Duration::from_millis(200) {
        let batch = Instant::now();
        for _ in 0..BATCH {
            op(key);
            key = key.wrapping_add(1);
        }
        best = best.min(batch.elapsed());
    }
    let ns = best.as_secs_f64() * 1e9 / BATCH as f64;
    println!("{name:<28} {ns:>8.1} ns");
}

fn main() {
    // `cargo test --benches` runs this without `--bench`; keep that quick.
    if !std::env::args().any(|arg| arg == "--bench") {
        return;
    }
    for len in [0usize, 3, 8, 15, 32, 256, 4096] {
        let text = "k".repeat(len);
        measure(&format!("hash str/{len}"), |key| {
            black_box(hash(black_box(text.as_str()), key));
        });
    }
    let text = "k".repeat(15);
    measure("stream str/15 in two pieces", |key| {
        let mut hasher = SipHasher13::new(key);
        let (a, b) = black_box(text.as_bytes()).split_at(8);
        hasher.write(a);
        hasher.write(b);
        black_box(hasher.finish128());
    });
    measure("hash u8", |key| {
        black_box(hash(&black_box(key as u8), key));
    });
    measure("hash u32", |key| {
        black_box(hash(&black_box(key as u32), key));
    });
    measure("hash u64", |key| {
        black_box(hash(&black_box(key), key));
    });
    measure("hash u128", |key| {
        black_box(hash(&black_box(u128::from(key) << 64 | 7), key));
    });
    measure("hash char", |key| {
        black_box(hash(&black_box('\u{e9}'), key));
    });
}

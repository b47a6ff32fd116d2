//! Lookups in `zuk::Map` against `std::collections::HashMap` (default hasher)
//! and binary search in a sorted slice, measured for a machine that other
//! work shares.
//!
//! Every round runs each contender once for about `LOOKUPS` lookups, in an
//! order rotated from round to round, so that no contender always comes
//! first (after another one has filled the caches with its own table) and
//! load that comes and goes slows all of them alike. Each contender keeps its
//! best round. Queries come in a shuffled order and each passes through
//! `black_box`, so no lookup can be hoisted, merged or skipped.
//!
//! `cargo bench --bench interleaved [-- ROUNDS [LOOKUPS]]` prints one
//! markdown table of nanoseconds per lookup and the ratios; the defaults are
//! 15 rounds of 1 000 000 lookups.
//!
//! Contenders:
//! - `zuk`: the `static` table called by name, as programs use it;
//! - `zuk_ref`: the same table behind a reference the compiler cannot see
//!   through, laundered on every call, as in a function taking `&Map`;
//! - `std`: `HashMap` with its default hasher, filled with the same entries;
//! - `sorted`: binary search in a sorted slice of the entries;
//! - `zuk_hash`: the key hash alone (all three numbers);
//! - `std_hash`: the HashMap's hasher alone on the query;
//! - `zuk_reads`: the hash, the displacement pair and the entry read, with
//!   no key comparison, so `zuk - zuk_reads` is the comparison's cost;
//! - `zuk_scan`: the query compared with every key in turn, which is how
//!   tables of up to 16 entries are searched (measured up to 64 entries);
//! - `fastmod_ref`: `zuk_ref` with the remainders taken by multiplication,
//!   whose multipliers cost two 64-bit divisions per call behind a reference,
//!   where the runtime takes two 32-bit ones.

use std::collections::HashMap;
use std::hash::{BuildHasher, Hash};
use std::hint::black_box;
use std::time::Instant;

use zuk::{KeyBorrow, Map, ZukHash};
use zuk_lookup_bench::{keys, mixed_case, scalar_queries, text_queries};
use zuk_shared::{displace, hash, IgnoreAsciiCase};

// The tables live in this crate, as a program's own tables do: a `static`
// of another crate is not folded into the code that names it.
include!(concat!(env!("OUT_DIR"), "/tables.rs"));

/// Sums the values found for `queries`.
#[inline(always)]
fn run<Q: Copy>(queries: &[Q], lookup: impl Fn(Q) -> Option<u32>) -> u32 {
    let mut sum = 0u32;
    for &query in queries {
        if let Some(value) = lookup(black_box(query)) {
            sum = sum.wrapping_add(value);
        }
    }
    sum
}

/// A contender: one pass over its queries, returning the checksum.
type Pass<'a> = Option<Box<dyn Fn() -> u32 + 'a>>;

const NAMES: [&str; 9] = [
    "zuk",
    "zuk_ref",
    "std",
    "sorted",
    "zuk_hash",
    "std_hash",
    "zuk_reads",
    "zuk_scan",
    "fastmod_ref",
];

struct Settings {
    rounds: usize,
    lookups: usize,
    /// Only the tables whose label contains this, and only this contender
    /// (for `perf stat`): `ZUK_BENCH_TABLE`, `ZUK_BENCH_CONTENDER`.
    table: Option<String>,
    contender: Option<String>,
}

/// Best nanoseconds per lookup of each contender, in the order of `names`.
fn measure(settings: &Settings, queries: usize, names: &[&str], passes: &[Pass]) -> Vec<f64> {
    let repeats = settings.lookups.div_ceil(queries).max(1);
    let mut best = vec![f64::INFINITY; passes.len()];
    for round in 0..settings.rounds {
        for turn in 0..passes.len() {
            let which = (turn + round) % passes.len();
            if settings
                .contender
                .as_deref()
                .is_some_and(|only| only != names[which])
            {
                continue;
            }
            let Some(pass) = &passes[which] else { continue };
            let start = Instant::now();
            for _ in 0..repeats {
                black_box(pass());
            }
            let ns = start.elapsed().as_nanos() as f64 / (repeats * queries) as f64;
            best[which] = best[which].min(ns);
        }
    }
    best
}

/// Measures one table's hits and misses and prints their rows.
#[allow(clippy::too_many_arguments)]
fn table<K, Q>(
    settings: &Settings,
    label: &str,
    map: &'static Map<K, u32>,
    by_name: impl Fn(Q) -> Option<u32> + Copy,
    hits: &[Q],
    misses: &[Q],
) where
    K: Copy + Ord + Hash + std::borrow::Borrow<Q::Target> + KeyBorrow<Q::Target> + 'static,
    Q: Copy + std::ops::Deref + PartialEq<K>,
    Q::Target: ZukHash + Hash + Eq + Ord,
{
    if settings
        .table
        .as_deref()
        .is_some_and(|only| !label.contains(only))
    {
        return;
    }
    let std_map: HashMap<K, u32> = map.iter().map(|(k, v)| (*k, *v)).collect();
    let mut sorted: Vec<(K, u32)> = map.iter().map(|(k, v)| (*k, *v)).collect();
    sorted.sort_unstable();
    let hash_key = map.key;
    let disps = map.disps;
    let entries = map.entries;
    for (kind, queries) in [("hit", hits), ("miss", misses)] {
        let passes: Vec<Pass> = vec![
            Some(Box::new(|| run(queries, by_name))),
            Some(Box::new(|| {
                run(queries, |q| black_box(map).get(&*q).copied())
            })),
            Some(Box::new(|| run(queries, |q| std_map.get(&*q).copied()))),
            Some(Box::new(|| {
                run(queries, |q| {
                    sorted
                        .binary_search_by(|(k, _)| k.borrow().cmp(&*q))
                        .ok()
                        .map(|i| sorted[i].1)
                })
            })),
            Some(Box::new(|| {
                run(queries, |q| {
                    let h = hash(&*q, hash_key);
                    Some(h.g ^ h.f1 ^ h.f2)
                })
            })),
            Some(Box::new(|| {
                run(queries, |q| Some(std_map.hasher().hash_one(&*q) as u32))
            })),
            Some(Box::new(|| {
                run(queries, |q| {
                    let h = hash(&*q, hash_key);
                    let (d1, d2) = disps[h.g as usize % disps.len()];
                    let slot = displace(h.f1, h.f2, d1, d2) as usize % entries.len();
                    Some(entries[slot].1)
                })
            })),
            // Comparing every key: small tables only.
            (entries.len() <= 64).then(|| -> Box<dyn Fn() -> u32> {
                Box::new(|| {
                    run(queries, |q| {
                        entries.iter().find(|e| e.0.key_eq(&*q)).map(|e| e.1)
                    })
                })
            }),
            Some(Box::new(|| {
                run(queries, |q| fastmod_get(black_box(map), &*q))
            })),
        ];
        // Every lookup contender must find what the others find.
        let sums: Vec<u32> = passes[..4].iter().flatten().map(|pass| pass()).collect();
        assert!(
            sums.windows(2).all(|w| w[0] == w[1]),
            "{label} {kind}: {sums:?}"
        );
        let ns = measure(settings, queries.len(), &NAMES, &passes);
        let cells: Vec<String> = ns
            .iter()
            .map(|t| {
                if t.is_finite() {
                    format!("{t:.1}")
                } else {
                    "–".into()
                }
            })
            .collect();
        println!(
            "| {label} | {kind} | {} | {:.2} | {:.2} |",
            cells.join(" | "),
            ns[0] / ns[2],
            ns[1] / ns[0],
        );
    }
}

/// `&str` queries look keys up as `&str`; this wraps them so that one
/// `table` serves texts and scalars alike.
#[derive(Clone, Copy, PartialEq)]
struct Text(&'static str);

impl std::ops::Deref for Text {
    type Target = str;
    fn deref(&self) -> &str {
        self.0
    }
}

impl PartialEq<&'static str> for Text {
    fn eq(&self, other: &&'static str) -> bool {
        self.0 == *other
    }
}

/// A scalar query, dereferencing to itself.
#[derive(Clone, Copy, PartialEq)]
struct Scalar<K>(K);

impl<K> std::ops::Deref for Scalar<K> {
    type Target = K;
    fn deref(&self) -> &K {
        &self.0
    }
}

impl<K: PartialEq> PartialEq<K> for Scalar<K> {
    fn eq(&self, other: &K) -> bool {
        self.0 == *other
    }
}

fn texts(
    settings: &Settings,
    map: &'static Map<&'static str, u32>,
    by_name: impl Fn(Text) -> Option<u32> + Copy,
) {
    let (hits, misses) = text_queries(map);
    let wrap = |v: Vec<&'static str>| v.into_iter().map(Text).collect::<Vec<_>>();
    let label = format!("{} `&str`", map.len());
    table(settings, &label, map, by_name, &wrap(hits), &wrap(misses));
}

const UNCASED_NAMES: [&str; 5] = [
    "exact",
    "uncased",
    "uncased_mixed",
    "exact_hash",
    "uncased_hash",
];

/// The tables that ignore ASCII case against the case-sensitive tables of
/// the same keys (all lower case), on the same queries, and on the hits
/// again with their letters in random case, which only they find.
fn uncased(settings: &Settings) {
    if settings
        .table
        .as_deref()
        .is_some_and(|only| !"uncased".contains(only))
    {
        return;
    }
    println!();
    println!(
        "| table | queries | {} | uncased/exact | mixed/exact |",
        UNCASED_NAMES.join(" | ")
    );
    println!("|---|---|{}---:|---:|", "---:|".repeat(UNCASED_NAMES.len()));
    uncased_table(
        settings,
        (&TEXT_16, |q| TEXT_16.get(q).copied()),
        (&UNCASED_TEXT_16, |q| UNCASED_TEXT_16.get(q).copied()),
    );
    uncased_table(
        settings,
        (&TEXT_1000, |q| TEXT_1000.get(q).copied()),
        (&UNCASED_TEXT_1000, |q| UNCASED_TEXT_1000.get(q).copied()),
    );
}

/// One size of [`uncased`]: the exact and the uncased table of the same
/// keys, each with its lookup by name, as programs call it.
fn uncased_table(
    settings: &Settings,
    (exact, exact_get): (
        &'static Map<&'static str, u32>,
        impl Fn(&str) -> Option<u32> + Copy,
    ),
    (uncased, uncased_get): (
        &'static zuk::UncasedMap<&'static str, u32>,
        impl Fn(&str) -> Option<u32> + Copy,
    ),
) {
    let hash_key = uncased.key;
    let (hits, misses) = text_queries(exact);
    for (kind, queries) in [("hit", &hits), ("miss", &misses)] {
        let mixed = mixed_case(queries, 0xca5e ^ queries.len() as u64);
        let passes: Vec<Pass> = vec![
            Some(Box::new(|| run(queries, exact_get))),
            Some(Box::new(|| run(queries, uncased_get))),
            Some(Box::new(|| run(&mixed, uncased_get))),
            Some(Box::new(|| {
                run(queries, |q| {
                    let h = hash(q, hash_key);
                    Some(h.g ^ h.f1 ^ h.f2)
                })
            })),
            Some(Box::new(|| {
                run(queries, |q| {
                    let h = hash(&IgnoreAsciiCase(q.as_bytes()), hash_key);
                    Some(h.g ^ h.f1 ^ h.f2)
                })
            })),
        ];
        let sums: Vec<u32> = passes[..3].iter().flatten().map(|pass| pass()).collect();
        assert!(
            sums.windows(2).all(|w| w[0] == w[1]),
            "uncased {kind}: {sums:?}"
        );
        let ns = measure(settings, queries.len(), &UNCASED_NAMES, &passes);
        let cells: Vec<String> = ns.iter().map(|t| format!("{t:.1}")).collect();
        println!(
            "| {} `&str` | {kind} | {} | {:.2} | {:.2} |",
            exact.len(),
            cells.join(" | "),
            ns[1] / ns[0],
            ns[2] / ns[0],
        );
    }
}

fn main() {
    // `cargo test --benches` runs this without `--bench`; keep that quick.
    let args: Vec<String> = std::env::args()
        .skip(1)
        .filter(|a| a != "--bench")
        .collect();
    let quick = !std::env::args().any(|arg| arg == "--bench");
    let number =
        |i: usize, default: usize| args.get(i).and_then(|a| a.parse().ok()).unwrap_or(default);
    let (rounds, lookups) = if quick {
        (1, 1)
    } else {
        (number(0, 15), number(1, 1_000_000))
    };
    let settings = Settings {
        rounds,
        lookups,
        table: std::env::var("ZUK_BENCH_TABLE").ok(),
        contender: std::env::var("ZUK_BENCH_CONTENDER").ok(),
    };
    println!(
        "| table | queries | {} | zuk/std | zuk_ref/zuk |",
        NAMES.join(" | ")
    );
    println!("|---|---|{}---:|---:|", "---:|".repeat(NAMES.len()));
    texts(&settings, &TEXT_16, |q| TEXT_16.get(&*q).copied());
    texts(&settings, &TEXT_32, |q| TEXT_32.get(&*q).copied());
    texts(&settings, &TEXT_64, |q| TEXT_64.get(&*q).copied());
    texts(&settings, &TEXT_1000, |q| TEXT_1000.get(&*q).copied());
    texts(&settings, &TEXT_20000, |q| TEXT_20000.get(&*q).copied());
    texts(&settings, &TEXT_100000, |q| TEXT_100000.get(&*q).copied());
    let mut rng = keys::Rng::new(0x51);
    let (hits, misses) = scalar_queries(&U64_1000, || rng.next_u64());
    let wrap = |v: Vec<u64>| v.into_iter().map(Scalar).collect::<Vec<_>>();
    table(
        &settings,
        "1000 `u64`",
        &U64_1000,
        |q| U64_1000.get(&*q).copied(),
        &wrap(hits),
        &wrap(misses),
    );
    let (hits, misses) = scalar_queries(&CHAR_1000, || keys::draw_char(&mut rng));
    let wrap = |v: Vec<char>| v.into_iter().map(Scalar).collect::<Vec<_>>();
    table(
        &settings,
        "1000 `char`",
        &CHAR_1000,
        |q| CHAR_1000.get(&*q).copied(),
        &wrap(hits),
        &wrap(misses),
    );
    uncased(&settings);
}

/// `x % d` by two multiplications (Lemire, Kaser and Kurz), `m` being
/// `ceil(2^64 / d)`.
#[inline(always)]
fn fastmod(x: u32, m: u64, d: u32) -> usize {
    ((u128::from(m.wrapping_mul(u64::from(x))) * u128::from(d)) >> 64) as usize
}

/// A lookup whose remainders use [`fastmod`], with the multipliers computed
/// on every call, as they must be behind a reference: the method the
/// runtime's plain `%` is measured against.
#[inline(always)]
fn fastmod_get<K: KeyBorrow<Q>, Q: ZukHash + ?Sized>(m: &Map<K, u32>, q: &Q) -> Option<u32> {
    let n = m.entries.len() as u32;
    let d = m.disps.len() as u32;
    let mn = (u64::MAX / u64::from(n)).wrapping_add(1);
    let md = (u64::MAX / u64::from(d)).wrapping_add(1);
    let h = hash(q, m.key);
    let (d1, d2) = m.disps[fastmod(h.g, md, d)];
    let e = &m.entries[fastmod(displace(h.f1, h.f2, d1, d2), mn, n)];
    e.0.key_eq(q).then_some(e.1)
}

//! Lookups in `zuk::Map` against the maps a performance-minded user
//! compares it with (std's `HashMap`, hashbrown with foldhash, std's map
//! with FxHash), a `match`, a sorted slice, and the bound the key hash puts
//! on any lookup, measured for a machine that other work shares.
//!
//! Every round runs each contender once for about `LOOKUPS` lookups, in an
//! order rotated from round to round, so that no contender always comes
//! first (after another one has filled the caches with its own table) and
//! load that comes and goes slows all of them alike. Each contender keeps its
//! best round. Queries come in a shuffled order and each passes through
//! `black_box`, so no lookup can be hoisted, merged or skipped.
//!
//! `cargo bench --bench interleaved [-- ROUNDS [LOOKUPS]]` prints one
//! markdown table of nanoseconds per lookup; the defaults are 15 rounds of
//! 1 000 000 lookups.
//!
//! Contenders:
//! - `zuk`: the `static` table called by name, as programs use it;
//! - `zuk_ref`: the same table behind a reference the compiler cannot see
//!   through, laundered on every call, as in a function taking `&Map`;
//! - `std`: `HashMap` with its default hasher (SipHash-1-3), same entries;
//! - `foldhash`: `hashbrown::HashMap` with `foldhash::fast::RandomState`;
//! - `fxhash`: std's `HashMap` with `rustc_hash::FxBuildHasher`;
//! - `match`: a function of one `match` over the keys (`build.rs`);
//! - `sorted`: binary search in a sorted slice of the entries;
//! - `hash`: zuk's key hash alone (all three numbers), by name;
//! - `hash_read`: the hash, then one read of the entry zuk's lookup reads
//!   (its slot, computed ahead, plus the hash masked by a zero the compiler
//!   cannot see), so the read waits for the hash as a lookup's must;
//! - `bound`: `hash_read` and the comparison of the query with the key read:
//!   the least a lookup that hashes with zuk's hash can do, here exactly
//!   zuk's lookup without its displacement pair and its two remainders.

use std::collections::HashMap;
use std::hash::Hash;
use std::hint::black_box;
use std::time::Instant;

use rustc_hash::FxHashMap;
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

/// [`run`] for the bound contenders, which also take each query's slot and
/// a zero that the compiler cannot see.
#[inline(always)]
fn run_slots<Q: Copy>(
    queries: &[Q],
    slots: &[u32],
    lookup: impl Fn(Q, u32, u32) -> Option<u32>,
) -> u32 {
    let zero = black_box(0u32);
    let mut sum = 0u32;
    for (&query, &slot) in queries.iter().zip(slots) {
        if let Some(value) = lookup(black_box(query), slot, zero) {
            sum = sum.wrapping_add(value);
        }
    }
    sum
}

/// The entry a bound contender reads: `slot`, at an index that waits for
/// the query's hash.
#[inline(always)]
fn entry_after_hash<K, Q>(map: &Map<K, u32>, query: &Q, slot: u32, zero: u32) -> &'static (K, u32)
where
    Q: ZukHash + ?Sized,
{
    let h = hash(query, map.key);
    let entries: &'static [(K, u32)] = map.entries;
    &entries[(slot + (h.f2 & zero)) as usize]
}

/// The hash and one read that waits for it.
#[inline(always)]
fn hash_read<K, Q: ZukHash + ?Sized>(
    map: &Map<K, u32>,
    q: &Q,
    slot: u32,
    zero: u32,
) -> Option<u32> {
    Some(entry_after_hash(map, q, slot, zero).1)
}

/// The hash, one read that waits for it, and the comparison.
#[inline(always)]
fn bound<K, Q>(map: &Map<K, u32>, q: &Q, slot: u32, zero: u32) -> Option<u32>
where
    K: KeyBorrow<Q>,
    Q: ZukHash + ?Sized,
{
    let entry = entry_after_hash(map, q, slot, zero);
    entry.0.key_eq(q).then_some(entry.1)
}

/// A contender: one pass over its queries, returning the checksum.
type Pass<'a> = Option<Box<dyn Fn() -> u32 + 'a>>;

const NAMES: [&str; 10] = [
    "zuk",
    "zuk_ref",
    "std",
    "foldhash",
    "fxhash",
    "match",
    "sorted",
    "hash",
    "hash_read",
    "bound",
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

/// The lookups of one table that name it, so that the compiler folds its
/// sizes and hash key into them as it does in programs.
struct ByName<Z, M, H, R, B> {
    zuk: Z,
    matcher: Option<M>,
    hash: H,
    read: R,
    bound: B,
}

/// The `ByName` of the `static` `$table`, with `$matcher` its `match`.
macro_rules! by_name {
    ($table:ident: $query:ty) => {
        by_name!(@ $table: $query, None::<fn($query) -> Option<u32>>)
    };
    ($table:ident: $query:ty, $matcher:expr) => {
        by_name!(@ $table: $query, Some($matcher))
    };
    (@ $table:ident: $query:ty, $matcher:expr) => {
        ByName {
            zuk: |q: $query| $table.get(&*q).copied(),
            matcher: $matcher,
            hash: |q: $query| {
                let h = hash(&*q, $table.key);
                Some(h.g ^ h.f1 ^ h.f2)
            },
            read: |q: $query, slot, zero| hash_read(&$table, &*q, slot, zero),
            bound: |q: $query, slot, zero| bound(&$table, &*q, slot, zero),
        }
    };
}

/// Measures one table's hits and misses and prints their rows.
fn table<K, Q, Z, M, H, R, B>(
    settings: &Settings,
    label: &str,
    map: &'static Map<K, u32>,
    named: ByName<Z, M, H, R, B>,
    hits: &[Q],
    misses: &[Q],
) where
    K: Copy + Ord + Hash + std::borrow::Borrow<Q::Target> + KeyBorrow<Q::Target> + 'static,
    Q: Copy + std::ops::Deref + PartialEq<K>,
    Q::Target: ZukHash + Hash + Eq + Ord,
    Z: Fn(Q) -> Option<u32> + Copy,
    M: Fn(Q) -> Option<u32> + Copy,
    H: Fn(Q) -> Option<u32> + Copy,
    R: Fn(Q, u32, u32) -> Option<u32> + Copy,
    B: Fn(Q, u32, u32) -> Option<u32> + Copy,
{
    if settings
        .table
        .as_deref()
        .is_some_and(|only| !label.contains(only))
    {
        return;
    }
    let std_map: HashMap<K, u32> = map.iter().map(|(k, v)| (*k, *v)).collect();
    let foldhash: hashbrown::HashMap<K, u32, foldhash::fast::RandomState> =
        map.iter().map(|(k, v)| (*k, *v)).collect();
    let fxhash: FxHashMap<K, u32> = map.iter().map(|(k, v)| (*k, *v)).collect();
    let mut sorted: Vec<(K, u32)> = map.iter().map(|(k, v)| (*k, *v)).collect();
    sorted.sort_unstable();
    // The slot each query's lookup reads, computed ahead: the bound reads
    // the same entry as zuk and compares the same key.
    let slots_of = |queries: &[Q]| -> Vec<u32> {
        queries
            .iter()
            .map(|q| {
                let h = hash(&**q, map.key);
                let (d1, d2) = map.disps[h.g as usize % map.disps.len()];
                displace(h.f1, h.f2, d1, d2) % map.entries.len() as u32
            })
            .collect()
    };
    let ByName {
        zuk,
        matcher,
        hash,
        read,
        bound,
    } = named;
    for (kind, queries) in [("hit", hits), ("miss", misses)] {
        let slots = &slots_of(queries);
        let passes: Vec<Pass> = vec![
            Some(Box::new(|| run(queries, zuk))),
            Some(Box::new(|| {
                run(queries, |q| black_box(map).get(&*q).copied())
            })),
            Some(Box::new(|| run(queries, |q| std_map.get(&*q).copied()))),
            Some(Box::new(|| run(queries, |q| foldhash.get(&*q).copied()))),
            Some(Box::new(|| run(queries, |q| fxhash.get(&*q).copied()))),
            matcher.map(|m| -> Box<dyn Fn() -> u32> { Box::new(move || run(queries, m)) }),
            Some(Box::new(|| {
                run(queries, |q| {
                    sorted
                        .binary_search_by(|(k, _)| k.borrow().cmp(&*q))
                        .ok()
                        .map(|i| sorted[i].1)
                })
            })),
            Some(Box::new(|| run(queries, hash))),
            Some(Box::new(|| run_slots(queries, slots, read))),
            Some(Box::new(|| run_slots(queries, slots, bound))),
        ];
        // Every lookup contender, and the bound, must find what the others
        // find.
        let sums: Vec<u32> = [0, 1, 2, 3, 4, 5, 6, 9]
            .iter()
            .filter_map(|&i| passes[i].as_ref().map(|pass| pass()))
            .collect();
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
            "| {label} | {kind} | {} | {:+.1} | {:.2} |",
            cells.join(" | "),
            ns[0] - ns[9],
            ns[0] / ns[2],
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

fn texts<Z, M, H, R, B>(
    settings: &Settings,
    map: &'static Map<&'static str, u32>,
    named: ByName<Z, M, H, R, B>,
) where
    Z: Fn(Text) -> Option<u32> + Copy,
    M: Fn(Text) -> Option<u32> + Copy,
    H: Fn(Text) -> Option<u32> + Copy,
    R: Fn(Text, u32, u32) -> Option<u32> + Copy,
    B: Fn(Text, u32, u32) -> Option<u32> + Copy,
{
    let (hits, misses) = text_queries(map);
    let wrap = |v: Vec<&'static str>| v.into_iter().map(Text).collect::<Vec<_>>();
    let label = format!("{} `&str`", map.len());
    table(settings, &label, map, named, &wrap(hits), &wrap(misses));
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
        "| table | queries | {} | zuk−bound | zuk/std |",
        NAMES.join(" | ")
    );
    println!("|---|---|{}---:|---:|", "---:|".repeat(NAMES.len()));
    texts(
        &settings,
        &TEXT_16,
        by_name!(TEXT_16: Text, |q: Text| match_text_16(q.0)),
    );
    texts(
        &settings,
        &TEXT_32,
        by_name!(TEXT_32: Text, |q: Text| match_text_32(q.0)),
    );
    texts(
        &settings,
        &TEXT_64,
        by_name!(TEXT_64: Text, |q: Text| match_text_64(q.0)),
    );
    texts(
        &settings,
        &TEXT_1000,
        by_name!(TEXT_1000: Text, |q: Text| match_text_1000(q.0)),
    );
    texts(&settings, &TEXT_20000, by_name!(TEXT_20000: Text));
    texts(&settings, &TEXT_100000, by_name!(TEXT_100000: Text));
    let mut rng = keys::Rng::new(0x51);
    let (hits, misses) = scalar_queries(&U64_1000, || rng.next_u64());
    let wrap = |v: Vec<u64>| v.into_iter().map(Scalar).collect::<Vec<_>>();
    table(
        &settings,
        "1000 `u64`",
        &U64_1000,
        by_name!(U64_1000: Scalar<u64>, |q: Scalar<u64>| match_u64_1000(q.0)),
        &wrap(hits),
        &wrap(misses),
    );
    let (hits, misses) = scalar_queries(&CHAR_1000, || keys::draw_char(&mut rng));
    let wrap = |v: Vec<char>| v.into_iter().map(Scalar).collect::<Vec<_>>();
    table(
        &settings,
        "1000 `char`",
        &CHAR_1000,
        by_name!(CHAR_1000: Scalar<char>, |q: Scalar<char>| match_char_1000(q.0)),
        &wrap(hits),
        &wrap(misses),
    );
    uncased(&settings);
}

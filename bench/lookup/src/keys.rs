//! The benchmark's keys and queries: deterministic, identifier-like strings.
//!
//! Shared by the build script, which writes the keys into `zuk_map!`
//! invocations, and the benchmark, which derives its queries from them.

use std::collections::HashSet;

/// The table sizes measured.
pub const SIZES: [usize; 3] = [16, 1_000, 100_000];

/// SplitMix64: a fixed sequence, so every build measures the same keys.
pub struct Rng(u64);

impl Rng {
    /// A generator that starts from `seed`.
    pub fn new(seed: u64) -> Self {
        Rng(seed)
    }

    /// The next number of the sequence.
    pub fn next_u64(&mut self) -> u64 {
        self.0 = self.0.wrapping_add(0x9e37_79b9_7f4a_7c15);
        let mut z = self.0;
        z = (z ^ (z >> 30)).wrapping_mul(0xbf58_476d_1ce4_e5b9);
        z = (z ^ (z >> 27)).wrapping_mul(0x94d0_49bb_1331_11eb);
        z ^ (z >> 31)
    }

    /// A number below `bound`.
    pub fn below(&mut self, bound: usize) -> usize {
        (self.next_u64() % bound as u64) as usize
    }
}

/// A string of 4 to 24 characters from `[a-z0-9_]`, the shape of
/// identifiers, header names and keywords that such tables hold.
fn word(rng: &mut Rng) -> String {
    const ALPHABET: &[u8] = b"abcdefghijklmnopqrstuvwxyz0123456789_";
    let len = 4 + rng.below(21);
    (0..len)
        .map(|_| char::from(ALPHABET[rng.below(ALPHABET.len())]))
        .collect()
}

/// `count` distinct words drawn from `seed`, none of them in `exclude`.
pub fn words(count: usize, seed: u64, exclude: &HashSet<String>) -> Vec<String> {
    let mut rng = Rng::new(seed);
    let mut seen = HashSet::with_capacity(count);
    let mut out = Vec::with_capacity(count);
    while out.len() < count {
        let w = word(&mut rng);
        if !exclude.contains(&w) && seen.insert(w.clone()) {
            out.push(w);
        }
    }
    out
}

/// The keys of the table of `size` entries.
pub fn keys(size: usize) -> Vec<String> {
    words(size, size as u64, &HashSet::new())
}

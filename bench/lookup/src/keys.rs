//! The benchmark's keys and queries: deterministic, so every build measures
//! the same tables.
//!
//! Shared by the build script, which writes the keys into `zuk_map!`
//! invocations, and the benchmark, which derives its queries from them.

use std::collections::HashSet;

/// The sizes of the `&str` tables measured.
pub const TEXT_SIZES: [usize; 6] = [16, 32, 64, 1_000, 20_000, 100_000];

/// The size of the `u64` and the `char` table.
pub const SCALAR_SIZE: usize = 1_000;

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

/// A string of `len` characters from `[a-z0-9_]`, the shape of identifiers,
/// header names and keywords that such tables hold.
fn word_of(rng: &mut Rng, len: usize) -> String {
    const ALPHABET: &[u8] = b"abcdefghijklmnopqrstuvwxyz0123456789_";
    (0..len)
        .map(|_| char::from(ALPHABET[rng.below(ALPHABET.len())]))
        .collect()
}

/// The keys of the `&str` table of `size` entries: distinct words of 4 to 24
/// characters.
pub fn text_keys(size: usize) -> Vec<String> {
    let mut rng = Rng::new(size as u64);
    let mut seen = HashSet::with_capacity(size);
    let mut out = Vec::with_capacity(size);
    while out.len() < size {
        let len = 4 + rng.below(21);
        let w = word_of(&mut rng, len);
        if seen.insert(w.clone()) {
            out.push(w);
        }
    }
    out
}

/// For each of `keys`, a word of the same length that is not a key, so a
/// miss is never told apart by a length no key has.
pub fn text_misses(keys: &[String], seed: u64) -> Vec<String> {
    let exclude: HashSet<&str> = keys.iter().map(String::as_str).collect();
    let mut rng = Rng::new(seed);
    let mut seen = HashSet::with_capacity(keys.len());
    keys.iter()
        .map(|key| loop {
            let w = word_of(&mut rng, key.len());
            if !exclude.contains(w.as_str()) && seen.insert(w.clone()) {
                break w;
            }
        })
        .collect()
}

/// `count` distinct numbers from `draw`, none of them in `exclude`.
pub fn distinct<T: Copy + Eq + std::hash::Hash>(
    count: usize,
    exclude: &HashSet<T>,
    mut draw: impl FnMut() -> T,
) -> Vec<T> {
    let mut seen = HashSet::with_capacity(count);
    let mut out = Vec::with_capacity(count);
    while out.len() < count {
        let x = draw();
        if !exclude.contains(&x) && seen.insert(x) {
            out.push(x);
        }
    }
    out
}

/// The keys of the `u64` table: spread over the whole range.
pub fn u64_keys() -> Vec<u64> {
    let mut rng = Rng::new(0x64);
    distinct(SCALAR_SIZE, &HashSet::new(), || rng.next_u64())
}

/// A Unicode scalar value from the first planes, where text lives.
pub fn draw_char(rng: &mut Rng) -> char {
    loop {
        if let Some(c) = char::from_u32(rng.below(0x3_0000) as u32) {
            return c;
        }
    }
}

/// The keys of the `char` table.
pub fn char_keys() -> Vec<char> {
    let mut rng = Rng::new(0xc4a2);
    distinct(SCALAR_SIZE, &HashSet::new(), || draw_char(&mut rng))
}

//! The tables and query sets of the lookup benchmark (`benches/lookup.rs`).

pub mod keys;

include!(concat!(env!("OUT_DIR"), "/tables.rs"));

/// Query strings stored back to back in one buffer, as text read from a
/// file or a request would be.
pub struct Queries {
    buffer: &'static str,
    spans: Vec<(u32, u32)>,
}

impl Queries {
    /// The queries `picks` in that order, copied into one buffer.
    pub fn new<'a>(picks: impl IntoIterator<Item = &'a str>) -> Self {
        let mut buffer = String::new();
        let mut spans = Vec::new();
        for query in picks {
            spans.push((buffer.len() as u32, query.len() as u32));
            buffer.push_str(query);
        }
        Queries {
            buffer: Box::leak(buffer.into_boxed_str()),
            spans,
        }
    }

    /// The queries as slices of the buffer.
    pub fn to_vec(&self) -> Vec<&'static str> {
        let buffer: &'static str = self.buffer;
        self.spans
            .iter()
            .map(|&(start, len)| &buffer[start as usize..(start + len) as usize])
            .collect()
    }
}

/// Hit queries for the table of `size` keys: every key once in a shuffled
/// order, and at least 1 024 queries, so that a small table is not looked up
/// in one short pattern that the branch predictor learns.
pub fn hits(size: usize) -> Vec<&'static str> {
    let keys = keys::keys(size);
    let count = size.max(1_024);
    let mut rng = keys::Rng::new(0x5eed ^ size as u64);
    let mut order: Vec<usize> = (0..count).map(|i| i % size).collect();
    for i in (1..order.len()).rev() {
        order.swap(i, rng.below(i + 1));
    }
    Queries::new(order.iter().map(|&i| keys[i].as_str())).to_vec()
}

/// As many miss queries as [`hits`] gives, of the same shape, none a key.
pub fn misses(size: usize) -> Vec<&'static str> {
    let keys: std::collections::HashSet<String> = keys::keys(size).into_iter().collect();
    let words = keys::words(size.max(1_024), 0xdead ^ size as u64, &keys);
    Queries::new(words.iter().map(String::as_str)).to_vec()
}

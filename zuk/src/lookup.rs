//! The one lookup under every table type.
//!
//! A table is a hash key, one displacement pair per bucket, the entries, and
//! for the ordered forms an index from slot to entry position
//! ([`Table`]). A query meets the keys in one of two ways ([`KeyMatch`]):
//! exactly ([`Exact`]) or ignoring ASCII case ([`IgnoreCase`]). [`find`]
//! is the whole lookup for every combination: small tables compare the query
//! with their keys, the others hash it. The public types only say which of
//! these they are and turn the position it returns into what each method
//! answers.

use zuk_shared::{displace, hash, Hashes, IgnoreAsciiCase, ZukHash};

use crate::borrow::{bytes_eq, bytes_eq_by};
use crate::KeyBorrow;

/// Tables of at most this many entries are searched by comparing the query
/// with their keys, which finds the same entry as the hash (keys are
/// distinct) but costs less than it: the hash runs seven or more SipHash
/// rounds, while a small table's keys are a few cache lines, and a key of
/// another length is rejected by one comparison. The benchmark in
/// `bench/lookup` measures both sides of this bound.
const SCAN_UP_TO: usize = 16;

/// How a table's keys meet a query: how the query is hashed, and when a
/// stored key is the query.
pub(crate) trait KeyMatch<K, Q: ?Sized> {
    /// The query's hashes under `hash_key`, as the macro hashed the keys.
    fn hash(query: &Q, hash_key: u64) -> Hashes;

    /// Whether `stored` is the query.
    fn eq(stored: &K, query: &Q) -> bool;

    /// `false` only where [`eq`](KeyMatch::eq) is `false`, at a cost that
    /// does not depend on the answer: the scan's first pass, which runs over
    /// every key of a small table without a branch.
    fn may_eq(stored: &K, query: &Q) -> bool;
}

/// Keys that match only themselves: what the case-sensitive tables use.
pub(crate) enum Exact {}

impl<K: KeyBorrow<Q>, Q: ZukHash + ?Sized> KeyMatch<K, Q> for Exact {
    #[inline(always)]
    fn hash(query: &Q, hash_key: u64) -> Hashes {
        hash(query, hash_key)
    }

    #[inline(always)]
    fn eq(stored: &K, query: &Q) -> bool {
        stored.key_eq(query)
    }

    #[inline(always)]
    fn may_eq(stored: &K, query: &Q) -> bool {
        stored.key_may_eq(query)
    }
}

/// Text and byte-string keys that match whatever the ASCII case of either
/// side: the query is hashed with its letters folded, as the macro hashed the
/// keys, and compared with the answer of `eq_ignore_ascii_case`.
pub(crate) enum IgnoreCase {}

impl<K, Q> KeyMatch<K, Q> for IgnoreCase
where
    K: KeyBorrow<Q> + AsRef<[u8]>,
    Q: AsRef<[u8]> + ?Sized,
{
    #[inline(always)]
    fn hash(query: &Q, hash_key: u64) -> Hashes {
        hash(&IgnoreAsciiCase(query.as_ref()), hash_key)
    }

    #[inline(always)]
    fn eq(stored: &K, query: &Q) -> bool {
        eq_ignoring_case(stored.as_ref(), query.as_ref())
    }

    #[inline(always)]
    fn may_eq(stored: &K, query: &Q) -> bool {
        stored.as_ref().len() == query.as_ref().len()
    }
}

/// Whether a stored key is the query, ignoring ASCII case: what
/// `eq_ignore_ascii_case` answers, eight bytes at a time.
///
/// A query mostly comes in the case the key is written in, so the exact
/// comparison runs first, at the cost of an exact table's; only when it
/// fails are the letters' case bits masked out. Those masks come from the
/// query, whose bytes are at hand before the stored key's arrive from the
/// table.
#[inline(always)]
pub(crate) fn eq_ignoring_case(stored: &[u8], query: &[u8]) -> bool {
    bytes_eq(query, stored) || bytes_eq_by(query, stored, IgnoreAsciiCase::word_difference)
}

/// The fields of a table, whichever type holds them.
pub(crate) struct Table<'t, K: 'static, V: 'static> {
    /// The hash key the table was built under.
    pub(crate) key: u64,
    /// One displacement pair per bucket.
    pub(crate) disps: &'t [(u32, u32)],
    /// For the ordered forms, the position in `entries` of each slot's entry;
    /// `None` where `entries` stand in slot order.
    pub(crate) idxs: Option<&'t [usize]>,
    pub(crate) entries: &'static [(K, V)],
}

/// The position in `table.entries` of the entry whose key `M` finds equal
/// to `query`, with that entry.
#[inline(always)]
pub(crate) fn find<M, K, V, Q>(
    table: Table<'_, K, V>,
    query: &Q,
) -> Option<(usize, &'static K, &'static V)>
where
    M: KeyMatch<K, Q>,
    Q: ?Sized,
{
    let entries = table.entries;
    // A table without buckets finds nothing, as the hash path would.
    if scans(entries.len()) && !table.disps.is_empty() {
        let position = scan::<M, K, V, Q>(entries, query)?;
        let (stored, value) = &entries[position];
        return Some((position, stored, value));
    }
    let slots = table.idxs.map_or(entries.len(), <[usize]>::len);
    let slot = slot_of::<M, K, Q>(table.key, table.disps, slots, query)?;
    let position = match table.idxs {
        None => slot,
        Some(idxs) => *idxs.get(slot)?,
    };
    let (stored, value) = entries.get(position)?;
    M::eq(stored, query).then_some((position, stored, value))
}

/// The slot in which `query` stands if the table holds it, or `None` for a
/// table without slots or buckets (which the macro never writes with
/// entries, but the fields are public).
///
/// Both remainders are 32-bit, as the tables are built. They are plain `%`:
/// on a `static` table named in its own crate the divisors are constants,
/// and the compiler turns each remainder into multiplications; through a
/// reference it is one 32-bit division each, which measures faster than the
/// multiplication method (Lemire, Kaser and Kurz) once that method's two
/// 64-bit divisions for its multipliers are paid on every call
/// (`bench/lookup`).
#[inline(always)]
fn slot_of<M, K, Q>(hash_key: u64, disps: &[(u32, u32)], slots: usize, query: &Q) -> Option<usize>
where
    M: KeyMatch<K, Q>,
    Q: ?Sized,
{
    let slots = u32::try_from(slots).ok().filter(|&n| n != 0)?;
    let buckets = u32::try_from(disps.len()).ok().filter(|&n| n != 0)?;
    let hashes = M::hash(query, hash_key);
    let (d1, d2) = *disps.get((hashes.g % buckets) as usize)?;
    Some((displace(hashes.f1, hashes.f2, d1, d2) % slots) as usize)
}

/// The position of the key equal to `query` among `entries`, compared one
/// by one.
///
/// A first pass asks every key [`may_eq`](KeyMatch::may_eq) (for texts:
/// whether the lengths are equal) without a branch and keeps the answers as
/// bits; only those keys are then compared. A hit and a miss so cost the
/// same: the first pass always runs to the end, and a miss of a length some
/// key has compares as many keys as a hit of that length.
#[inline(always)]
fn scan<M, K, V, Q>(entries: &[(K, V)], query: &Q) -> Option<usize>
where
    M: KeyMatch<K, Q>,
    Q: ?Sized,
{
    for (chunk, group) in entries.chunks(64).enumerate() {
        let mut candidates = 0u64;
        for (i, (stored, _)) in group.iter().enumerate() {
            candidates |= u64::from(M::may_eq(stored, query)) << i;
        }
        while candidates != 0 {
            let i = candidates.trailing_zeros() as usize;
            if M::eq(&group[i].0, query) {
                return Some(chunk * 64 + i);
            }
            candidates &= candidates - 1;
        }
    }
    None
}

/// Whether a table of `len` entries is scanned rather than hashed.
#[cfg(not(test))]
#[inline(always)]
fn scans(len: usize) -> bool {
    len <= SCAN_UP_TO
}

#[cfg(test)]
pub(crate) use forced::{scans, with_path, Path};

/// The runtime's own tests look every table up both ways, whatever its
/// size: a path chosen per thread overrides the size bound.
#[cfg(test)]
mod forced {
    extern crate std;

    use core::cell::Cell;

    /// Which way lookups on this thread go.
    #[derive(Clone, Copy, Debug, PartialEq, Eq)]
    pub(crate) enum Path {
        /// By the table's size, as outside the tests.
        BySize,
        /// Always the scan.
        Scan,
        /// Always the hash.
        Hash,
    }

    std::thread_local! {
        static PATH: Cell<Path> = const { Cell::new(Path::BySize) };
    }

    /// Runs `f` with this thread's lookups going `path`.
    pub(crate) fn with_path<T>(path: Path, f: impl FnOnce() -> T) -> T {
        let before = PATH.with(|p| p.replace(path));
        let result = f();
        PATH.with(|p| p.set(before));
        result
    }

    pub(crate) fn scans(len: usize) -> bool {
        match PATH.with(Cell::get) {
            Path::BySize => len <= super::SCAN_UP_TO,
            Path::Scan => true,
            Path::Hash => false,
        }
    }
}

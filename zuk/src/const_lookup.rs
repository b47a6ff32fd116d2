//! Lookups as `const fn`s, one set per key kind.
//!
//! Trait methods cannot be called in `const` context on stable Rust, so the
//! generic lookups cannot serve there; these are inherent methods on each
//! table type for each key type the macros produce. They hash with
//! `zuk_shared`'s `const` hashes, which give the numbers the runtime hash
//! gives (the shared tests pin both to the same vectors), take the
//! remainders by plain division and compare bytes one at a time: at compile
//! time nothing else matters. Called at run time they give the same answers
//! as the generic lookups, only slower.

use zuk_shared::{
    displace, hash_bytes_const, hash_ignore_ascii_case_const, hash_integer_const, Hashes,
};

use crate::{
    Map, OrderedMap, OrderedSet, Set, UncasedMap, UncasedOrderedMap, UncasedOrderedSet, UncasedSet,
};

/// The slot in which a key with these `hashes` stands if the table holds
/// it; `None` where the generic lookup finds no slot either.
const fn slot_of_const(disps: &[(u32, u32)], slots: usize, hashes: Hashes) -> Option<usize> {
    let buckets = disps.len();
    if buckets == 0 || slots == 0 || buckets > u32::MAX as usize || slots > u32::MAX as usize {
        return None;
    }
    let (d1, d2) = disps[(hashes.g % buckets as u32) as usize];
    Some((displace(hashes.f1, hashes.f2, d1, d2) % slots as u32) as usize)
}

/// Byte-string equality for `const` context.
const fn bytes_eq_const(a: &[u8], b: &[u8]) -> bool {
    if a.len() != b.len() {
        return false;
    }
    let mut i = 0;
    while i < a.len() {
        if a[i] != b[i] {
            return false;
        }
        i += 1;
    }
    true
}

/// Byte-string equality but for ASCII case, for `const` context.
const fn eq_ignore_ascii_case_const(a: &[u8], b: &[u8]) -> bool {
    if a.len() != b.len() {
        return false;
    }
    let mut i = 0;
    while i < a.len() {
        if !a[i].eq_ignore_ascii_case(&b[i]) {
            return false;
        }
        i += 1;
    }
    true
}

/// Defines the `const` lookups of all four table types for one stored key
/// type `$key`, queried by `$query`: `$hash` is the query's `Hashes` under
/// `$hash_key`, `$eq` whether the stored key `$stored` (a `&$key`) is it.
macro_rules! const_lookups {
    (tables: $map:ident, $set:ident, $ordered_map:ident, $ordered_set:ident; $(
        [$($generic:tt)*] $key:ty => $query:ty,
        |$q:ident, $hash_key:ident| $hash:expr,
        |$stored:ident| $eq:expr;
    )*) => {$(
        impl<V: 'static, $($generic)*> $map<$key, V> {
            /// The slot of `key`'s entry, if the map has one.
            #[inline]
            const fn slot_const(&self, $q: $query) -> Option<usize> {
                let $hash_key = self.key;
                let entries: &'static [($key, V)] = self.entries;
                match slot_of_const(self.disps, entries.len(), $hash) {
                    Some(slot) => {
                        let $stored = &entries[slot].0;
                        if $eq { Some(slot) } else { None }
                    }
                    None => None,
                }
            }

            #[doc = concat!("[`get`](", stringify!($map), "::get) as a `const fn`; see")]
            /// [Lookups in `const` context](crate#lookups-in-const-context).
            #[inline]
            pub const fn get_const(&self, key: $query) -> Option<&'static V> {
                let entries: &'static [($key, V)] = self.entries;
                match self.slot_const(key) {
                    Some(slot) => Some(&entries[slot].1),
                    None => None,
                }
            }

            #[doc = concat!("[`get_key_value`](", stringify!($map), "::get_key_value) as a `const fn`.")]
            #[inline]
            pub const fn get_key_value_const(&self, key: $query) -> Option<(&'static $key, &'static V)> {
                let entries: &'static [($key, V)] = self.entries;
                match self.slot_const(key) {
                    Some(slot) => Some((&entries[slot].0, &entries[slot].1)),
                    None => None,
                }
            }

            #[doc = concat!("[`contains_key`](", stringify!($map), "::contains_key) as a `const fn`.")]
            #[inline]
            pub const fn contains_key_const(&self, key: $query) -> bool {
                self.slot_const(key).is_some()
            }
        }

        impl<$($generic)*> $set<$key> {
            #[doc = concat!("[`get`](", stringify!($set), "::get) as a `const fn`.")]
            #[inline]
            pub const fn get_const(&self, key: $query) -> Option<&'static $key> {
                match self.map.get_key_value_const(key) {
                    Some((stored, _)) => Some(stored),
                    None => None,
                }
            }

            #[doc = concat!("[`contains`](", stringify!($set), "::contains) as a `const fn`; see")]
            /// [Lookups in `const` context](crate#lookups-in-const-context).
            #[inline]
            pub const fn contains_const(&self, key: $query) -> bool {
                self.map.contains_key_const(key)
            }
        }

        impl<V: 'static, $($generic)*> $ordered_map<$key, V> {
            #[doc = concat!("[`get_index_of`](", stringify!($ordered_map), "::get_index_of) as a `const fn`.")]
            #[inline]
            pub const fn get_index_of_const(&self, $q: $query) -> Option<usize> {
                let $hash_key = self.key;
                let entries: &'static [($key, V)] = self.entries;
                let idxs = self.idxs;
                let position = match slot_of_const(self.disps, idxs.len(), $hash) {
                    Some(slot) => idxs[slot],
                    None => return None,
                };
                if position >= entries.len() {
                    return None;
                }
                let $stored = &entries[position].0;
                if $eq { Some(position) } else { None }
            }

            #[doc = concat!("[`get`](", stringify!($ordered_map), "::get) as a `const fn`.")]
            #[inline]
            pub const fn get_const(&self, key: $query) -> Option<&'static V> {
                match self.get_key_value_const(key) {
                    Some((_, value)) => Some(value),
                    None => None,
                }
            }

            #[doc = concat!("[`get_key_value`](", stringify!($ordered_map), "::get_key_value) as a `const fn`.")]
            #[inline]
            pub const fn get_key_value_const(&self, key: $query) -> Option<(&'static $key, &'static V)> {
                match self.get_index_of_const(key) {
                    Some(position) => self.get_index(position),
                    None => None,
                }
            }

            #[doc = concat!("[`contains_key`](", stringify!($ordered_map), "::contains_key) as a `const fn`.")]
            #[inline]
            pub const fn contains_key_const(&self, key: $query) -> bool {
                self.get_index_of_const(key).is_some()
            }
        }

        impl<$($generic)*> $ordered_set<$key> {
            #[doc = concat!("[`get`](", stringify!($ordered_set), "::get) as a `const fn`.")]
            #[inline]
            pub const fn get_const(&self, key: $query) -> Option<&'static $key> {
                match self.map.get_key_value_const(key) {
                    Some((stored, _)) => Some(stored),
                    None => None,
                }
            }

            #[doc = concat!("[`get_index_of`](", stringify!($ordered_set), "::get_index_of) as a `const fn`.")]
            #[inline]
            pub const fn get_index_of_const(&self, key: $query) -> Option<usize> {
                self.map.get_index_of_const(key)
            }

            #[doc = concat!("[`contains`](", stringify!($ordered_set), "::contains) as a `const fn`.")]
            #[inline]
            pub const fn contains_const(&self, key: $query) -> bool {
                self.map.get_index_of_const(key).is_some()
            }
        }
    )*};
}

const_lookups! {
    tables: Map, Set, OrderedMap, OrderedSet;
    [] &'static str => &str,
        |q, k| hash_bytes_const(q.as_bytes(), k),
        |stored| bytes_eq_const(stored.as_bytes(), q.as_bytes());
    [] &'static [u8] => &[u8],
        |q, k| hash_bytes_const(q, k),
        |stored| bytes_eq_const(stored, q);
    [const N: usize] &'static [u8; N] => &[u8],
        |q, k| hash_bytes_const(q, k),
        |stored| bytes_eq_const(stored.as_slice(), q);
    [const N: usize] [u8; N] => &[u8],
        |q, k| hash_bytes_const(q, k),
        |stored| bytes_eq_const(stored.as_slice(), q);
    [] char => &char,
        |q, k| hash_integer_const(*q as u128, 4, k),
        |stored| *stored == *q;
    [] bool => &bool,
        |q, k| hash_integer_const(*q as u128, 1, k),
        |stored| *stored == *q;
}

/// Integers hash their little-endian bytes; pointer-sized ones at 64 bits,
/// as the tables are built. `$unsigned` is the unsigned type of that width.
macro_rules! const_integer_lookups {
    ($($ty:ty => $unsigned:ty),* $(,)?) => {
        const_lookups! {
            tables: Map, Set, OrderedMap, OrderedSet;
            $(
            [] $ty => &$ty,
                |q, k| hash_integer_const(
                    *q as $unsigned as u128,
                    core::mem::size_of::<$unsigned>() as u64,
                    k,
                ),
                |stored| *stored == *q;
        )*}
    };
}

const_integer_lookups!(
    u8 => u8, u16 => u16, u32 => u32, u64 => u64, u128 => u128, usize => u64,
    i8 => u8, i16 => u16, i32 => u32, i64 => u64, i128 => u128, isize => u64,
);

// The tables whose keys ignore ASCII case: the query is hashed folded, as
// the keys were, and compared ignoring case.
const_lookups! {
    tables: UncasedMap, UncasedSet, UncasedOrderedMap, UncasedOrderedSet;
    [] &'static str => &str,
        |q, k| hash_ignore_ascii_case_const(q.as_bytes(), k),
        |stored| eq_ignore_ascii_case_const(stored.as_bytes(), q.as_bytes());
    [] &'static [u8] => &[u8],
        |q, k| hash_ignore_ascii_case_const(q, k),
        |stored| eq_ignore_ascii_case_const(stored, q);
    [const N: usize] &'static [u8; N] => &[u8],
        |q, k| hash_ignore_ascii_case_const(q, k),
        |stored| eq_ignore_ascii_case_const(stored.as_slice(), q);
    [const N: usize] [u8; N] => &[u8],
        |q, k| hash_ignore_ascii_case_const(q, k),
        |stored| eq_ignore_ascii_case_const(stored.as_slice(), q);
}

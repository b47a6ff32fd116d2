//! The key hash shared by zuk's table generator and its runtime lookups.
//!
//! A key is hashed with SipHash-1-3 (128-bit output) under the SipHash key
//! `(0, hash_key)`, over its *hash input*: the UTF-8 bytes of a text, the
//! bytes of a byte string, or the little-endian bytes of a number. The two
//! output words are cut into [`Hashes`]: `g` picks the key's bucket, and `f1`
//! and `f2` feed [`displace`], which picks its slot.
//!
//! The table generator computes exactly the same numbers at compile time, so
//! every byte and width here is fixed: changing any of them breaks every table
//! already built.
//!
//! ```
//! use zuk_shared::{displace, hash, Hashes};
//!
//! let h = hash("a", 0);
//! assert_eq!(h, Hashes { g: 0x3710_b5e8, f1: 0x72fb_f647, f2: 0x5537_0408 });
//! assert_eq!(displace(h.f1, h.f2, 1, 1), 0xc832_fa50);
//! ```
#![no_std]
#![warn(missing_docs)]

#[cfg(feature = "alloc")]
extern crate alloc;

mod ascii_case;

pub use ascii_case::IgnoreAsciiCase;

/// The three numbers of a key under one hash key.
///
/// ```
/// let h = zuk_shared::hash(&97u32, 0);
/// assert_eq!((h.g, h.f1, h.f2), (0x8f4b_f6d6, 0x1172_bf04, 0x1569_bd8b));
/// ```
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct Hashes {
    /// Bucket selector: the upper half of the first output word.
    pub g: u32,
    /// Multiplied by the first number of a displacement pair: the lower half
    /// of the first output word.
    pub f1: u32,
    /// Added unchanged: the lower half of the second output word.
    pub f2: u32,
}

impl Hashes {
    #[inline]
    const fn from_output((h1, h2): (u64, u64)) -> Self {
        Hashes {
            g: (h1 >> 32) as u32,
            f1: h1 as u32,
            f2: h2 as u32,
        }
    }
}

#[derive(Clone, Copy)]
struct State {
    v0: u64,
    v1: u64,
    v2: u64,
    v3: u64,
}

impl State {
    #[inline(always)]
    const fn new(k0: u64, k1: u64) -> Self {
        // 0xee in v1 selects the 128-bit output variant.
        State {
            v0: k0 ^ 0x736f_6d65_7073_6575,
            v1: k1 ^ 0x646f_7261_6e64_6f6d ^ 0xee,
            v2: k0 ^ 0x6c79_6765_6e65_7261,
            v3: k1 ^ 0x7465_6462_7974_6573,
        }
    }

    // The steps take and give the state by value, so that they serve the
    // `const` hashes as well; compiled, they are the same in-place updates.
    #[inline(always)]
    const fn round(mut self) -> Self {
        self.v0 = self.v0.wrapping_add(self.v1);
        self.v1 = self.v1.rotate_left(13) ^ self.v0;
        self.v0 = self.v0.rotate_left(32);
        self.v2 = self.v2.wrapping_add(self.v3);
        self.v3 = self.v3.rotate_left(16) ^ self.v2;
        self.v0 = self.v0.wrapping_add(self.v3);
        self.v3 = self.v3.rotate_left(21) ^ self.v0;
        self.v2 = self.v2.wrapping_add(self.v1);
        self.v1 = self.v1.rotate_left(17) ^ self.v2;
        self.v2 = self.v2.rotate_left(32);
        self
    }

    #[inline(always)]
    const fn compress(mut self, m: u64) -> Self {
        self.v3 ^= m;
        self = self.round();
        self.v0 ^= m;
        self
    }

    /// Absorbs every whole word of `bytes` and returns the 0..=7 bytes left.
    #[inline(always)]
    fn compress_words<'a>(&mut self, bytes: &'a [u8]) -> &'a [u8] {
        let mut words = bytes.chunks_exact(8);
        for word in &mut words {
            *self = self.compress(u64::from_le_bytes(word.try_into().unwrap()));
        }
        words.remainder()
    }

    /// `tail` holds the bytes after the last whole word; only the low byte of
    /// the length enters the final block.
    #[inline(always)]
    const fn finish(self, tail: u64, length: u64) -> (u64, u64) {
        let b = tail | (length << 56);
        let mut state = self.compress(b);
        state.v2 ^= 0xee;
        state = state.round().round().round();
        let h1 = state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
        state.v1 ^= 0xdd;
        state = state.round().round().round();
        let h2 = state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
        (h1, h2)
    }
}

/// The 0..=7 bytes of `bytes` as a little-endian number, without a byte loop:
/// two overlapping 4-byte loads for 4..=7 bytes, three single bytes for 1..=3.
#[inline(always)]
fn load_partial(bytes: &[u8]) -> u64 {
    load_partial_by(bytes, |word| word)
}

/// [`load_partial`] with `each_word` applied to each load before the loads
/// are put together, which for a map of each byte on its own is the same as
/// applying it to the result.
#[inline(always)]
fn load_partial_by(bytes: &[u8], each_word: impl Fn(u64) -> u64) -> u64 {
    let n = bytes.len();
    debug_assert!(n < 8);
    let u32_at = |i: usize| {
        each_word(u64::from(u32::from_le_bytes(
            bytes[i..i + 4].try_into().unwrap(),
        )))
    };
    let byte_at = |i: usize| each_word(u64::from(bytes[i]));
    if n >= 4 {
        u32_at(0) | (u32_at(n - 4) << (8 * (n - 4)))
    } else if n > 0 {
        byte_at(0) | (byte_at(n / 2) << (8 * (n / 2))) | (byte_at(n - 1) << (8 * (n - 1)))
    } else {
        0
    }
}

/// The one-shot hash of a contiguous hash input, the path of every text and
/// byte-string lookup.
#[inline(always)]
fn hash_bytes(bytes: &[u8], hash_key: u64) -> Hashes {
    hash_words(bytes, hash_key, |word| word)
}

/// The one-shot hash of `bytes` with `each_word` applied to every 8-byte
/// word as it enters the hash: the identity for [`hash_bytes`], the ASCII
/// fold for [`IgnoreAsciiCase`]. `each_word` must map each byte on its own
/// and keep a zero byte zero, so that it can be applied to the loads the
/// tail is made of (the same loads a lookup's key comparison makes, which
/// lets the compiler share the work) and padding stays padding.
///
/// Lookups meet keys of every length in no particular order, so the branches
/// here are the few that the length itself forces. From 8 bytes on, the
/// 0..=7 bytes after the last whole word are the top of the input's last
/// 8 bytes, taken with one load and one shift; only shorter inputs need
/// [`load_partial`].
#[inline(always)]
fn hash_words(bytes: &[u8], hash_key: u64, each_word: impl Fn(u64) -> u64) -> Hashes {
    let n = bytes.len();
    let mut state = State::new(0, hash_key);
    let tail = if n >= 8 {
        let mut words = bytes.chunks_exact(8);
        for word in &mut words {
            state = state.compress(each_word(u64::from_le_bytes(word.try_into().unwrap())));
        }
        let last = each_word(u64::from_le_bytes(bytes[n - 8..].try_into().unwrap()));
        // A shift by `64 - 8 * (n % 8)`, split so that no tail (a shift by
        // 64) gives 0 instead of overflowing.
        (last >> 1) >> (63 - 8 * (n % 8))
    } else {
        load_partial_by(bytes, &each_word)
    };
    Hashes::from_output(state.finish(tail, n as u64))
}

/// [`hash`] of a hash input held in one byte slice, as a `const fn`: the
/// hash of a text or byte-string key in `const` context.
///
/// ```
/// const H: zuk_shared::Hashes = zuk_shared::hash_bytes_const(b"a", 0);
/// assert_eq!(H, zuk_shared::hash("a", 0));
/// ```
pub const fn hash_bytes_const(bytes: &[u8], hash_key: u64) -> Hashes {
    hash_bytes_const_folded(bytes, hash_key, false)
}

/// [`hash_bytes_const`] of `bytes`, or, when `fold` is set, of their ASCII
/// lowercase (the input of [`IgnoreAsciiCase`]).
const fn hash_bytes_const_folded(bytes: &[u8], hash_key: u64, fold: bool) -> Hashes {
    let n = bytes.len();
    let mut state = State::new(0, hash_key);
    let mut i = 0;
    while i + 8 <= n {
        let b = bytes;
        let word = [
            b[i],
            b[i + 1],
            b[i + 2],
            b[i + 3],
            b[i + 4],
            b[i + 5],
            b[i + 6],
            b[i + 7],
        ];
        let word = u64::from_le_bytes(word);
        state = state.compress(if fold {
            ascii_case::lowercase_word(word)
        } else {
            word
        });
        i += 8;
    }
    let mut tail = 0;
    while i < n {
        tail |= (bytes[i] as u64) << (8 * (i % 8));
        i += 1;
    }
    if fold {
        tail = ascii_case::lowercase_word(tail);
    }
    Hashes::from_output(state.finish(tail, n as u64))
}

/// [`hash`] of [`IgnoreAsciiCase`]`(bytes)`, as a `const fn`: the hash of a
/// query to a table that ignores ASCII case, in `const` context.
///
/// ```
/// use zuk_shared::{hash, hash_ignore_ascii_case_const, IgnoreAsciiCase};
///
/// const H: zuk_shared::Hashes = hash_ignore_ascii_case_const(b"Content-Type", 3);
/// assert_eq!(H, hash("content-type", 3));
/// assert_eq!(H, hash(&IgnoreAsciiCase(b"CONTENT-TYPE"), 3));
/// ```
pub const fn hash_ignore_ascii_case_const(bytes: &[u8], hash_key: u64) -> Hashes {
    hash_bytes_const_folded(bytes, hash_key, true)
}

/// [`hash`] of a number whose hash input is its `width` little-endian bytes
/// (1, 2, 4, 8 or 16), given zero-extended in `bits`, as a `const fn`. The
/// SipHash words come from the value itself rather than from memory, so
/// the lookups of every integer, `char` and `bool` key run this too.
///
/// ```
/// use zuk_shared::{hash, hash_integer_const};
///
/// const H: zuk_shared::Hashes = hash_integer_const(-1i16 as u16 as u128, 2, 9);
/// assert_eq!(H, hash(&-1i16, 9));
/// assert_eq!(hash_integer_const('a' as u128, 4, 0), hash(&'a', 0));
/// ```
#[inline(always)]
pub const fn hash_integer_const(bits: u128, width: u64, hash_key: u64) -> Hashes {
    let mut state = State::new(0, hash_key);
    let mut tail = bits as u64;
    if width >= 8 {
        state = state.compress(tail);
        tail = 0;
    }
    if width == 16 {
        state = state.compress((bits >> 64) as u64);
    }
    Hashes::from_output(state.finish(tail, width))
}

/// Streaming SipHash-1-3 with 128-bit output under the key `(0, hash_key)`.
///
/// Bytes may arrive in any number of pieces; only their concatenation counts.
/// Whole words are read where they lie; only the up to 7 bytes of an
/// unfinished word are kept.
///
/// ```
/// use zuk_shared::SipHasher13;
///
/// let mut hasher = SipHasher13::new(0);
/// hasher.write(b"abcd");
/// hasher.write(b"efgh");
/// assert_eq!(hasher.finish128(), (0xdc89_567d_86f9_a2c5, 0xef98_55ef_7188_184f));
/// ```
#[derive(Clone, Copy)]
pub struct SipHasher13 {
    state: State,
    /// Pending bytes of the unfinished word, little-endian.
    tail: u64,
    /// All bytes written so far.
    length: u64,
}

impl SipHasher13 {
    /// A hasher for the hash key `hash_key`, with no input yet.
    ///
    /// ```
    /// let empty = zuk_shared::SipHasher13::new(0).finish128();
    /// assert_eq!(empty.0 >> 32, 0x2134_935d);
    /// ```
    #[inline]
    pub const fn new(hash_key: u64) -> Self {
        SipHasher13 {
            state: State::new(0, hash_key),
            tail: 0,
            length: 0,
        }
    }

    /// Appends `bytes` to the input.
    ///
    /// ```
    /// let mut hasher = zuk_shared::SipHasher13::new(1);
    /// hasher.write(b"a");
    /// assert_eq!(hasher.finish128(), (0x528c_8278_64c3_96bb, 0x2bd1_b0e3_1b20_c603));
    /// ```
    #[inline]
    pub fn write(&mut self, mut bytes: &[u8]) {
        let pending = (self.length % 8) as usize;
        self.length = self.length.wrapping_add(bytes.len() as u64);
        if pending != 0 {
            let take = bytes.len().min(8 - pending);
            self.tail |= load_partial(&bytes[..take]) << (8 * pending);
            if pending + take < 8 {
                return;
            }
            self.state = self.state.compress(self.tail);
            bytes = &bytes[take..];
        }
        let rest = self.state.compress_words(bytes);
        self.tail = load_partial(rest);
    }

    /// The two output words `(h1, h2)` of the input so far. The hasher is
    /// left unchanged and may take more input.
    ///
    /// ```
    /// let mut hasher = zuk_shared::SipHasher13::new(0);
    /// hasher.write(b"a");
    /// assert_eq!(hasher.finish128(), (0x3710_b5e8_72fb_f647, 0x5fcd_71c2_5537_0408));
    /// ```
    #[inline]
    pub fn finish128(&self) -> (u64, u64) {
        self.state.finish(self.tail, self.length)
    }
}

/// Values that have a hash input.
///
/// [`zuk_hash`](ZukHash::zuk_hash) appends the value's hash input to a
/// hasher. Implementations whose input is one contiguous slice also override
/// [`zuk_hash_with`](ZukHash::zuk_hash_with), which [`hash`] calls, so that
/// they skip the streaming hasher.
///
/// ```
/// use zuk_shared::{hash, SipHasher13, ZukHash};
///
/// // A composite key: its input is its parts' inputs, concatenated.
/// struct Tagged(u8, &'static str);
/// impl ZukHash for Tagged {
///     fn zuk_hash(&self, hasher: &mut SipHasher13) {
///         self.0.zuk_hash(hasher);
///         self.1.zuk_hash(hasher);
///     }
/// }
/// assert_eq!(hash(&Tagged(b'x', "yz"), 7), hash("xyz", 7));
/// ```
pub trait ZukHash {
    /// Appends this value's hash input to `hasher`.
    ///
    /// ```
    /// use zuk_shared::{SipHasher13, ZukHash};
    ///
    /// let mut a = SipHasher13::new(0);
    /// 'a'.zuk_hash(&mut a);
    /// let mut b = SipHasher13::new(0);
    /// b.write(&[0x61, 0, 0, 0]);
    /// assert_eq!(a.finish128(), b.finish128());
    /// ```
    fn zuk_hash(&self, hasher: &mut SipHasher13);

    /// The [`Hashes`] of this value under `hash_key`; the same as [`hash`].
    ///
    /// ```
    /// use zuk_shared::ZukHash;
    ///
    /// assert_eq!(true.zuk_hash_with(5), 1u8.zuk_hash_with(5));
    /// ```
    #[inline]
    fn zuk_hash_with(&self, hash_key: u64) -> Hashes {
        let mut hasher = SipHasher13::new(hash_key);
        self.zuk_hash(&mut hasher);
        Hashes::from_output(hasher.finish128())
    }
}

/// The [`Hashes`] of `value` under `hash_key`.
///
/// ```
/// use zuk_shared::hash;
///
/// // No type tag and no length prefix: equal bytes, equal hashes.
/// assert_eq!(hash("a", 3), hash(b"a", 3));
/// assert_eq!(hash(&-1i32, 3), hash(&u32::MAX, 3));
/// assert_ne!(hash(&1u16, 3), hash(&1u8, 3));
/// ```
#[inline(always)]
pub fn hash<T: ZukHash + ?Sized>(value: &T, hash_key: u64) -> Hashes {
    value.zuk_hash_with(hash_key)
}

/// The slot formula before the remainder: `d2 + f1 * d1 + f2`, wrapping
/// modulo 2^32.
///
/// ```
/// assert_eq!(zuk_shared::displace(0xffff_ffff, 0, 2, 0), 0xffff_fffe);
/// ```
#[inline]
pub const fn displace(f1: u32, f2: u32, d1: u32, d2: u32) -> u32 {
    d2.wrapping_add(f1.wrapping_mul(d1)).wrapping_add(f2)
}

// Contiguous inputs take the one-shot path.
macro_rules! impl_bytes {
    ($([$($generics:tt)*] $ty:ty => |$v:ident| $bytes:expr),* $(,)?) => {$(
        impl<$($generics)*> ZukHash for $ty {
            #[inline]
            fn zuk_hash(&self, hasher: &mut SipHasher13) {
                let $v = self;
                hasher.write($bytes);
            }
            #[inline(always)]
            fn zuk_hash_with(&self, hash_key: u64) -> Hashes {
                let $v = self;
                hash_bytes($bytes, hash_key)
            }
        }
    )*};
}

impl_bytes!(
    [] str => |text| text.as_bytes(),
    [] [u8] => |bytes| bytes,
    [const N: usize] [u8; N] => |bytes| bytes,
);

// Integers feed their little-endian bytes; pointer-sized ones are widened to
// 64 bits first, because tables are built on a 64-bit host whatever the
// target. `$unsigned` is the unsigned type of the hashed width.
macro_rules! impl_integer {
    ($($ty:ty => $unsigned:ty),* $(,)?) => {$(
        impl ZukHash for $ty {
            #[inline]
            fn zuk_hash(&self, hasher: &mut SipHasher13) {
                hasher.write(&(*self as $unsigned).to_le_bytes());
            }
            #[inline(always)]
            fn zuk_hash_with(&self, hash_key: u64) -> Hashes {
                const WIDTH: u64 = core::mem::size_of::<$unsigned>() as u64;
                hash_integer_const(*self as $unsigned as u128, WIDTH, hash_key)
            }
        }
    )*};
}

impl_integer!(
    u8 => u8, u16 => u16, u32 => u32, u64 => u64, u128 => u128, usize => u64,
    i8 => u8, i16 => u16, i32 => u32, i64 => u64, i128 => u128, isize => u64,
);

/// One byte, 1 or 0.
impl ZukHash for bool {
    #[inline]
    fn zuk_hash(&self, hasher: &mut SipHasher13) {
        (*self as u8).zuk_hash(hasher);
    }
    #[inline(always)]
    fn zuk_hash_with(&self, hash_key: u64) -> Hashes {
        (*self as u8).zuk_hash_with(hash_key)
    }
}

/// The Unicode scalar value as a `u32`.
impl ZukHash for char {
    #[inline]
    fn zuk_hash(&self, hasher: &mut SipHasher13) {
        u32::from(*self).zuk_hash(hasher);
    }
    #[inline(always)]
    fn zuk_hash_with(&self, hash_key: u64) -> Hashes {
        u32::from(*self).zuk_hash_with(hash_key)
    }
}

impl<T: ZukHash + ?Sized> ZukHash for &T {
    #[inline]
    fn zuk_hash(&self, hasher: &mut SipHasher13) {
        (**self).zuk_hash(hasher);
    }
    #[inline(always)]
    fn zuk_hash_with(&self, hash_key: u64) -> Hashes {
        (**self).zuk_hash_with(hash_key)
    }
}

#[cfg(feature = "alloc")]
mod owned {
    use super::{Hashes, SipHasher13, ZukHash};
    use alloc::{boxed::Box, string::String, vec::Vec};

    macro_rules! impl_deref {
        ($([$($generics:tt)*] $ty:ty => $target:ty),* $(,)?) => {$(
            impl<$($generics)*> ZukHash for $ty {
                #[inline]
                fn zuk_hash(&self, hasher: &mut SipHasher13) {
                    <$target as ZukHash>::zuk_hash(self, hasher);
                }
                #[inline(always)]
                fn zuk_hash_with(&self, hash_key: u64) -> Hashes {
                    <$target as ZukHash>::zuk_hash_with(self, hash_key)
                }
            }
        )*};
    }

    impl_deref!(
        [] String => str,
        [] Vec<u8> => [u8],
        [T: ZukHash + ?Sized] Box<T> => T,
    );
}

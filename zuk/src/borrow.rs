//! Which query types can look up which stored key types.

/// A stored key of this type can be looked up by a query of type `Q`.
///
/// A lookup hashes the query, finds the one slot where a key with the same
/// hash input would have been placed, and asks [`key_eq`](KeyBorrow::key_eq)
/// whether the key there is the query. The table is only reachable through
/// the hash, so an implementation must keep this promise: whenever `key_eq`
/// returns `true`, the query's hash input ([`ZukHash`](crate::ZukHash)) is
/// the same byte sequence as the key's.
///
/// zuk implements it for the key types its macros produce:
///
/// | stored key | queries |
/// |---|---|
/// | `&'static str` | `str`, `&str` |
/// | `&'static [u8]` | `[u8]`, `&[u8]`, `[u8; N]` |
/// | `&'static [u8; N]` | `[u8]`, `&[u8]`, `[u8; N]`, `&[u8; N]` |
/// | `[u8; N]` | `[u8]`, `&[u8]`, `[u8; N]` |
/// | `char`, `bool`, every integer type | the same type |
///
/// Lookups take the query by reference, so `get("a")`, `get(b"ab")`,
/// `get(&bytes[..])` and `get(&5u8)` all work where the table fits.
///
/// ```
/// use zuk::KeyBorrow;
///
/// // A `[u8; 2]` key answers a `[u8]` query with the same bytes.
/// assert!(KeyBorrow::<[u8]>::key_eq(b"ab", &b"ab"[..]));
/// assert!(!KeyBorrow::<[u8]>::key_eq(b"ab", &b"abc"[..]));
/// assert!("zuk".key_eq("zuk"));
/// assert!(!'a'.key_eq(&'b'));
/// ```
pub trait KeyBorrow<Q: ?Sized> {
    /// Whether this stored key is the same value as `query`.
    ///
    /// ```
    /// use zuk::KeyBorrow;
    ///
    /// let key: [u8; 3] = *b"abc";
    /// assert!(KeyBorrow::<[u8]>::key_eq(&key, b"abc".as_slice()));
    /// assert!(!KeyBorrow::<[u8]>::key_eq(&key, b"ab".as_slice()));
    /// ```
    fn key_eq(&self, query: &Q) -> bool;

    /// `false` only where [`key_eq`](KeyBorrow::key_eq) is `false`, and
    /// cheap and free of branches: the first pass over a small table's keys
    /// (texts and byte strings compare their lengths). The default is
    /// `key_eq` itself.
    #[doc(hidden)]
    #[inline(always)]
    fn key_may_eq(&self, query: &Q) -> bool {
        self.key_eq(query)
    }
}

// Scalars are found only by their own type: a `u16` query for a `u8` key
// would hash two bytes instead of one.
macro_rules! impl_same_type {
    ($($ty:ty),* $(,)?) => {$(
        impl KeyBorrow<$ty> for $ty {
            #[inline(always)]
            fn key_eq(&self, query: &$ty) -> bool {
                *self == *query
            }
        }
    )*};
}

impl_same_type!(char, bool, u8, u16, u32, u64, u128, usize, i8, i16, i32, i64, i128, isize,);

/// Whether two byte strings are equal, inline and without a call to
/// `memcmp`: a lookup compares one stored key, mostly short, so the call
/// and its dispatch on the length would cost more than the comparison.
#[inline(always)]
pub(crate) fn bytes_eq(a: &[u8], b: &[u8]) -> bool {
    bytes_eq_by(a, b, |x, y| x ^ y)
}

/// Whether `a` and `b` have the same length and `difference` finds nothing
/// between them, read in words of up to 8 bytes: [`bytes_eq`] with `x ^ y`,
/// the tables that ignore ASCII case with a difference blind to the case
/// of letters. `difference` must be zero exactly when every byte pair of its
/// two words counts as equal, bytes on their own.
///
/// The lengths decide first; a miss in a table of keys of many lengths
/// mostly ends there. Equal lengths are compared a word at a time, the last
/// word overlapping the ones before it, so no byte is read alone from 4
/// bytes on.
#[inline(always)]
pub(crate) fn bytes_eq_by(a: &[u8], b: &[u8], difference: impl Fn(u64, u64) -> u64) -> bool {
    let n = a.len();
    if n != b.len() {
        return false;
    }
    if n >= 8 {
        let mut i = 0;
        while i + 8 < n {
            if difference(word_at(a, i), word_at(b, i)) != 0 {
                return false;
            }
            i += 8;
        }
        difference(word_at(a, n - 8), word_at(b, n - 8)) == 0
    } else if n >= 4 {
        let half = |s: &[u8], i: usize| u64::from(half_at(s, i));
        difference(half(a, 0), half(b, 0)) | difference(half(a, n - 4), half(b, n - 4)) == 0
    } else {
        // The first, middle and last byte cover every byte of 1 to 3.
        let byte = |s: &[u8], i: usize| u64::from(s[i]);
        n == 0
            || (difference(byte(a, 0), byte(b, 0)) == 0
                && difference(byte(a, n / 2), byte(b, n / 2)) == 0
                && difference(byte(a, n - 1), byte(b, n - 1)) == 0)
    }
}

/// The 8 bytes of `s` from `i` on, as a number (any byte order would do).
#[inline(always)]
fn word_at(s: &[u8], i: usize) -> u64 {
    u64::from_le_bytes(s[i..i + 8].try_into().unwrap())
}

/// The 4 bytes of `s` from `i` on, as a number.
#[inline(always)]
fn half_at(s: &[u8], i: usize) -> u32 {
    u32::from_le_bytes(s[i..i + 4].try_into().unwrap())
}

// Texts and byte strings are compared as byte slices; every form here hashes
// exactly the bytes it holds, so equal slices mean equal hash inputs.
macro_rules! impl_as_slice {
    ($([$($generics:tt)*] $key:ty => $query:ty),* $(,)?) => {$(
        impl<$($generics)*> KeyBorrow<$query> for $key {
            #[inline(always)]
            fn key_eq(&self, query: &$query) -> bool {
                bytes_eq(AsRef::<[u8]>::as_ref(self), AsRef::<[u8]>::as_ref(query))
            }

            #[inline(always)]
            fn key_may_eq(&self, query: &$query) -> bool {
                AsRef::<[u8]>::as_ref(self).len() == AsRef::<[u8]>::as_ref(query).len()
            }
        }
    )*};
}

impl_as_slice!(
    [] &'static str => str,
    ['a] &'static str => &'a str,
    [] &'static [u8] => [u8],
    ['a] &'static [u8] => &'a [u8],
    [const N: usize] &'static [u8] => [u8; N],
    [const N: usize] &'static [u8; N] => [u8],
    ['a, const N: usize] &'static [u8; N] => &'a [u8],
    [const N: usize] &'static [u8; N] => [u8; N],
    ['a, const N: usize] &'static [u8; N] => &'a [u8; N],
    [const N: usize] [u8; N] => [u8],
    ['a, const N: usize] [u8; N] => &'a [u8],
    [const N: usize] [u8; N] => [u8; N],
);

//! The key hash of a text or byte string with its ASCII letters folded to
//! lower case, for tables whose keys match regardless of ASCII case.

use crate::{hash_words, Hashes, SipHasher13, ZukHash};

/// Bytes whose hash input is the bytes with every ASCII upper-case letter
/// lowered: exactly the input of `bytes.to_ascii_lowercase()`. Bytes outside
/// `A..=Z` are hashed as they are.
///
/// [`hash`](crate::hash) folds the words it reads, eight bytes at a time, so
/// nothing is copied or allocated. Tables whose keys ignore ASCII case are
/// built over their keys' lowercased bytes, and looked up with this.
///
/// ```
/// use zuk_shared::{hash, IgnoreAsciiCase};
///
/// assert_eq!(hash(&IgnoreAsciiCase(b"Content-Type"), 7), hash("content-type", 7));
/// assert_eq!(hash(&IgnoreAsciiCase("ÉTÉ".as_bytes()), 7), hash("ÉtÉ", 7));
/// ```
#[derive(Clone, Copy, Debug)]
pub struct IgnoreAsciiCase<'a>(pub &'a [u8]);

impl IgnoreAsciiCase<'_> {
    /// The bits in which two 8-byte words differ other than in the case of
    /// an ASCII letter: zero exactly when each byte of `a` and of `b` are
    /// equal or the same ASCII letter in either case, so lookups compare keys
    /// eight bytes at a time with the answer of `eq_ignore_ascii_case`.
    ///
    /// ```
    /// use zuk_shared::IgnoreAsciiCase;
    ///
    /// let word = |bytes: &[u8; 8]| u64::from_le_bytes(*bytes);
    /// assert_eq!(IgnoreAsciiCase::word_difference(word(b"Ab-Zq[\xc9z"), word(b"aB-zQ[\xc9Z")), 0);
    /// assert_ne!(IgnoreAsciiCase::word_difference(word(b"Ab-Zq[\xc9z"), word(b"aB-zQ{\xc9Z")), 0);
    /// assert_ne!(IgnoreAsciiCase::word_difference(word(b"Ab-Zq[\xc9z"), word(b"aB-zQ[\xe9Z")), 0);
    /// ```
    #[inline(always)]
    pub const fn word_difference(a: u64, b: u64) -> u64 {
        // Where the bytes differ only in the case bit, both are letters or
        // neither is; so the letters of `a` alone decide.
        (a ^ b) & !case_bits(a)
    }
}

impl ZukHash for IgnoreAsciiCase<'_> {
    fn zuk_hash(&self, hasher: &mut SipHasher13) {
        for chunk in self.0.chunks(8) {
            let mut word = [0; 8];
            word[..chunk.len()].copy_from_slice(chunk);
            let folded = lowercase_word(u64::from_le_bytes(word)).to_le_bytes();
            hasher.write(&folded[..chunk.len()]);
        }
    }

    #[inline(always)]
    fn zuk_hash_with(&self, hash_key: u64) -> Hashes {
        hash_words(self.0, hash_key, lowercase_word)
    }
}

/// `word` with every byte in `A..=Z` lowered: an upper-case letter is a
/// letter whose case bit is clear, so setting every letter's case bit
/// lowers exactly those.
#[inline(always)]
pub(crate) const fn lowercase_word(word: u64) -> u64 {
    word | case_bits(word)
}

/// The case bit (0x20) of every byte of `word` that is an ASCII letter,
/// upper or lower case, and zero elsewhere, without a branch. With the case
/// bit set, both cases are `a..=z`; per byte, the two sums below carry into
/// the top bit exactly when the byte's low seven bits reach `a` and when
/// they pass `z`, so their difference in that bit marks the letters, and no
/// sum of seven bits and these constants carries into the next byte. Bytes
/// with the top bit set (outside ASCII) are never letters.
#[inline(always)]
const fn case_bits(word: u64) -> u64 {
    const LOW_SEVEN: u64 = 0x7f7f_7f7f_7f7f_7f7f;
    const TOP: u64 = 0x8080_8080_8080_8080;
    const CASE: u64 = 0x2020_2020_2020_2020;
    const TO_A: u64 = 0x1f1f_1f1f_1f1f_1f1f; // 0x80 - b'a'
    const PAST_Z: u64 = 0x0505_0505_0505_0505; // 0x80 - b'z' - 1
    let low = (word | CASE) & LOW_SEVEN;
    let letters = ((low + TO_A) ^ (low + PAST_Z)) & !word & TOP;
    letters >> 2
}

#[cfg(test)]
mod tests {
    use super::{case_bits, lowercase_word, IgnoreAsciiCase};
    use crate::{hash, SipHasher13, ZukHash};

    /// Every pair of bytes, in one lane among others that are equal.
    #[test]
    fn word_difference_is_eq_ignore_ascii_case() {
        for a in 0..=255u8 {
            for b in 0..=255u8 {
                for lane in [0, 3, 7] {
                    let (mut x, mut y) = ([b'Q'; 8], [b'q'; 8]);
                    x[lane] = a;
                    y[lane] = b;
                    let same = IgnoreAsciiCase::word_difference(
                        u64::from_le_bytes(x),
                        u64::from_le_bytes(y),
                    ) == 0;
                    assert_eq!(same, a.eq_ignore_ascii_case(&b), "{a:#04x} {b:#04x}");
                }
            }
        }
    }

    /// Every length takes its own path through the words and the tail.
    #[test]
    fn one_shot_hash_is_the_hash_of_the_lowercased_bytes_at_every_length() {
        let input: [u8; 80] = core::array::from_fn(|i| b"aZ-@[`{~\xc9\xe9Qq"[i * 7 % 12]);
        for len in 0..=input.len() {
            let mut lowered = input;
            lowered[..len].make_ascii_lowercase();
            for key in [0, 0x0123_4567_89ab_cdef] {
                assert_eq!(
                    hash(&IgnoreAsciiCase(&input[..len]), key),
                    hash(&lowered[..len], key),
                    "{len}"
                );
            }
        }
    }

    #[test]
    fn streaming_input_is_the_folded_bytes() {
        let text = b"Content-Type: TEXT/html; charset=UTF-8";
        for len in 0..=text.len() {
            let mut streamed = SipHasher13::new(3);
            IgnoreAsciiCase(&text[..len]).zuk_hash(&mut streamed);
            let mut lowered = SipHasher13::new(3);
            lowered.write(&text[..len].to_ascii_lowercase());
            assert_eq!(streamed.finish128(), lowered.finish128(), "{len}");
        }
    }

    #[test]
    fn every_byte_folds_like_to_ascii_lowercase() {
        for byte in 0..=255u8 {
            // The byte in every lane, between neighbours that must not leak
            // into it.
            for filler in [0x00, b'Z', b'a', 0xff] {
                for lane in 0..8 {
                    let mut bytes = [filler; 8];
                    bytes[lane] = byte;
                    let word = u64::from_le_bytes(bytes);
                    let folded = lowercase_word(word).to_le_bytes();
                    let case = case_bits(word).to_le_bytes();
                    for (c, b) in case.iter().zip(bytes) {
                        assert_eq!(*c, if b.is_ascii_alphabetic() { 0x20 } else { 0 });
                    }
                    bytes.make_ascii_lowercase();
                    assert_eq!(folded, bytes, "{byte:#04x} in {lane}");
                }
            }
        }
    }
}

//! The key hash of a text or byte string with its ASCII letters folded to
//! lower case, for tables whose keys match regardless of ASCII case.

use crate::{load_partial, Hashes, SipHasher13, State, ZukHash};

/// Bytes whose hash input is the bytes with every ASCII upper-case letter
/// lowered: exactly the input of `bytes.to_ascii_lowercase()`. Bytes outside
/// `A..=Z` are hashed as they are.
///
/// [`hash`](crate::hash) folds the words it reads, eight bytes at a time, so
/// nothing is copied or allocated.
///
/// ```
/// use zuk_shared::{hash, IgnoreAsciiCase};
///
/// assert_eq!(hash(&IgnoreAsciiCase(b"Content-Type"), 7), hash("content-type", 7));
/// assert_eq!(hash(&IgnoreAsciiCase("ÉTÉ".as_bytes()), 7), hash("ÉtÉ", 7));
/// ```
#[derive(Clone, Copy, Debug)]
pub struct IgnoreAsciiCase<'a>(pub &'a [u8]);

impl ZukHash for IgnoreAsciiCase<'_> {
    fn zuk_hash(&self, hasher: &mut SipHasher13) {
        for chunk in self.0.chunks(8) {
            let mut word = [0; 8];
            word[..chunk.len()].copy_from_slice(chunk);
            let folded = lowercase_word(u64::from_le_bytes(word)).to_le_bytes();
            hasher.write(&folded[..chunk.len()]);
        }
    }

    #[inline]
    fn zuk_hash_with(&self, hash_key: u64) -> Hashes {
        hash_ignore_ascii_case(self.0, hash_key)
    }
}

/// The one-shot hash of the folded bytes: the whole words and the tail are
/// folded as they are loaded.
#[inline]
fn hash_ignore_ascii_case(bytes: &[u8], hash_key: u64) -> Hashes {
    let mut state = State::new(0, hash_key);
    let mut words = bytes.chunks_exact(8);
    for word in &mut words {
        state.compress(lowercase_word(u64::from_le_bytes(word.try_into().unwrap())));
    }
    // The bytes past the tail are zero, and zero is no letter.
    let tail = lowercase_word(load_partial(words.remainder()));
    Hashes::from_output(state.finish(tail, bytes.len() as u64))
}

/// Every byte of `word` in `A..=Z` with its case bit (0x20) set, without a
/// branch: per byte, the sums below carry into the top bit exactly when the
/// byte's low seven bits reach `A` and when they pass `Z`, and no sum of
/// seven bits and these constants carries into the next byte. Bytes with the
/// top bit set (non-ASCII) are excluded.
#[inline(always)]
const fn lowercase_word(word: u64) -> u64 {
    const LOW_SEVEN: u64 = 0x7f7f_7f7f_7f7f_7f7f;
    const TOP: u64 = 0x8080_8080_8080_8080;
    const TO_A: u64 = 0x3f3f_3f3f_3f3f_3f3f; // 0x80 - b'A'
    const PAST_Z: u64 = 0x2525_2525_2525_2525; // 0x80 - b'Z' - 1
    let low = word & LOW_SEVEN;
    let upper = (low + TO_A) & !(low + PAST_Z) & !word & TOP;
    word | (upper >> 2)
}

#[cfg(test)]
mod tests {
    use super::{lowercase_word, IgnoreAsciiCase};
    use crate::{SipHasher13, ZukHash};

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
                    let folded = lowercase_word(u64::from_le_bytes(bytes)).to_le_bytes();
                    bytes.make_ascii_lowercase();
                    assert_eq!(folded, bytes, "{byte:#04x} in {lane}");
                }
            }
        }
    }
}

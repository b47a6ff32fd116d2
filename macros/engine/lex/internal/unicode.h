// The character classes beyond identifiers that only the lexer needs:
// what `char::escape_debug` escapes (doc comments become string literals
// through it), emoji (reported in identifiers), and what NFC needs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tokens/unicode.h"

namespace zuk::internal {

struct CombiningClassRange {
  char32_t lo;
  char32_t hi;  // inclusive
  std::uint8_t ccc;
};

// A character's full canonical decomposition: `size` scalars of
// decomposition_data() from `offset`.
struct Decomposition {
  char32_t code_point;
  std::uint16_t offset;
  std::uint8_t size;
};

// `first` followed by `second` composes to `composite` under NFC.
struct Composition {
  char32_t first;
  char32_t second;
  char32_t composite;
};

// Characters Rust's `char::escape_debug` writes as `\u{..}` (beyond ASCII):
// the ones that are not printable, and grapheme extenders.
std::span<const CodePointRange> debug_escaped_ranges();
// The Emoji property beyond ASCII.
std::span<const CodePointRange> emoji_ranges();
// Normalisation data, each sorted by code point (Hangul excluded).
std::span<const CombiningClassRange> combining_classes();  // non-zero classes
std::span<const char32_t> decomposition_data();
std::span<const Decomposition> decompositions();
std::span<const Composition> compositions();  // sorted by (first, second)
std::span<const CodePointRange> nfc_quick_check_not_yes();

// `text` (valid UTF-8) in Normalization Form C, the form rustc gives every
// identifier. ASCII and text already in NFC come back unchanged.
std::string nfc_normalize(std::string_view text);

inline bool needs_debug_escape(char32_t c) {
  if (c < 0x80) return c < 0x20 || c == 0x7F;
  return in_ranges(debug_escaped_ranges(), c);
}

inline bool is_emoji(char32_t c) {
  return c >= 0x80 && in_ranges(emoji_ranges(), c);
}

}  // namespace zuk::internal

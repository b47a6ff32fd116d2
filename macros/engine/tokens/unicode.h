// Rust identifiers' characters, and UTF-8 helpers: what decoding a
// literal needs, and the lexer builds on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zuk::internal {

struct CodePointRange {
  char32_t lo;
  char32_t hi;  // inclusive
};

// The XID ranges above ASCII (generated tables).
std::span<const CodePointRange> xid_start_ranges();
std::span<const CodePointRange> xid_continue_ranges();
bool in_ranges(std::span<const CodePointRange> ranges, char32_t c);

// Rust identifiers: `_` or XID_Start, then XID_Continue.
inline bool is_id_start(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return in_ranges(xid_start_ranges(), c);
}
inline bool is_id_continue(char32_t c) {
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
  return in_ranges(xid_continue_ranges(), c);
}

// Pattern_White_Space, what Rust skips between tokens.
inline bool is_whitespace(char32_t c) {
  switch (c) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0x200E:
    case 0x200F:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

struct Decoded {
  char32_t c;
  std::uint32_t size;  // bytes, 1..4
};

// Decodes the character at `pos` of text already known to be valid UTF-8
// (`pos` < size, on a character boundary).
inline Decoded decode_utf8(std::string_view text, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) return {b0, 1};
  auto cont = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(text[pos + i]) & 0x3FU);
  };
  if (b0 < 0xE0) return {(static_cast<char32_t>(b0 & 0x1FU) << 6) | cont(1), 2};
  if (b0 < 0xF0) return {(static_cast<char32_t>(b0 & 0x0FU) << 12) | (cont(1) << 6) | cont(2), 3};
  return {(static_cast<char32_t>(b0 & 0x07U) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3),
          4};
}

// Offset of the first byte that is not part of well-formed UTF-8 (no
// overlongs, no surrogates, nothing above U+10FFFF), or text.size().
std::size_t find_invalid_utf8(std::string_view text);

// Appends the UTF-8 encoding of a scalar value.
void append_utf8(std::string& out, char32_t c);

// `c` as rustc shows a character in a message: printable ASCII as itself,
// everything else the way Rust's `char::escape_default` writes it.
std::string escape_for_message(char32_t c);

}  // namespace zuk::internal

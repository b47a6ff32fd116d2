/*
 * Range lookup, UTF-8 checking and encoding, and the spelling of characters in messages. The
 * functions share no state, but they do share an order: text must pass find_invalid_utf8 before
 * the header's decode_utf8 reads it, because the decoder checks neither length nor continuation
 * bytes. append_utf8 is the reverse of that decoder.
 */
#include "tokens/unicode.h"

#include <algorithm>
#include <cstring>

namespace zuk::internal {

bool in_ranges(std::span<const CodePointRange> ranges, char32_t c) {
  // The ranges must be sorted and disjoint, since only the last one starting at or below `c` is
  // tested. With 10-20 and 30-40, 25 lands on 10-20 and fails against its `hi`. An empty table
  // gives false.
  const auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                                   [](char32_t v, const CodePointRange& r) { return v < r.lo; });
  return it != ranges.begin() && c <= (it - 1)->hi;
}

std::size_t find_invalid_utf8(std::string_view text) {
  const auto* const data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    // 32 ASCII bytes at a time: source text is mostly ASCII.
    if (i + 32 <= size) {
      std::uint64_t words[4];
      std::memcpy(words, data + i, sizeof words);
      if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0) {
        i += 32;
        continue;
      }
    }
    const unsigned char b0 = data[i];
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    std::size_t need = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      if (b0 == 0xE0) lo = 0xA0;  // overlong
      if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      if (b0 == 0xF0) lo = 0x90;  // overlong
      if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
      return i;
    }
    // A sequence cut off by the end of the text is reported at its lead byte, and the reads below
    // stay in bounds.
    if (i + need >= size) return i;
    // Only the second byte has a lead-dependent range; later ones need just the 10xxxxxx pattern.
    if (data[i + 1] < lo || data[i + 1] > hi) return i;
    for (std::size_t k = 2; k <= need; ++k) {
      if ((data[i + k] & 0xC0U) != 0x80U) return i;
    }
    i += need + 1;
  }
  return size;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
    out.push_back(static_cast<char>(0xC0U | (c >> 6)));
    out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0U | (c >> 12)));
    out.push_back(static_cast<char>(0x80U | ((c >> 6) & 0x3FU)));
    out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
  } else {
    out.push_back(static_cast<char>(0xF0U | (c >> 18)));
    out.push_back(static_cast<char>(0x80U | ((c >> 12) & 0x3FU)));
    out.push_back(static_cast<char>(0x80U | ((c >> 6) & 0x3FU)));
    out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
  }
}

std::string escape_for_message(char32_t c) {
  std::string out;
  if (c >= 0x20 && c <= 0x7E) {
    out.push_back(static_cast<char>(c));
    return out;
  }
  switch (c) {
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    case '\n':
      return "\\n";
    default:
      break;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out = "\\u{";
  bool started = false;
  for (int shift = 20; shift >= 0; shift -= 4) {
    const auto nibble = static_cast<unsigned>((c >> static_cast<unsigned>(shift)) & 0xFU);
    if (nibble != 0 || started || shift == 0) {
      out.push_back(kHex[nibble]);
      started = true;
    }
  }
  out.push_back('}');
  return out;
}

}  // namespace zuk::internal

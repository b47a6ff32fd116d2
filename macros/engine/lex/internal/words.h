// Eight bytes at a time: the scans over long runs of source text (line
// breaks, string bodies) test a whole word per step.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace zuk::internal {

// The eight bytes at `bytes`, in the machine's order.
inline std::uint64_t load_word(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The top bit of each byte of `word` that equals `byte`, and no other bit
// (exact: no borrow runs from one byte into the next).
inline std::uint64_t bytes_equal(std::uint64_t word, char byte) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t x = word ^ (0x0101010101010101ULL * static_cast<unsigned char>(byte));
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The position in memory (0 to 7) of the first byte marked in `marks` (not
// 0), and `marks` without it. Byte k in memory holds bits 8k to 8k+7 of a
// little-endian word, and 56-8k to 63-8k of a big-endian one.
inline unsigned first_marked_byte(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<unsigned>(std::countr_zero(marks)) / 8;
  } else {
    return static_cast<unsigned>(std::countl_zero(marks)) / 8;
  }
}
inline std::uint64_t without_first_mark(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return marks & (marks - 1);
  } else {
    return marks & ~(std::uint64_t{1} << (63 - std::countl_zero(marks)));
  }
}

}  // namespace zuk::internal

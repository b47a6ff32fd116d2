/*
 * Expands a 64-bit seed into 32 bytes, packs those into four state words, and draws candidate keys
 * from them. Each next() call advances the state in place, so equal seeds give equal sequences.
 */
#include "generate/internal/seed_stream.h"

#include <cstddef>

namespace zuk {

namespace {

constexpr std::uint64_t rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
// Expects r from 0 to 31. The mask turns the left shift of 32 that r = 0 would need into 0, as
// shifting by the full width is undefined.
constexpr std::uint32_t rotr32(std::uint32_t x, unsigned r) {
  return (x >> r) | (x << ((32U - r) & 31U));
}

}  // namespace

std::array<std::uint8_t, 32> seed_bytes(std::uint64_t seed) {
  std::array<std::uint8_t, 32> bytes{};
  std::uint64_t t = seed;
  for (std::size_t step = 0; step < 8; ++step) {
    t = t * 6364136223846793005ULL + 11634580027462260723ULL;
    const auto x = static_cast<std::uint32_t>(((t >> 18U) ^ t) >> 27U);
    const auto r = static_cast<unsigned>(t >> 59U);
    const std::uint32_t word = rotr32(x, r);
    for (std::size_t i = 0; i < 4; ++i) {
      bytes[step * 4 + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
  }
  return bytes;
}

CandidateStream::CandidateStream(std::uint64_t seed)
    : CandidateStream(from_seed_bytes(seed_bytes(seed))) {}

CandidateStream CandidateStream::from_seed_bytes(const std::array<std::uint8_t, 32>& bytes) {
  std::array<std::uint64_t, 4> state{};
  bool all_zero = true;
  for (std::size_t word = 0; word < 4; ++word) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      // The first byte is the lowest on any host: 01 02 and six zeros read as 0x0201.
      value |= static_cast<std::uint64_t>(bytes[word * 8 + i]) << (8 * i);
    }
    state[word] = value;
    all_zero = all_zero && value == 0;
  }
  if (all_zero) {
    // Xoshiro's state must never be all zero; SplitMix64 fills it instead.
    std::uint64_t u = 0;
    for (std::uint64_t& word : state) {
      u += 0x9e3779b97f4a7c15ULL;
      std::uint64_t z = u;
      z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
      word = z ^ (z >> 31U);
    }
  }
  return CandidateStream(state);
}

std::uint64_t CandidateStream::next() {
  auto& [s0, s1, s2, s3] = state_;
  const std::uint64_t result = rotl(s0 + s3, 23) + s0;
  // Saved before s1 changes. The updates below feed one another, so reordering them would change
  // every later key.
  const std::uint64_t w = s1 << 17U;
  s2 ^= s0;
  s3 ^= s1;
  s1 ^= s2;
  s0 ^= s3;
  s2 ^= w;
  s3 = rotl(s3, 45);
  return result;
}

}  // namespace zuk

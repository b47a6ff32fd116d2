// Integer keys chosen to collide in the duplicate check's hash table: the
// source of `Nu64` keys whose hashes share their low 32 bits, so every one
// starts probing at the same slot. Found by inverting the hash, which is a
// fixed, invertible mix (a user's generated key list could do the same by
// accident or on purpose). Shared by the tests and the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zuk::testing {

namespace colliding_detail {

// The multiplicative inverse of an odd `c` modulo 2^64 (Newton's iteration,
// each step doubling the correct low bits).
constexpr std::uint64_t inverse(std::uint64_t c) {
  std::uint64_t x = c;
  for (int i = 0; i < 6; ++i) x *= 2 - c * x;
  return x;
}

// The inverse of `x ^= x >> shift`.
constexpr std::uint64_t unshift(std::uint64_t y, unsigned shift) {
  std::uint64_t x = y;
  for (unsigned done = shift; done < 64; done += shift) x = y ^ (x >> shift);
  return x;
}

// The inverse of the SplitMix64 finaliser the table's hash is built from.
constexpr std::uint64_t unmix(std::uint64_t x) {
  x = unshift(x, 31);
  x *= inverse(0x94d049bb133111ebULL);
  x = unshift(x, 27);
  x *= inverse(0xbf58476d1ce4e5b9ULL);
  return unshift(x, 30);
}

// The table's hash of a `u64` key: the mix of its 8 bytes as one word, then
// of that xor its length and kind (8 << 8 | the kind's number, 12).
constexpr std::uint64_t kU64LengthAndKind = std::uint64_t{8} << 8U | 12U;

}  // namespace colliding_detail

// The `u64` key whose table hash is `hash`.
constexpr std::uint64_t u64_key_with_hash(std::uint64_t hash) {
  using namespace colliding_detail;
  return unmix(unmix(hash) ^ kU64LengthAndKind);
}

// `count` keys `Nu64`, separated by `separator`, that all start probing at
// slot 0 of any table up to 2^32 slots.
inline std::string colliding_u64_keys(std::size_t count, std::string_view separator) {
  std::string source;
  for (std::size_t i = 0; i < count; ++i) {
    source += std::to_string(u64_key_with_hash(std::uint64_t{i + 1} << 32U));
    source += "u64";
    source += separator;
  }
  return source;
}

}  // namespace zuk::testing

// The candidate stream: the fixed, endless sequence of hash keys the table
// search tries, Xoshiro256++ seeded through the PCG32 output function.
#pragma once

#include <array>
#include <cstdint>

namespace zuk {

// The search always starts here, so a build is a pure function of its input.
inline constexpr std::uint64_t FIXED_SEED = 1234567890;

// The 32 seed bytes that eight PCG32 steps make of `seed`.
[[nodiscard]] std::array<std::uint8_t, 32> seed_bytes(std::uint64_t seed);

class CandidateStream {
 public:
  // The stream of `seed`: its seed bytes, read as four little-endian words.
  explicit CandidateStream(std::uint64_t seed = FIXED_SEED);

  // The stream whose state comes from these 32 seed bytes; all-zero bytes,
  // which Xoshiro cannot run from, give SplitMix64's first four outputs.
  [[nodiscard]] static CandidateStream from_seed_bytes(const std::array<std::uint8_t, 32>& bytes);

  // The next candidate hash key. The stream never ends.
  std::uint64_t next();

  [[nodiscard]] const std::array<std::uint64_t, 4>& state() const { return state_; }

 private:
  explicit CandidateStream(const std::array<std::uint64_t, 4>& state) : state_(state) {}

  std::array<std::uint64_t, 4> state_{};
};

}  // namespace zuk

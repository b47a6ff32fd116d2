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
  explicit CandidateStream(std::uint64_t seed = FIXED_SEED);

  // The next candidate hash key. The stream never ends.
  std::uint64_t next();

  [[nodiscard]] const std::array<std::uint64_t, 4>& state() const { return state_; }

 private:
  std::array<std::uint64_t, 4> state_{};
};

}  // namespace zuk

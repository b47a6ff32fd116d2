/*
 * Pins the candidate stream to exact values, from seed bytes through the four-word state to the
 * numbers drawn, so that a change in any of these stages shows up. It also covers the special case
 * of all-zero seed bytes and checks that separate streams share no state.
 */
#include "generate/internal/seed_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace zuk {
namespace {

TEST(SeedStream, FixedSeedGivesThePublishedBytesStateAndCandidates) {
  const std::array<std::uint8_t, 32> expected_bytes = {
      0xfd, 0x2e, 0x7e, 0x28, 0xfe, 0x16, 0x35, 0x78, 0x83, 0x11, 0xf8,
      0xec, 0x07, 0xa9, 0x05, 0x60, 0x36, 0xc2, 0xa8, 0xf4, 0xc9, 0xcf,
      0x89, 0x0e, 0x68, 0x78, 0x55, 0xdc, 0x77, 0x3d, 0x03, 0x07};
  EXPECT_EQ(seed_bytes(FIXED_SEED), expected_bytes);

  CandidateStream stream;
  // Each word reads eight seed bytes in little-endian order: fd 2e 7e 28 fe 16 35 78 becomes
  // 0x783516fe287e2efd. The state is compared before the first draw.
  const std::array<std::uint64_t, 4> expected_state = {0x783516fe287e2efd, 0x6005a907ecf81183,
                                                       0x0e89cfc9f4a8c236, 0x07033d77dc557868};
  EXPECT_EQ(stream.state(), expected_state);

  const std::array<std::uint64_t, 8> expected_candidates = {
      0xb33780d1db3dcb27, 0xd6a93334aeb97f8d, 0x8c76a54b4a55cdf5, 0x67e18e683f05158a,
      0x78a94f14ed064034, 0xc3ccf665faacca5b, 0x295e75834f262c4a, 0xa97fb1d25d90880b};
  for (const std::uint64_t candidate : expected_candidates) EXPECT_EQ(stream.next(), candidate);
  EXPECT_EQ(expected_candidates[0], 12913932095322966823ULL);
}

TEST(SeedStream, AllZeroSeedBytesTakeTheSplitMixState) {
  const CandidateStream stream = CandidateStream::from_seed_bytes({});
  const std::array<std::uint64_t, 4> expected = {0xe220a8397b1dcdaf, 0x6e789e6aa1b965f4,
                                                 0x06c45d188009454f, 0xf88bb8a8724c81ec};
  EXPECT_EQ(stream.state(), expected);

  // One non-zero byte is enough to keep the bytes as they are.
  std::array<std::uint8_t, 32> one{};
  // The last byte is the top byte of the fourth word.
  one[31] = 0x80;
  const std::array<std::uint64_t, 4> kept = {0, 0, 0, 0x8000000000000000};
  EXPECT_EQ(CandidateStream::from_seed_bytes(one).state(), kept);
}

TEST(SeedStream, StreamsAreIndependentAndRepeatable) {
  CandidateStream first;
  CandidateStream second;
  for (int i = 0; i < 1000; ++i) first.next();
  // Created after `first` has advanced, so shared state would make it differ from `second`.
  CandidateStream third;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(second.next(), third.next());
  // Both have made 1000 draws by now, so their next ones must match.
  EXPECT_EQ(first.next(), second.next());
}

}  // namespace
}  // namespace zuk

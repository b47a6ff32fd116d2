#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "generate/internal/generate.h"
#include "generate/internal/search.h"
#include "reference.h"

namespace zuk {
namespace {

constexpr std::uint64_t kFirstCandidate = 0xb33780d1db3dcb27;
constexpr std::uint64_t kSecondCandidate = 0xd6a93334aeb97f8d;

template <class Entry>
HashState generate(const std::vector<Entry>& entries) {
  return std::get<HashState>(generate_hash(std::span<const Entry>(entries)));
}

TEST(GenerateHash, KnownTables) {
  EXPECT_EQ(generate(std::vector<std::string>{}), (HashState{kFirstCandidate, {}, {}}));
  EXPECT_EQ(generate(std::vector<std::string>{"only"}),
            (HashState{kFirstCandidate, {{0, 0}}, {0}}));
  EXPECT_EQ(generate(std::vector<std::string>{"a", "b", "c"}),
            (HashState{kFirstCandidate, {{0, 0}}, {1, 0, 2}}));
  EXPECT_EQ(generate(testing::numbered_keys(25, "")),
            (HashState{kFirstCandidate,
                       {{0, 18}, {8, 0}, {3, 0}, {17, 22}, {0, 7}},
                       {2, 10, 8,  14, 23, 17, 4,  22, 19, 20, 13, 7, 11,
                        9, 18, 21, 5,  16, 6,  24, 3,  0,  1,  15, 12}}));
}

TEST(GenerateHash, FirstCandidateFailsForSixOneByteKeys) {
  const HashState expected{kSecondCandidate, {{2, 0}, {0, 1}}, {1, 3, 2, 0, 4, 5}};
  std::vector<std::vector<std::uint8_t>> bytes;
  std::vector<std::string> texts;
  for (std::uint8_t b = 0; b < 6; ++b) {
    bytes.push_back({b});
    texts.emplace_back(1, static_cast<char>(b));
  }
  EXPECT_EQ(generate(bytes), expected);
  EXPECT_EQ(generate(texts), expected);
}

TEST(GenerateHash, SameKeysInAnotherOrderGiveAnotherSlotMap) {
  const HashState forward = generate(std::vector<std::string>{"a", "b", "c"});
  const HashState backward = generate(std::vector<std::string>{"c", "b", "a"});
  EXPECT_EQ(backward.key, forward.key);
  EXPECT_EQ(backward.map, (std::vector<std::size_t>{1, 2, 0}));
}

// Tables over hand-made hashes that ignore the hash key, each showing one rule
// of the search.
HashState generate_fixed(const std::vector<Hashes>& hashes) {
  return std::get<HashState>(generate_hash_with_hash_fn(
      std::span<const Hashes>(hashes), [](const Hashes& h, std::uint64_t) { return h; }));
}

TEST(GenerateHash, SearchRules) {
  struct Case {
    const char* rule;
    std::vector<Hashes> hashes;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> disps;
  };
  const std::vector<Case> cases = {
      // Bucket 0 takes slots 0..4; bucket 1's key finds slot 4 taken at
      // (0, 0), and both (0, 1) and (1, 0) send it to slot 5.
      {"d2 is the inner loop",
       {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {1, 1, 4}},
       {{0, 0}, {0, 1}}},
      // Sizes 3, 5, 3, 5: buckets 1 and 3 go first, then 0 and 2, each taking
      // the next free run of slots.
      {"largest bucket first, equal sizes by number",
       {{0, 0, 0},
        {0, 0, 1},
        {0, 0, 2},
        {1, 0, 0},
        {1, 0, 1},
        {1, 0, 2},
        {1, 0, 3},
        {1, 0, 4},
        {2, 0, 0},
        {2, 0, 1},
        {2, 0, 2},
        {3, 0, 0},
        {3, 0, 1},
        {3, 0, 2},
        {3, 0, 3},
        {3, 0, 4}},
       {{0, 10}, {0, 0}, {0, 13}, {0, 5}}},
      // Slot 0 is the only one left. 0xfffffffe + d2 wraps at d2 = 2 and
      // lands on slot 0 (not on 2^32 % 6 = 4, as an unwrapped sum would).
      {"the sum wraps modulo 2^32",
       {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {0, 0, 5}, {1, 0, 0xfffffffe}},
       {{0, 0}, {0, 2}}},
      // Two keys of one bucket: slots 0 and 0 at d1 = 0 for every d2; at
      // d1 = 1 the second moves one slot further.
      {"a clash inside the bucket moves on to the next d1",
       {{0, 0, 7}, {0, 1, 7}, {1, 0, 0}},
       {{1, 0}}},
  };
  for (const Case& c : cases) {
    const HashState state = generate_fixed(c.hashes);
    EXPECT_EQ(state.key, kFirstCandidate) << c.rule;
    EXPECT_EQ(state.disps, c.disps) << c.rule;
    const auto reference = testing::reference_generate_hash(
        std::span<const Hashes>(c.hashes), [](const Hashes& h, std::uint64_t) { return h; });
    EXPECT_EQ(reference, state) << c.rule;
  }
}

TEST(Generator, ResetStartsEachAttemptAfresh) {
  const std::vector<Hashes> fails = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  const std::vector<Hashes> solves = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}};
  Generator generator(3);
  generator.reset(fails);
  EXPECT_FALSE(generator.try_generate_hash());
  generator.reset(solves);
  ASSERT_TRUE(generator.try_generate_hash());
  EXPECT_EQ(std::vector(generator.map().begin(), generator.map().end()),
            (std::vector<std::size_t>{0, 1, 2}));
  const HashState state = std::move(generator).into_state(42);
  EXPECT_EQ(state, (HashState{42, {{0, 0}}, {0, 1, 2}}));
}

}  // namespace
}  // namespace zuk

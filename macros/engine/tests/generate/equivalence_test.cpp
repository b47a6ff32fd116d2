// The fast search against the plain one over many generated key lists: the
// same HashState, bit for bit, and a valid table every time.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "generate/internal/generate.h"
#include "generate/internal/search.h"
#include "generate/internal/seed_stream.h"
#include "reference.h"

namespace zuk {
namespace {

// How many of the lists compared needed more than the first candidate.
struct Totals {
  std::size_t needing_more_candidates = 0;
};

template <class Entry, class HashFn>
void expect_same_as_reference(const std::vector<Entry>& entries, HashFn hash_fn, Totals& totals,
                              const std::string& what) {
  SCOPED_TRACE(what + ", " + std::to_string(entries.size()) + " keys");
  const std::span<const Entry> span(entries);
  const HashState fast = std::get<HashState>(generate_hash_with_hash_fn(span, hash_fn));
  const auto reference = testing::reference_generate_hash(span, hash_fn);
  ASSERT_TRUE(reference.has_value());
  ASSERT_EQ(fast, *reference);
  testing::expect_valid_table(span, hash_fn, fast);
  if (fast.key != CandidateStream().next()) ++totals.needing_more_candidates;
}

const auto kKeyHash = [](const auto& entry, std::uint64_t hash_key) {
  return hash(entry, hash_key);
};

// Sizes that reach the corners (0, 1, one to a few buckets, powers of two
// where slots are a plain mask) and random ones up to 5000.
std::vector<std::size_t> sizes(std::uint64_t seed, std::size_t random_count) {
  std::vector<std::size_t> result = {0,  1,  2,  3,  4,  5,  6,   7,   8,
                                     10, 11, 16, 25, 32, 64, 100, 128, 1024};
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<std::size_t> size(0, 5000);
  for (std::size_t i = 0; i < random_count; ++i) result.push_back(size(random));
  return result;
}

TEST(Equivalence, KeyHashOverTextsBytesAndIntegers) {
  Totals totals;
  for (const std::size_t n : sizes(1, 12)) {
    expect_same_as_reference(testing::numbered_keys(n), kKeyHash, totals, "numbered texts");
    expect_same_as_reference(testing::random_byte_keys(n, n), kKeyHash, totals, "random bytes");
    expect_same_as_reference(testing::random_integer_keys(n, n), kKeyHash, totals, "integers");
  }
  // Small lists often need a second candidate; the comparison must have seen
  // that path.
  EXPECT_GT(totals.needing_more_candidates, 0U);
}

// Only a large table has long runs of taken slots late in the search, which
// the search skips a word, and 64 words, at a time.
TEST(Equivalence, LargeTable) {
  Totals totals;
  expect_same_as_reference(testing::numbered_keys(40000), kKeyHash, totals, "numbered texts");
}

// Many small lists: most of the failing attempts happen here.
TEST(Equivalence, ManySmallLists) {
  Totals totals;
  for (std::size_t n = 0; n <= 40; ++n) {
    for (std::uint64_t seed = 0; seed < 25; ++seed) {
      expect_same_as_reference(testing::random_byte_keys(n, seed * 1000 + n, 3), kKeyHash, totals,
                               "short bytes");
    }
  }
  EXPECT_GT(totals.needing_more_candidates, 100U);
}

// Hashes bent to stress the search: f2 close to 2^32 so that d1's sum wraps
// inside the d2 range; f1 and f2 with few bits so that keys clash and pairs of
// keys can never be told apart under a hash key, mostly when N is a power of
// two; all keys in few buckets. Each stays a function of the key and the hash
// key, so the lists remain solvable.
TEST(Equivalence, BentHashes) {
  const auto near_wrap = [](const std::uint64_t& entry, std::uint64_t hash_key) {
    Hashes h = hash(entry, hash_key);
    h.f2 = 0xffffffff - (h.f2 % 6000);
    return h;
  };
  const auto few_bits = [](const std::uint64_t& entry, std::uint64_t hash_key) {
    Hashes h = hash(entry, hash_key);
    h.f1 &= 0x1f;
    h.f2 &= 0x3f;
    return h;
  };
  const auto crowded = [](const std::uint64_t& entry, std::uint64_t hash_key) {
    Hashes h = hash(entry, hash_key);
    h.g &= 1;
    return h;
  };
  Totals totals;
  for (const std::size_t n : sizes(2, 6)) {
    const auto keys = testing::random_integer_keys(n, 7 * n + 1);
    expect_same_as_reference(keys, near_wrap, totals, "f2 near 2^32");
  }
  for (const std::size_t n : {2, 3, 4, 8, 9, 16, 17, 31, 32, 33, 64, 100, 128, 256}) {
    const auto keys = testing::random_integer_keys(n, n);
    expect_same_as_reference(keys, few_bits, totals, "few bits");
  }
  for (const std::size_t n : {2, 6, 7, 8, 10, 12}) {
    const auto keys = testing::random_integer_keys(n, n + 99);
    expect_same_as_reference(keys, crowded, totals, "two buckets at most");
  }
  EXPECT_GT(totals.needing_more_candidates, 10U);
}

// The baseline-instruction scan, which processors without AVX2 take, must
// find the same tables as the one this machine picks.
template <class Entry, class HashFn>
HashState generate_portably(const std::vector<Entry>& entries, HashFn hash_fn) {
  Generator generator(entries.size(), Generator::Scan::portable);
  CandidateStream stream;
  for (;;) {
    const std::uint64_t key = stream.next();
    generator.reset_with([&](std::size_t i) { return hash_fn(entries[i], key); });
    if (generator.try_generate_hash()) return std::move(generator).into_state(key);
  }
}

TEST(Equivalence, PortableScanFindsTheSameTables) {
  const auto near_wrap = [](const std::uint64_t& entry, std::uint64_t hash_key) {
    Hashes h = hash(entry, hash_key);
    h.f2 = 0xffffffff - (h.f2 % 6000);
    return h;
  };
  for (const std::size_t n : {0, 1, 6, 25, 100, 1000, 4999, 20000}) {
    SCOPED_TRACE(n);
    const auto texts = testing::numbered_keys(n);
    EXPECT_EQ(generate_portably(texts, kKeyHash),
              std::get<HashState>(generate_hash(std::span<const std::string>(texts))));
    const auto integers = testing::random_integer_keys(n, n + 3);
    EXPECT_EQ(generate_portably(integers, near_wrap),
              std::get<HashState>(
                  generate_hash_with_hash_fn(std::span<const std::uint64_t>(integers), near_wrap)));
  }
}

}  // namespace
}  // namespace zuk

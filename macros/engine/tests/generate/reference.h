// The table search written out plainly, step by step, with no shortcut: the
// yardstick the fast generator must match bit for bit. Also the checks every
// generated table must pass, and the key lists the tests draw.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "generate/generator.h"
#include "generate/internal/seed_stream.h"

namespace zuk::testing {

// Searches exhaustively for displacement pairs that give n keys n distinct slots, and keeps every
// step simple enough to serve as the expected result for other searches. The free functions below
// drive it: one runs it over the candidate stream, one checks a finished table, and others draw
// keys. For each candidate, `reset` must run before `try_generate_hash`, and `state` may be read
// only after that returned true. Buffers are sized once for n and reused between candidates.
class ReferenceGenerator {
 public:
  struct RefBucket {
    std::size_t index;
    std::vector<std::uint32_t> keys;
  };

  // The bucket count is n divided by KEYS_PER_BUCKET, rounded up, so a partly filled last bucket
  // still gets its own displacement pair.
  explicit ReferenceGenerator(std::size_t n)
      : n_(n),
        disps_((n + KEYS_PER_BUCKET - 1) / KEYS_PER_BUCKET, {0, 0}),
        map_(n, std::nullopt),
        stamps_(n, 0) {
    hashes_.reserve(n);
    for (std::size_t i = 0; i < disps_.size(); ++i) buckets_.push_back({i, {}});
  }

  void reset(std::span<const Hashes> hashes) {
    for (RefBucket& bucket : buckets_) bucket.keys.clear();
    // The previous attempt left the buckets ordered by size. `try_generate_hash` picks a bucket by
    // position, so position and `index` must agree again.
    std::sort(buckets_.begin(), buckets_.end(),
              [](const RefBucket& a, const RefBucket& b) { return a.index < b.index; });
    std::fill(disps_.begin(), disps_.end(), std::pair<std::uint32_t, std::uint32_t>{0, 0});
    std::fill(map_.begin(), map_.end(), std::nullopt);
    // Generations restart at 1 in each attempt, so old stamps could otherwise pass for slots taken
    // in the current trial.
    std::fill(stamps_.begin(), stamps_.end(), 0);
    hashes_.assign(hashes.begin(), hashes.end());
  }

  // Places whole buckets, largest first, each at the first pair (d1, d2) that sends its keys to
  // free, distinct slots. Returns false once a bucket fails all n * n pairs. With n = 0 there are
  // no buckets, no modulo is computed, and the result is true.
  bool try_generate_hash() {
    const auto b = static_cast<std::uint32_t>(buckets_.size());
    for (std::size_t i = 0; i < n_; ++i)
      buckets_[hashes_[i].g % b].keys.push_back(static_cast<std::uint32_t>(i));
    // Stability matters: buckets of equal size stay in index order, which fixes the placement
    // order and so the resulting table.
    std::stable_sort(buckets_.begin(), buckets_.end(), [](const RefBucket& x, const RefBucket& y) {
      return x.keys.size() > y.keys.size();
    });
    const auto n = static_cast<std::uint32_t>(n_);
    std::uint64_t generation = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> placements;
    for (const RefBucket& bucket : buckets_) {
      bool placed = false;
      for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
        // d2 runs fastest, so (0, 1) is tried before (1, 0). An empty bucket accepts (0, 0) at
        // once.
        for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
          placements.clear();
          ++generation;
          bool ok = true;
          for (const std::uint32_t k : bucket.keys) {
            const std::uint32_t s = displace(hashes_[k].f1, hashes_[k].f2, d1, d2) % n;
            // The map shows slots held by earlier buckets; the stamp shows slots claimed by this
            // bucket under the current pair. A new generation voids old stamps without clearing
            // them.
            if (map_[s].has_value() || stamps_[s] == generation) {
              ok = false;
              break;
            }
            stamps_[s] = generation;
            placements.emplace_back(s, k);
          }
          if (ok) {
            // Stored under the original index, since sorting moved the bucket. The map is written
            // only here, so a rejected pair leaves no trace in it.
            disps_[bucket.index] = {d1, d2};
            for (const auto& [s, k] : placements) map_[s] = k;
            placed = true;
          }
        }
      }
      if (!placed) return false;
    }
    return true;
  }

  [[nodiscard]] HashState state(std::uint64_t key) const {
    HashState result{key, disps_, {}};
    // After success, n keys fill n slots and each has a value. On an unfilled slot `value()`
    // throws.
    for (const auto& slot : map_) result.map.push_back(slot.value());
    return result;
  }

 private:
  std::size_t n_;
  std::vector<Hashes> hashes_;
  std::vector<RefBucket> buckets_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> disps_;
  std::vector<std::optional<std::size_t>> map_;
  std::vector<std::uint64_t> stamps_;
};

// The reference search over the candidate stream; nullopt after
// `max_candidates` failures (only solvable inputs are given to it).
template <class Entry, class HashFn>
std::optional<HashState> reference_generate_hash(std::span<const Entry> entries, HashFn&& hash_fn,
                                                 std::size_t max_candidates = 1000) {
  ReferenceGenerator generator(entries.size());
  CandidateStream stream;
  std::vector<Hashes> hashes(entries.size());
  for (std::size_t attempt = 0; attempt < max_candidates; ++attempt) {
    const std::uint64_t key = stream.next();
    for (std::size_t i = 0; i < entries.size(); ++i) hashes[i] = hash_fn(entries[i], key);
    generator.reset(hashes);
    if (generator.try_generate_hash()) return generator.state(key);
  }
  return std::nullopt;
}

// The 1-based position of `key` in the candidate stream.
inline std::size_t candidate_number(std::uint64_t key) {
  // Counts on a fresh stream, so the first candidate gives 1. The key must come from the stream,
  // or the loop has no match to stop at.
  CandidateStream stream;
  std::size_t number = 1;
  while (stream.next() != key) ++number;
  return number;
}

// Every slot holds one entry, and each entry's hashes lead back to its slot.
template <class Entry, class HashFn>
void expect_valid_table(std::span<const Entry> entries, HashFn&& hash_fn, const HashState& state) {
  const std::size_t n = entries.size();
  ASSERT_EQ(state.disps.size(), (n + KEYS_PER_BUCKET - 1) / KEYS_PER_BUCKET);
  ASSERT_EQ(state.map.size(), n);
  std::vector<bool> seen(n, false);
  // n positions, all below n and none repeated, must cover every entry exactly once.
  for (const std::size_t position : state.map) {
    ASSERT_LT(position, n);
    ASSERT_FALSE(seen[position]) << "entry " << position << " in two slots";
    seen[position] = true;
  }
  for (std::size_t p = 0; p < n; ++p) {
    const Hashes h = hash_fn(entries[p], state.key);
    const auto [d1, d2] = state.disps[h.g % state.disps.size()];
    const std::uint32_t slot = displace(h.f1, h.f2, d1, d2) % static_cast<std::uint32_t>(n);
    ASSERT_EQ(state.map[slot], p) << "entry " << p << " does not lead back to its slot";
  }
}

// Key lists of several kinds.
inline std::vector<std::string> numbered_keys(std::size_t n, const std::string& prefix = "key") {
  std::vector<std::string> keys;
  keys.reserve(n);
  for (std::size_t i = 0; i < n; ++i) keys.push_back(prefix + std::to_string(i));
  return keys;
}

inline std::vector<std::vector<std::uint8_t>> random_byte_keys(std::size_t n, std::uint64_t seed,
                                                               std::size_t max_length = 24) {
  std::mt19937_64 random(seed);
  std::vector<std::vector<std::uint8_t>> keys;
  keys.reserve(n);
  std::uniform_int_distribution<std::size_t> length(0, max_length);
  // Distinct by construction: each key starts with its own number.
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<std::uint8_t> key;
    // Writes i in base 128, lowest digit first, then 0x80, which no digit can equal. For i = 300
    // the prefix is 0x2c, 0x02, 0x80; for i = 0 it is 0x80 alone.
    for (std::size_t v = i; v != 0; v >>= 7) key.push_back(static_cast<std::uint8_t>(v & 0x7f));
    key.push_back(0x80);
    // The length is drawn once, in the initialiser; 0 leaves just the prefix.
    for (std::size_t j = length(random); j > 0; --j)
      key.push_back(static_cast<std::uint8_t>(random()));
    keys.push_back(std::move(key));
  }
  return keys;
}

// Distinct by construction: the SplitMix64 finaliser is a bijection.
inline std::vector<std::uint64_t> random_integer_keys(std::size_t n, std::uint64_t seed) {
  std::vector<std::uint64_t> keys;
  keys.reserve(n);
  for (std::uint64_t i = 0; i < n; ++i) {
    // Neighbouring seeds overlap: seed 5 at i = 1 gives the same key as seed 6 at i = 0.
    std::uint64_t z = seed + i;
    z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
    keys.push_back(z ^ (z >> 31U));
  }
  return keys;
}

}  // namespace zuk::testing

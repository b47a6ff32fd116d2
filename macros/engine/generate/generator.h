// The table generator: a minimal perfect hash table over a list of keys, found
// by hash and displace. Every key's `Hashes` put it into one of B buckets of
// about `KEYS_PER_BUCKET` keys; buckets are placed largest first, each with the
// first displacement pair (d1, d2), d1 outer and d2 inner, that sends all its
// keys to free slots of the N. Candidate hash keys come from the fixed
// candidate stream until one works, so the table is a function of the key
// list alone.
//
// This header is what callers use; the templates behind it are in
// internal/generate.h, the search's working state in internal/search.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "generate/hash_state.h"
#include "generate/internal/generate.h"
#include "zuk/shared/hash.h"

namespace zuk {

// The stop message of a key list that no hash key can solve.
inline constexpr std::string_view kFailedToSolve = "failed to solve ZUK";

// The table for `entries` under the key hash, or `Unsolvable` when two
// entries have the same hash input (`"a"` and `b"a"`, `1u8` and `true`);
// every other list is solved.
template <ZukHash Entry>
Generated generate_hash(std::span<const Entry> entries) {
  return generate_hash_with_hash_fn(
      entries, [](const Entry& entry, std::uint64_t hash_key) { return hash(entry, hash_key); });
}

}  // namespace zuk

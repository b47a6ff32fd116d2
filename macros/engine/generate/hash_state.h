// What the generator gives for a key list: the table, which emission writes
// out and the runtime looks keys up with, or why there is none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace zuk {

// A generated table. `disps[b]` is the pair (d1, d2) of bucket b; `map[s]` is
// the position, in the generator's input, of the entry in slot s. A key with
// hashes (g, f1, f2) under `key` sits in slot
// displace(f1, f2, d1, d2) % N with (d1, d2) = disps[g % disps.size()].
struct HashState {
  std::uint64_t key = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> disps;
  std::vector<std::size_t> map;
  friend bool operator==(const HashState&, const HashState&) = default;
};

// A key list in which some entries feed the same input into the hash: no
// hash key tells them apart, and the invocation stops with `kFailedToSolve`.
// `same_input` holds one group per shared input, the entry positions in
// ascending order, the groups ordered by their first position.
struct Unsolvable {
  std::vector<std::vector<std::uint32_t>> same_input;
};

// What a search gives: the table, or why there is none.
using Generated = std::variant<HashState, Unsolvable>;

}  // namespace zuk

// The table the generator finds for a key list: what emission writes out
// and what the runtime looks keys up with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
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

}  // namespace zuk

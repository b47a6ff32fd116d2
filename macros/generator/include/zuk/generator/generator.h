// The table generator: a minimal perfect hash table over a list of keys, found
// by hash and displace. Every key's `Hashes` put it into one of B buckets of
// about `KEYS_PER_BUCKET` keys; buckets are placed largest first, each with the
// first displacement pair (d1, d2), d1 outer and d2 inner, that sends all its
// keys to free slots of the N. Candidate hash keys come from the fixed
// candidate stream until one works, so the table is a function of the key
// list alone.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zuk/generator/seed_stream.h"
#include "zuk/shared/hash.h"
#include "zuk/shared/stop.h"

namespace zuk {

// The stop message of a key list that no hash key can solve.
inline constexpr std::string_view kFailedToSolve = "failed to solve ZUK";

// The stop of a key list in which some entries feed the same input into the
// hash: no hash key tells them apart. `same_input()` holds one group per
// shared input, the entry positions in ascending order, the groups ordered by
// their first position. Its message is `kFailedToSolve`.
class Unsolvable final : public Stop {
 public:
  explicit Unsolvable(std::vector<std::vector<std::uint32_t>> same_input)
      : Stop(std::string(kFailedToSolve)), same_input_(std::move(same_input)) {}
  [[nodiscard]] const std::vector<std::vector<std::uint32_t>>& same_input() const noexcept {
    return same_input_;
  }

 private:
  std::vector<std::vector<std::uint32_t>> same_input_;
};

// The average number of keys per bucket: N keys get (N + 4) / 5 buckets.
inline constexpr std::size_t KEYS_PER_BUCKET = 5;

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

// One bucket of an attempt: its number and the run of the generator's
// bucket-sorted keys that fall into it (in no particular order: which pair
// fits a bucket does not depend on the order of its keys).
struct Bucket {
  std::uint32_t index = 0;
  std::uint32_t begin = 0;
  std::uint32_t size = 0;
};

namespace internal {

// a % d for 32-bit a and d > 0 with two multiplications instead of a
// division (Lemire's fastmod), exact for every 32-bit operand.
class Divisor {
 public:
  constexpr explicit Divisor(std::uint32_t d = 0)
      : d_(d), inverse_(d == 0 ? 0 : ~std::uint64_t{0} / d + 1) {}
  [[nodiscard]] constexpr std::uint32_t remainder(std::uint32_t a) const {
    return static_cast<std::uint32_t>((static_cast<Uint128>(inverse_ * a) * d_) >> 64);
  }

 private:
  std::uint32_t d_;
  std::uint64_t inverse_;
};

// An allocator whose construction without a value leaves trivial elements
// uninitialised: buffers that each attempt overwrites need no zero fill,
// which for a large table would touch every page once more.
template <class T>
struct UninitializedAllocator {
  using value_type = T;
  UninitializedAllocator() = default;
  template <class U>
  constexpr explicit UninitializedAllocator(const UninitializedAllocator<U>& /*unused*/) noexcept {}
  [[nodiscard]] T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
  void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>{}.deallocate(p, n); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const UninitializedAllocator&, const UninitializedAllocator&) = default;
};

template <class T>
using Buffer = std::vector<T, UninitializedAllocator<T>>;

}  // namespace internal

// The working state of one generation: every buffer is sized once, for N
// entries, and reused by each attempt, so the candidate loop allocates
// nothing after the first attempt.
class Generator {
 public:
  // How the search looks at the occupancy of many slots at once: with the
  // widest vectors the processor offers, or with the baseline instruction set
  // only. Both find the same tables; `portable` is there to test that.
  enum class Scan { fastest, portable };

  // Room for `n` entries. More entries than 32-bit slot numbers can address
  // cannot be solved, and stop with `kFailedToSolve`.
  explicit Generator(std::size_t n, Scan scan = Scan::fastest);

  // Starts a new attempt with one `Hashes` per entry, in entry order;
  // `hashes.size()` must be the `n` the generator was made for.
  void reset(std::span<const Hashes> hashes);

  // As `reset`, with the hashes of entry i given by `hash_of(i)`, written
  // straight into the generator's own buffer.
  template <class HashOf>
  void reset_with(HashOf&& hash_of) {
    clear_attempt();
    for (std::uint32_t i = 0; i < n_; ++i) {
      const Hashes h = hash_of(std::size_t{i});
      const std::uint32_t bucket = bucket_divisor_.remainder(h.g);
      keys_[i] = {bucket, h.f1, h.f2, i};
      ++group_starts_[bucket >> kGroupShift];
    }
  }

  // One attempt under the hashes of the last reset: true when every bucket
  // found its pair, and `disps()` and `map()` hold the table.
  bool try_generate_hash();

  // After a failed attempt: the entry positions whose hashes agree in
  // g % B, f1 and f2, one group per agreeing value, each in ascending
  // position. Two entries with the same hash input always share a group.
  [[nodiscard]] std::vector<std::vector<std::uint32_t>> equal_hash_groups() const;

  // The pair of each bucket, by bucket number.
  [[nodiscard]] std::span<const std::pair<std::uint32_t, std::uint32_t>> disps() const {
    return disps_;
  }

  // The entry position of each slot, once an attempt has succeeded.
  [[nodiscard]] std::span<const std::size_t> map() const { return map_; }

  // The table of a successful attempt under `key`; the generator is spent.
  [[nodiscard]] HashState into_state(std::uint64_t key) &&;

 private:
  // A key as the placement reads it.
  struct BucketKey {
    std::uint32_t bucket;
    std::uint32_t f1;
    std::uint32_t f2;
    std::uint32_t position;
  };
  // A key's slot as a function of d2 for one d1. As d2 runs from 0 to N - 1,
  // displace(f1, f2, d1, d2) % N runs through at most three stretches of
  // consecutive slots: r + d2 until it reaches N, r + d2 - N until the 32-bit
  // sum wraps, then d2 - (2^32 - x), where x = displace(f1, f2, d1, 0) and
  // r = x % N. Stretch p covers d2 in [end[p - 1], end[p]), where the slot
  // is d2 + offset[p] (mod 2^64); a stretch may be empty.
  struct Line {
    std::array<std::uint64_t, 3> end;
    std::array<std::uint64_t, 3> offset;
    std::uint32_t slot;  // scratch: the slot taken in the current trial
  };

  // Bucketing routes keys through groups of 2^kGroupShift consecutive bucket
  // numbers, and the slot map is written through groups of
  // 2^kSlotGroupShift consecutive slots, so that each pass writes to few
  // places at once.
  static constexpr unsigned kGroupShift = 9;
  static constexpr unsigned kSlotGroupShift = 12;

  void clear_attempt();
  void fill_buckets();
  void order_buckets();
  void write_map();

  // Placement, in placement.cpp.
  bool place_bucket(const Bucket& bucket);
  template <std::size_t Lanes>
  std::uint64_t scan(std::span<const Line> lines, std::uint64_t d2);
  std::uint64_t scan_narrow(std::span<const Line> lines, std::uint64_t d2);
  std::uint64_t scan_wide(std::span<const Line> lines, std::uint64_t d2);
  void set_line(Line& line, const BucketKey& key, std::uint32_t d1) const;
  bool claim(std::span<const BucketKey> keys, std::span<Line> lines, std::uint64_t d2,
             std::uint64_t& next_d2);
  bool has_inseparable_keys(std::span<const BucketKey> keys);
  [[nodiscard]] std::uint64_t free_mask(const Line& line, std::uint64_t d2) const;
  [[nodiscard]] std::uint64_t free_bits(std::uint64_t slot) const;
  [[nodiscard]] std::uint64_t next_free(const Line& line, std::uint64_t d2) const;
  [[nodiscard]] std::uint64_t find_free_slot(std::uint64_t begin, std::uint64_t end) const;
  [[nodiscard]] bool is_taken(std::uint32_t slot) const {
    return ((occupied_[slot >> 6] >> (slot & 63)) & 1) != 0;
  }
  void take(std::uint32_t slot);
  void release(std::uint32_t slot);
  // Two keys with equal signatures share their slot under every pair: equal
  // (f1, f2), or equal (f1, f2) mod N when N divides 2^32.
  [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> signature(const BucketKey& key) const {
    return {key.f1 & signature_mask_, key.f2 & signature_mask_};
  }

  std::uint32_t n_;
  std::uint32_t bucket_count_;
  internal::Divisor slot_divisor_;
  internal::Divisor bucket_divisor_;
  std::uint32_t signature_mask_;
  bool wide_scan_;
  // Every key: in entry order after a reset, grouped by bucket once an
  // attempt has started.
  internal::Buffer<BucketKey> keys_;
  std::vector<std::uint32_t> group_starts_;  // counted by reset, then starts
  std::vector<std::uint32_t> group_ends_;
  internal::Buffer<BucketKey> group_keys_;  // one bucket group's keys
  std::vector<Bucket> buckets_;             // by bucket number
  std::vector<std::uint32_t> size_starts_;
  std::vector<std::uint32_t> order_;    // bucket numbers, largest bucket first
  std::vector<Line> lines_;             // one per key of the bucket being placed
  std::vector<std::uint64_t> offsets_;  // likewise
  std::vector<BucketKey> scratch_keys_;
  std::vector<std::uint32_t> slot_group_ends_;
  internal::Buffer<std::uint64_t> slot_group_;  // one slot group's (slot, entry)
  std::vector<std::pair<std::uint32_t, std::uint32_t>> disps_;
  std::vector<std::uint64_t> occupied_;    // one bit per slot, set once taken
  std::vector<std::uint64_t> full_words_;  // one bit per word of occupied_, set when full
  std::vector<std::size_t> map_;
};

namespace internal {

// Collects the hash input a value feeds into the key hash.
struct HashInputBytes {
  std::vector<std::uint8_t> bytes;
  void write(const std::uint8_t* data, std::size_t size) {
    bytes.insert(bytes.end(), data, data + size);
  }
};

using PositionGroups = std::vector<std::vector<std::uint32_t>>;

// Puts `groups` in the order `Unsolvable` promises: positions ascending
// within a group, groups by their first position.
inline PositionGroups in_position_order(PositionGroups groups) {
  for (auto& group : groups) std::sort(group.begin(), group.end());
  std::sort(groups.begin(), groups.end(),
            [](const auto& a, const auto& b) { return a.front() < b.front(); });
  return groups;
}

// The entries of `entries` that share their input with another, looking only
// within `groups` of equal hashes, compared pairwise with `same_input`: one
// group per input that two or more of them share.
template <class Entry, class SameInput>
PositionGroups same_input_groups(std::span<const Entry> entries, const PositionGroups& groups,
                                 SameInput& same_input) {
  PositionGroups same;
  std::vector<bool> taken;
  for (const auto& group : groups) {
    taken.assign(group.size(), false);
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (taken[i]) continue;
      std::vector<std::uint32_t> alike = {group[i]};
      for (std::size_t j = i + 1; j < group.size(); ++j) {
        if (!taken[j] && same_input(entries[group[i]], entries[group[j]])) {
          taken[j] = true;
          alike.push_back(group[j]);
        }
      }
      if (alike.size() > 1) same.push_back(std::move(alike));
    }
  }
  return in_position_order(std::move(same));
}

// The same for entries that have a hash input: their bytes, sorted, so that
// a hash that gives many entries equal values costs no more than a sort.
template <ZukHash Entry>
PositionGroups same_hash_input_groups(std::span<const Entry> entries,
                                      const PositionGroups& groups) {
  PositionGroups same;
  std::vector<std::pair<std::vector<std::uint8_t>, std::uint32_t>> inputs;
  for (const auto& group : groups) {
    inputs.clear();
    for (const std::uint32_t position : group) {
      HashInputBytes input;
      zuk_hash(entries[position], input);
      inputs.emplace_back(std::move(input.bytes), position);
    }
    // Shorter inputs first, equal lengths by their bytes: any order that puts
    // equal inputs side by side serves.
    const auto before = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
      if (a.size() != b.size()) return a.size() < b.size();
      return !a.empty() && std::memcmp(a.data(), b.data(), a.size()) < 0;
    };
    std::sort(inputs.begin(), inputs.end(),
              [&before](const auto& a, const auto& b) { return before(a.first, b.first); });
    for (std::size_t begin = 0; begin < inputs.size();) {
      std::size_t end = begin + 1;
      while (end < inputs.size() && !before(inputs[begin].first, inputs[end].first)) ++end;
      if (end - begin > 1) {
        same.emplace_back();
        for (std::size_t i = begin; i < end; ++i) same.back().push_back(inputs[i].second);
      }
      begin = end;
    }
  }
  return in_position_order(std::move(same));
}

// The search over the candidate stream. `same_input_among(groups)` gives the
// entries within the groups of equal hashes that share their input.
template <class Entry, class HashFn, class SameInputAmong>
HashState generate(std::span<const Entry> entries, HashFn& hash_fn,
                   SameInputAmong&& same_input_among) {
  Generator generator(entries.size());
  CandidateStream stream;
  bool inputs_checked = false;
  for (;;) {
    const std::uint64_t key = stream.next();
    generator.reset_with([&](std::size_t i) -> Hashes { return hash_fn(entries[i], key); });
    if (generator.try_generate_hash()) return std::move(generator).into_state(key);
    // Two entries with the same hash input make every attempt fail, so the
    // first failure is the one moment to look for them; an input that
    // succeeds at once never pays for the look.
    if (!inputs_checked) {
      inputs_checked = true;
      PositionGroups same = same_input_among(generator.equal_hash_groups());
      if (!same.empty()) throw Unsolvable(std::move(same));
    }
  }
}

}  // namespace internal

// The table for `entries` under the hash `hash_fn(entry, hash_key) -> Hashes`,
// which is called once per entry and candidate, in entry order. Two entries
// for which `same_input(a, b)` holds must hash equally under every key: they
// can never be separated, and the call throws `Unsolvable`. For any other
// pair `hash_fn` must behave like a hash of distinct inputs, or the search
// may never end.
template <class Entry, class HashFn, class SameInput>
HashState generate_hash_with_hash_fn(std::span<const Entry> entries, HashFn&& hash_fn,
                                     SameInput&& same_input) {
  return internal::generate(entries, hash_fn, [&](const auto& groups) {
    return internal::same_input_groups(entries, groups, same_input);
  });
}

// As above, with two entries the same input when they feed the same bytes
// into the key hash (ZukHash entries) or compare equal (others).
template <class Entry, class HashFn>
HashState generate_hash_with_hash_fn(std::span<const Entry> entries, HashFn&& hash_fn) {
  if constexpr (ZukHash<Entry>) {
    return internal::generate(entries, hash_fn, [&](const auto& groups) {
      return internal::same_hash_input_groups(entries, groups);
    });
  } else {
    static_assert(std::equality_comparable<Entry>,
                  "entries without a hash input need a same-input predicate");
    return generate_hash_with_hash_fn(entries, hash_fn, std::equal_to<>{});
  }
}

// The table for `entries` under the key hash. Throws `Unsolvable` (a stop
// with `kFailedToSolve`) when two entries have the same hash input (`"a"`
// and `b"a"`, `1u8` and `true`); every other list is solved.
template <ZukHash Entry>
HashState generate_hash(std::span<const Entry> entries) {
  return generate_hash_with_hash_fn(
      entries, [](const Entry& entry, std::uint64_t hash_key) { return hash(entry, hash_key); });
}

}  // namespace zuk

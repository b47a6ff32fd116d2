// The generator's working state: the buckets of one attempt, the placement's
// buffers and the slot map, sized once and reused by every attempt. Internal
// to the generator (and its tests); callers use generator.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "generate/generator.h"

namespace zuk {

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

}  // namespace zuk

// The search over the candidate stream and the generator's attempt:
// bucketing, bucket order, and the slot map. The search for each bucket's
// pair is in placement.cpp.
#include <algorithm>
#include <tuple>

#include "generate/internal/search.h"
#include "generate/internal/seed_stream.h"
#include "zuk/shared/stop.h"

namespace zuk {

namespace {

[[noreturn]] void internal_fault(const char* what) {
  stop(std::string("internal fault in the table generator: ") + what);
}

}  // namespace

namespace internal {

Generated search(std::size_t n, FunctionRef<Hashes(std::size_t, std::uint64_t)> hash_of,
                 FunctionRef<PositionGroups(const PositionGroups&)> same_input_among) {
  Generator generator(n);
  CandidateStream stream;
  bool inputs_checked = false;
  for (;;) {
    // 1. The next candidate hash key, and every entry's hashes under it.
    const std::uint64_t key = stream.next();
    generator.reset_with([&](std::size_t i) { return hash_of(i, key); });
    // 2. An attempt at the table under those hashes; the first success is
    //    the table.
    if (generator.try_generate_hash()) return std::move(generator).into_state(key);
    // 3. Two entries with the same hash input make every attempt fail, so
    //    the first failure is the one moment to look for them; an input that
    //    succeeds at once never pays for the look.
    if (!inputs_checked) {
      inputs_checked = true;
      PositionGroups same = same_input_among(generator.equal_hash_groups());
      if (!same.empty()) return Unsolvable{std::move(same)};
    }
  }
}

}  // namespace internal

Generator::Generator(std::size_t n, Scan scan) {
  // Slots are 32-bit remainders: no table has more than 2^32 - 1 of them.
  if (n > 0xffffffff) stop(std::string(kFailedToSolve));
  n_ = static_cast<std::uint32_t>(n);
  bucket_count_ = static_cast<std::uint32_t>((n + KEYS_PER_BUCKET - 1) / KEYS_PER_BUCKET);
  slot_divisor_ = internal::Divisor(n_);
  bucket_divisor_ = internal::Divisor(bucket_count_);
  // When N divides 2^32 the slot is (f1 * d1 + f2 + d2) mod N outright, so
  // only f1 and f2 mod N tell two keys apart.
  signature_mask_ = std::has_single_bit(n_) ? n_ - 1 : ~std::uint32_t{0};
#if defined(__x86_64__)
  __builtin_cpu_init();
  wide_scan_ = scan == Scan::fastest && __builtin_cpu_supports("avx2");
#else
  wide_scan_ = false;
  static_cast<void>(scan);
#endif

  keys_.resize(n);
  group_starts_.resize((bucket_count_ >> kGroupShift) + 1);
  group_ends_.resize(group_starts_.size());
  buckets_.resize(bucket_count_);
  for (std::uint32_t b = 0; b < bucket_count_; ++b) buckets_[b].index = b;
  order_.resize(bucket_count_);
  // Reserved, not filled: an attempt touches only as much of these as its
  // largest bucket group or bucket needs.
  group_keys_.reserve(n);
  size_starts_.reserve(n + 1);
  lines_.reserve(n);
  offsets_.reserve(n);
  scratch_keys_.reserve(n);
  slot_group_ends_.resize((n >> kSlotGroupShift) + 1);
  slot_group_.resize(std::min<std::size_t>(n, std::size_t{1} << kSlotGroupShift));
  disps_.assign(bucket_count_, {0, 0});
  // Spare words past the last slot's: the search reads whole words beyond the
  // slots it looks at.
  occupied_.assign((n + 63) / 64 + 2, 0);
  full_words_.assign((occupied_.size() + 63) / 64, 0);
  map_.resize(n);
}

void Generator::reset(std::span<const Hashes> hashes) {
  if (hashes.size() != n_) internal_fault("reset with a different number of entries");
  reset_with([hashes](std::size_t i) { return hashes[i]; });
}

void Generator::clear_attempt() {
  std::fill(group_starts_.begin(), group_starts_.end(), 0);
  std::fill(disps_.begin(), disps_.end(), std::pair<std::uint32_t, std::uint32_t>{0, 0});
  std::fill(occupied_.begin(), occupied_.end(), 0);
  std::fill(full_words_.begin(), full_words_.end(), 0);
}

// One attempt, in the steps of the plain transcription in the tests
// (tests/reference.h), each done here the fast way.
bool Generator::try_generate_hash() {
  if (n_ == 0) return true;
  // 1. Every key into its bucket, g % B (`reset` has worked out the buckets;
  //    this groups the keys bucket by bucket).
  fill_buckets();
  // 2. The buckets by size, largest first; equal sizes by bucket number.
  order_buckets();
  // 3. Each bucket in that order takes the first pair (d1, d2) that sends
  //    every key of it to a free slot, and those slots; a bucket that finds
  //    none fails the attempt. The buckets are read in size order, which is
  //    random in memory: fetch their records and keys a few buckets ahead.
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    if (i + 2 * kAhead < order_.size()) __builtin_prefetch(&buckets_[order_[i + 2 * kAhead]]);
    if (i + kAhead < order_.size()) {
      __builtin_prefetch(keys_.data() + buckets_[order_[i + kAhead]].begin);
      __builtin_prefetch(keys_.data() + buckets_[order_[i + kAhead]].begin + 4);
    }
    const Bucket& bucket = buckets_[order_[i]];
    // Sizes descend: the rest are empty and keep their pair (0, 0).
    if (bucket.size == 0) break;
    if (!place_bucket(bucket)) return false;
  }
  // 4. The slot map: the entry in each slot.
  write_map();
  return true;
}

HashState Generator::into_state(std::uint64_t key) && {
  return HashState{key, std::move(disps_), std::move(map_)};
}

// Sorts keys_ by bucket, each bucket's keys one run, so that placing a
// bucket reads one run. The order of the keys within a run is of no
// consequence: whether a pair fits a bucket, and which slot each key then
// takes, does not depend on it.
//
// Moving each key straight to its bucket would scatter N moves over N * 16
// bytes, a cache miss each; instead the keys are first sorted in place by
// group of 512 buckets (a few hundred places written at once), then, group
// by group, by bucket within the group's few kilobytes. `reset` has already
// counted the keys of each group.
void Generator::fill_buckets() {
  std::uint32_t start = 0;
  for (std::size_t group = 0; group < group_starts_.size(); ++group) {
    const std::uint32_t count = group_starts_[group];
    group_starts_[group] = start;
    group_ends_[group] = start;  // for now, the group's first unsorted key
    start += count;
  }
  // Sorting by group in place, one cycle of moves at a time: each key taken
  // from an unsorted place goes to the next unsorted place of its group,
  // whose key moves on in turn, until a key of the starting group comes back.
  for (std::size_t group = 0; group < group_starts_.size(); ++group) {
    const std::uint32_t end = group + 1 < group_starts_.size() ? group_starts_[group + 1] : n_;
    std::uint32_t& next = group_ends_[group];
    while (next < end) {
      BucketKey key = keys_[next];
      std::uint32_t target = key.bucket >> kGroupShift;
      while (target != group) {
        std::swap(key, keys_[group_ends_[target]++]);
        target = key.bucket >> kGroupShift;
      }
      keys_[next++] = key;
    }
  }
  for (std::size_t group = 0; group < group_starts_.size(); ++group) {
    const std::uint32_t group_begin = group_starts_[group];
    group_keys_.assign(keys_.begin() + group_begin, keys_.begin() + group_ends_[group]);
    const std::size_t first = group << kGroupShift;
    const std::size_t last =
        std::min<std::size_t>(first + (std::size_t{1} << kGroupShift), bucket_count_);
    for (std::size_t b = first; b < last; ++b) buckets_[b].size = 0;
    for (const BucketKey& key : group_keys_) ++buckets_[key.bucket].size;
    std::uint32_t begin = group_begin;
    for (std::size_t b = first; b < last; ++b) {
      buckets_[b].begin = begin;
      begin += buckets_[b].size;
      buckets_[b].size = 0;
    }
    for (const BucketKey& key : group_keys_) {
      Bucket& bucket = buckets_[key.bucket];
      keys_[bucket.begin + bucket.size++] = key;
    }
  }
}

// Stable counting sort of the bucket numbers by size, largest first: equal
// sizes stay in ascending bucket number.
void Generator::order_buckets() {
  std::uint32_t largest = 0;
  for (const Bucket& bucket : buckets_) largest = std::max(largest, bucket.size);
  size_starts_.assign(largest + 1, 0);
  for (const Bucket& bucket : buckets_) ++size_starts_[bucket.size];
  std::uint32_t start = 0;
  for (std::uint32_t size = largest + 1; size-- > 0;) {
    const std::uint32_t count = size_starts_[size];
    size_starts_[size] = start;
    start += count;
  }
  for (const Bucket& bucket : buckets_) {
    order_[size_starts_[bucket.size]++] = static_cast<std::uint32_t>(bucket.index);
  }
  lines_.resize(largest);
  offsets_.resize(largest);
}

// The slot map of a finished attempt, from the lookup relation itself: each
// key's slot is recomputed from its bucket's pair. Every key must land on a
// slot the search took, and no two on the same one; anything else is a fault
// of this code, never of the input.
//
// N stores to random slots would miss the cache N times, so the (slot, entry)
// pairs are first gathered by group of 4096 slots, in the map's own storage:
// every slot is taken exactly once, so the pairs of slot group g fill exactly
// the group's own stretch of the map. Then each group is spread within its
// stretch.
void Generator::write_map() {
  static_assert(sizeof(std::size_t) == sizeof(std::uint64_t), "the slot map holds a pair per slot");
  for (std::size_t group = 0; group < slot_group_ends_.size(); ++group) {
    slot_group_ends_[group] = static_cast<std::uint32_t>(group << kSlotGroupShift);
  }
  std::size_t placed = 0;
  for (const Bucket& bucket : buckets_) {
    const auto [d1, d2] = disps_[bucket.index];
    for (std::uint32_t i = bucket.begin; i < bucket.begin + bucket.size; ++i) {
      const BucketKey& key = keys_[i];
      const std::uint32_t slot = slot_divisor_.remainder(displace(key.f1, key.f2, d1, d2));
      if (!is_taken(slot)) internal_fault("two keys in one slot");
      occupied_[slot >> 6] &= ~(std::uint64_t{1} << (slot & 63));
      map_[slot_group_ends_[slot >> kSlotGroupShift]++] =
          (std::uint64_t{slot} << 32) | key.position;
      ++placed;
    }
  }
  if (placed != n_) internal_fault("a key without a slot");
  for (std::size_t group = 0; group < slot_group_ends_.size(); ++group) {
    const std::size_t begin = group << kSlotGroupShift;
    const std::size_t end = slot_group_ends_[group];
    std::copy(map_.begin() + static_cast<std::ptrdiff_t>(begin),
              map_.begin() + static_cast<std::ptrdiff_t>(end), slot_group_.begin());
    for (std::size_t i = 0; i < end - begin; ++i) {
      map_[slot_group_[i] >> 32] = slot_group_[i] & 0xffffffff;
    }
  }
}

std::vector<std::vector<std::uint32_t>> Generator::equal_hash_groups() const {
  std::vector<std::vector<std::uint32_t>> groups;
  std::vector<BucketKey> run;
  for (const Bucket& bucket : buckets_) {
    if (bucket.size < 2) continue;
    run.assign(keys_.begin() + bucket.begin, keys_.begin() + bucket.begin + bucket.size);
    std::sort(run.begin(), run.end(), [](const BucketKey& x, const BucketKey& y) {
      return std::tie(x.f1, x.f2, x.position) < std::tie(y.f1, y.f2, y.position);
    });
    for (std::size_t begin = 0; begin < run.size();) {
      std::size_t end = begin + 1;
      while (end < run.size() && run[end].f1 == run[begin].f1 && run[end].f2 == run[begin].f2) {
        ++end;
      }
      if (end - begin >= 2) {
        groups.emplace_back();
        for (std::size_t i = begin; i < end; ++i) groups.back().push_back(run[i].position);
      }
      begin = end;
    }
  }
  return groups;
}

}  // namespace zuk

#include "zuk/generator/generator.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <tuple>

#include "zuk/shared/int128.h"

namespace zuk {

namespace {

constexpr std::uint64_t kTwoTo32 = std::uint64_t{1} << 32;
constexpr std::uint64_t kNoSlot = ~std::uint64_t{0};

// Lemire's fastmod: a % d for 32-bit a and d > 0 with two multiplications,
// exact for every 32-bit operand.
constexpr std::uint64_t fastmod_inverse(std::uint32_t d) {
  return d == 0 ? 0 : ~std::uint64_t{0} / d + 1;
}

inline std::uint32_t fastmod(std::uint32_t a, std::uint64_t inverse, std::uint32_t d) {
  const std::uint64_t low = inverse * a;
  return static_cast<std::uint32_t>((static_cast<Uint128>(low) * d) >> 64);
}

[[noreturn]] void internal_fault(const char* what) {
  stop(std::string("internal fault in the table generator: ") + what);
}

}  // namespace

Generator::Generator(std::size_t n) {
  if (n > 0xffffffff) stop(std::string(kFailedToSolve));
  n_ = static_cast<std::uint32_t>(n);
  bucket_count_ = static_cast<std::uint32_t>((n + KEYS_PER_BUCKET - 1) / KEYS_PER_BUCKET);
  n_inverse_ = fastmod_inverse(n_);
  buckets_inverse_ = fastmod_inverse(bucket_count_);
  // When N divides 2^32 the slot is (f1 * d1 + f2 + d2) mod N outright, so
  // only f1 and f2 mod N tell two keys apart.
  signature_mask_ = std::has_single_bit(n_) ? n_ - 1 : ~std::uint32_t{0};

  hashes_.resize(n);
  buckets_.resize(bucket_count_);
  for (std::uint32_t b = 0; b < bucket_count_; ++b) buckets_[b].index = b;
  order_.resize(bucket_count_);
  routed_.resize(n);
  group_starts_.resize((bucket_count_ >> kGroupShift) + 1);
  keys_.resize(n);
  size_starts_.resize(n + 1);
  // Only as much as the largest bucket of an attempt is ever touched.
  lines_.reserve(n);
  scratch_keys_.reserve(n);
  disps_.assign(bucket_count_, {0, 0});
  placements_.resize(n);
  map_.resize(n);
  // One word more than the slots need: free_bits reads 64 bits from any slot.
  occupied_.assign((n + 63) / 64 + 1, 0);
  full_words_.assign((occupied_.size() + 63) / 64, 0);
}

void Generator::reset(std::span<const Hashes> hashes) {
  if (hashes.size() != n_) internal_fault("reset with a different number of entries");
  clear_attempt();
  std::copy(hashes.begin(), hashes.end(), hashes_.begin());
}

void Generator::clear_attempt() {
  std::fill(disps_.begin(), disps_.end(), std::pair<std::uint32_t, std::uint32_t>{0, 0});
  std::fill(occupied_.begin(), occupied_.end(), 0);
  std::fill(full_words_.begin(), full_words_.end(), 0);
}

bool Generator::try_generate_hash() {
  if (n_ == 0) return true;
  fill_buckets();
  order_buckets();
  placed_ = 0;
  // The buckets are read in size order, which is random in memory: fetch
  // their records and keys a few buckets ahead.
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    if (i + 2 * kAhead < order_.size()) __builtin_prefetch(&buckets_[order_[i + 2 * kAhead]]);
    if (i + kAhead < order_.size()) {
      __builtin_prefetch(keys_.data() + buckets_[order_[i + kAhead]].begin);
    }
    const Bucket& bucket = buckets_[order_[i]];
    // Sizes descend: the rest are empty and keep their pair (0, 0).
    if (bucket.size == 0) break;
    if (!place_bucket(bucket)) return false;
  }
  write_map();
  return true;
}

// The slot map from the placements. The N keys went to N slots that were
// free when taken, so every slot is now taken exactly once; anything else is
// a fault of this code, never of the input.
void Generator::write_map() {
  const std::size_t full = n_ / 64;
  const bool all_taken =
      placed_ == n_ &&
      std::all_of(occupied_.begin(), occupied_.begin() + static_cast<std::ptrdiff_t>(full),
                  [](std::uint64_t word) { return word == ~std::uint64_t{0}; }) &&
      (n_ % 64 == 0 || occupied_[full] == (std::uint64_t{1} << (n_ % 64)) - 1);
  if (!all_taken) internal_fault("a finished table has an empty slot");
  // Written once, after the search, instead of key by key during it: N
  // random stores in a row overlap far better than between the search's
  // loads.
  for (const Placement& placement : placements_) map_[placement.slot] = placement.position;
}

HashState Generator::into_state(std::uint64_t key) && {
  return HashState{key, std::move(disps_), std::move(map_)};
}

std::uint32_t Generator::bucket_of(std::uint32_t g) const {
  return fastmod(g, buckets_inverse_, bucket_count_);
}

// Sorts the keys by bucket (g % B) into keys_, each bucket's keys one run in
// ascending entry position, so that placing a bucket reads one run. Sending
// each key straight to its bucket would scatter N writes over N * 12 bytes,
// one cache miss each; instead the keys go first to their group of 512
// buckets (a few hundred write streams), then, group by group, to their
// buckets within the group's few kilobytes. Both passes keep entry order.
void Generator::fill_buckets() {
  std::fill(group_starts_.begin(), group_starts_.end(), 0);
  for (const Hashes& h : hashes_) ++group_starts_[bucket_of(h.g) >> kGroupShift];
  std::uint32_t start = 0;
  for (std::uint32_t& group : group_starts_) {
    const std::uint32_t count = group;
    group = start;
    start += count;
  }
  for (std::uint32_t i = 0; i < n_; ++i) {
    const Hashes& h = hashes_[i];
    const std::uint32_t b = bucket_of(h.g);
    routed_[group_starts_[b >> kGroupShift]++] = {b, {h.f1, h.f2, i}};
  }
  // Each group's start has moved to the next group's start.
  std::uint32_t group_begin = 0;
  for (std::size_t group = 0; group < group_starts_.size(); ++group) {
    const std::uint32_t group_end = group_starts_[group];
    const std::size_t first = group << kGroupShift;
    const std::size_t last =
        std::min<std::size_t>(first + (std::size_t{1} << kGroupShift), bucket_count_);
    for (std::size_t b = first; b < last; ++b) buckets_[b].size = 0;
    for (std::uint32_t i = group_begin; i < group_end; ++i) ++buckets_[routed_[i].bucket].size;
    std::uint32_t begin = group_begin;
    for (std::size_t b = first; b < last; ++b) {
      buckets_[b].begin = begin;
      begin += buckets_[b].size;
      buckets_[b].size = 0;
    }
    for (std::uint32_t i = group_begin; i < group_end; ++i) {
      Bucket& bucket = buckets_[routed_[i].bucket];
      keys_[bucket.begin + bucket.size++] = routed_[i].key;
    }
    group_begin = group_end;
  }
}

// Stable counting sort of the bucket numbers by size, largest first: equal
// sizes stay in ascending bucket number.
void Generator::order_buckets() {
  std::uint32_t largest = 0;
  for (const Bucket& bucket : buckets_) largest = std::max(largest, bucket.size);
  std::fill(size_starts_.begin(), size_starts_.begin() + largest + 1, 0);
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
}

// The first pair in (d1, d2) order under which every key of `bucket` lands in
// a free slot of its own. For a fixed d1, stepping d2 steps each key's slot
// by one (mod N), except where the sum passes 2^32; so the occupancy bitmap
// yields, for each key, whether its slot is free at 64 consecutive d2 at
// once, and the AND over the bucket's keys the d2 at which all of them are.
bool Generator::place_bucket(const Bucket& bucket) {
  const std::span<const BucketKey> keys(keys_.data() + bucket.begin, bucket.size);
  const std::span<Line> lines(lines_.data(), bucket.size);
  for (std::uint64_t d1 = 0; d1 < n_; ++d1) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::uint32_t x = displace(keys[k].f1, keys[k].f2, static_cast<std::uint32_t>(d1), 0);
      lines[k] = {fastmod(x, n_inverse_, n_), 0, kTwoTo32 - x};
    }
    std::uint64_t d2 = 0;
    while (d2 < n_) {
      std::uint64_t all_free = ~std::uint64_t{0};
      std::uint64_t next = d2 + 64;
      for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::uint64_t free = free_mask(lines[k], d2);
        if (free == 0) {
          // Deep inside a run of taken slots: skip to where this key's slot
          // is free again.
          next = next_free(lines[k], next);
          all_free = 0;
          break;
        }
        all_free &= free;
        if (all_free == 0) break;
      }
      if (all_free == 0) {
        d2 = next;
        continue;
      }
      d2 += static_cast<std::uint64_t>(std::countr_zero(all_free));
      std::uint64_t next_d2 = 0;
      if (claim(keys, lines, d2, next_d2)) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
          placements_[placed_++] = {lines[k].slot, keys[k].position};
        }
        disps_[bucket.index] = {static_cast<std::uint32_t>(d1), static_cast<std::uint32_t>(d2)};
        return true;
      }
      if (next_d2 == kNoSlot) return false;
      d2 = next_d2;
    }
    // A pair of keys that share their slot under every pair can never be
    // placed; looking for one once d1 = 0 has failed spares the other N - 1
    // sweeps, which would all fail.
    if (d1 == 0 && keys.size() >= 2 && has_inseparable_keys(keys)) return false;
  }
  return false;
}

// Takes the slots of every key at d2, all free in the bitmap. When two keys of
// the bucket want the same slot, releases what was taken and sets `next_d2`
// to the first d2 at which that pair can differ (their slots move in step
// until one of them jumps), or to kNoSlot when the pair can never differ.
bool Generator::claim(std::span<const BucketKey> keys, std::span<Line> lines, std::uint64_t d2,
                      std::uint64_t& next_d2) {
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::uint32_t slot = slot_at(lines[k], d2);
    if (is_taken(slot)) {
      std::size_t j = 0;
      while (lines[j].slot != slot) ++j;
      for (std::size_t i = 0; i < k; ++i) release(lines[i].slot);
      next_d2 = signature(keys[j]) == signature(keys[k])
                    ? kNoSlot
                    : std::min(next_break(lines[j], d2), next_break(lines[k], d2));
      return false;
    }
    take(slot);
    lines[k].slot = slot;
  }
  return true;
}

bool Generator::has_inseparable_keys(std::span<const BucketKey> keys) {
  scratch_keys_.assign(keys.begin(), keys.end());
  const auto by_signature = [this](const BucketKey& a, const BucketKey& b) {
    return signature(a) < signature(b);
  };
  std::sort(scratch_keys_.begin(), scratch_keys_.end(), by_signature);
  for (std::size_t i = 1; i < scratch_keys_.size(); ++i) {
    if (!by_signature(scratch_keys_[i - 1], scratch_keys_[i])) return true;
  }
  return false;
}

// Bit i set when the key's slot at d2 + i is free (and d2 + i < N). As d2 runs
// from 0 to N - 1 the slot runs through at most three stretches of
// consecutive slots: r + d2 until it reaches N, r + d2 - N until the sum
// passes 2^32, then d2 - wrap.
std::uint64_t Generator::free_mask(const Line& line, std::uint64_t d2) const {
  std::uint64_t mask = 0;
  std::uint64_t filled = 0;
  while (filled < 64 && d2 < n_) {
    std::uint64_t slot = 0;
    std::uint64_t end = 0;
    if (d2 < line.wrap) {
      const std::uint64_t v = line.r + d2;
      if (v < n_) {
        slot = v;
        end = std::min<std::uint64_t>(n_ - line.r, line.wrap);
      } else {
        slot = v - n_;
        end = std::min<std::uint64_t>(line.wrap, n_);
      }
    } else {
      slot = d2 - line.wrap;
      end = n_;
    }
    const std::uint64_t length = std::min<std::uint64_t>(end - d2, 64 - filled);
    std::uint64_t bits = free_bits(slot);
    if (length < 64) bits &= (std::uint64_t{1} << length) - 1;
    mask |= bits << filled;
    filled += length;
    d2 += length;
  }
  return mask;
}

// The free bits of the 64 slots from `slot` on, bit 0 for `slot` itself.
std::uint64_t Generator::free_bits(std::uint64_t slot) const {
  const std::uint64_t word = slot >> 6;
  const std::uint64_t offset = slot & 63;
  std::uint64_t bits = ~occupied_[word] >> offset;
  if (offset != 0) bits |= ~occupied_[word + 1] << (64 - offset);
  return bits;
}

// The smallest d2' >= d2 at which the key's slot is free, or N; the same
// three stretches as in free_mask.
std::uint64_t Generator::next_free(const Line& line, std::uint64_t d2) const {
  while (d2 < n_) {
    std::uint64_t slot = 0;
    std::uint64_t end = 0;
    if (d2 < line.wrap) {
      const std::uint64_t v = line.r + d2;
      if (v < n_) {
        slot = v;
        end = std::min<std::uint64_t>(n_ - line.r, line.wrap);
      } else {
        slot = v - n_;
        end = std::min<std::uint64_t>(line.wrap, n_);
      }
    } else {
      slot = d2 - line.wrap;
      end = n_;
    }
    const std::uint64_t free = find_free_slot(slot, slot + (end - d2));
    if (free != kNoSlot) return d2 + (free - slot);
    d2 = end;
  }
  return n_;
}

// The first free slot in [begin, end), or kNoSlot. Full words are skipped 64
// at a time through full_words_, so a long run of taken slots costs a few
// reads.
std::uint64_t Generator::find_free_slot(std::uint64_t begin, std::uint64_t end) const {
  if (begin >= end) return kNoSlot;
  std::uint64_t word = begin >> 6;
  std::uint64_t free = ~occupied_[word] & (~std::uint64_t{0} << (begin & 63));
  if (free == 0) {
    const std::uint64_t last_word = (end - 1) >> 6;
    ++word;
    std::uint64_t summary = word >> 6;
    std::uint64_t open =
        word > last_word ? 0 : ~full_words_[summary] & (~std::uint64_t{0} << (word & 63));
    while (open == 0) {
      if (++summary > (last_word >> 6)) return kNoSlot;
      open = ~full_words_[summary];
    }
    word = (summary << 6) + static_cast<std::uint64_t>(std::countr_zero(open));
    if (word > last_word) return kNoSlot;
    free = ~occupied_[word];
  }
  const std::uint64_t slot = (word << 6) + static_cast<std::uint64_t>(std::countr_zero(free));
  return slot < end ? slot : kNoSlot;
}

void Generator::take(std::uint32_t slot) {
  std::uint64_t& word = occupied_[slot >> 6];
  word |= std::uint64_t{1} << (slot & 63);
  if (word == ~std::uint64_t{0}) full_words_[slot >> 12] |= std::uint64_t{1} << ((slot >> 6) & 63);
}

void Generator::release(std::uint32_t slot) {
  std::uint64_t& word = occupied_[slot >> 6];
  if (word == ~std::uint64_t{0})
    full_words_[slot >> 12] &= ~(std::uint64_t{1} << ((slot >> 6) & 63));
  word &= ~(std::uint64_t{1} << (slot & 63));
}

// displace(f1, f2, d1, d2) % N for the line's d1, without a division.
std::uint32_t Generator::slot_at(const Line& line, std::uint64_t d2) const {
  if (d2 < line.wrap) {
    const std::uint64_t v = line.r + d2;
    return static_cast<std::uint32_t>(v >= n_ ? v - n_ : v);
  }
  return static_cast<std::uint32_t>(d2 - line.wrap);
}

// The first d2' > d2 at which the key's slot may stop following d2 by one, or
// N.
std::uint64_t Generator::next_break(const Line& line, std::uint64_t d2) const {
  std::uint64_t next = n_;
  const std::uint64_t reaches_n = n_ - line.r;
  if (reaches_n > d2) next = std::min(next, reaches_n);
  if (line.wrap > d2) next = std::min(next, line.wrap);
  return next;
}

namespace internal {

std::vector<std::vector<std::uint32_t>> equal_hash_groups(std::span<const Hashes> hashes) {
  std::vector<std::uint32_t> order(hashes.size());
  std::iota(order.begin(), order.end(), 0U);
  const auto key_of = [&hashes](std::uint32_t i) {
    return std::tuple(hashes[i].g, hashes[i].f1, hashes[i].f2, i);
  };
  std::sort(order.begin(), order.end(),
            [&key_of](std::uint32_t a, std::uint32_t b) { return key_of(a) < key_of(b); });
  std::vector<std::vector<std::uint32_t>> groups;
  for (std::size_t begin = 0; begin < order.size();) {
    std::size_t end = begin + 1;
    while (end < order.size() && hashes[order[end]] == hashes[order[begin]]) ++end;
    if (end - begin >= 2) groups.emplace_back(order.begin() + begin, order.begin() + end);
    begin = end;
  }
  return groups;
}

}  // namespace internal

}  // namespace zuk

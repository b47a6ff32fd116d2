// The search for one bucket's displacement pair: the first (d1, d2), d1 outer
// and d2 inner, under which every key of the bucket lands in a free slot of
// its own.
//
// Trying pairs one by one costs, for the late buckets of a large table, tens
// of thousands of trials each. But for a fixed d1, stepping d2 steps every
// key's slot by one (mod N), except where the 32-bit sum wraps; so the
// occupancy bitmap tells, for many consecutive d2 at once, at which of them a
// key's slot is taken, and the OR over the bucket's keys at which of them
// some key's is. Runs of taken slots are skipped a whole word at a time
// through a second bitmap of full words. The pair found is exactly the one
// the trials would have found first.
#include <algorithm>
#include <bit>
#include <cstring>

#include "generate/internal/search.h"

namespace zuk {

namespace {

constexpr std::uint64_t kTwoTo32 = std::uint64_t{1} << 32;
constexpr std::uint64_t kNone = ~std::uint64_t{0};
constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

// Words of the occupancy bitmap side by side, so that one operation covers
// 64 * Lanes slots: 2 lanes with the baseline instruction set, 4 with AVX2.
// Vectors are passed by reference only: by value, their calling convention
// would depend on the instruction set.
template <std::size_t Lanes>
struct Words;
template <>
struct Words<2> {
  using Vec = std::uint64_t __attribute__((vector_size(16)));
};
template <>
struct Words<4> {
  using Vec = std::uint64_t __attribute__((vector_size(32)));
};

// The taken bits of the 64 * Lanes slots from `slot` on, bit 0 of lane 0 for
// `slot` itself. The double shift keeps a shift of 0 defined.
template <std::size_t Lanes>
[[gnu::always_inline]] inline void taken_bits(typename Words<Lanes>::Vec& out,
                                              const std::uint64_t* occupied, std::uint64_t slot) {
  using Vec = typename Words<Lanes>::Vec;
  const std::uint64_t* word = occupied + (slot >> 6);
  const std::uint64_t shift = slot & 63;
  Vec low;
  Vec high;
  std::memcpy(&low, word, sizeof low);
  std::memcpy(&high, word + 1, sizeof high);
  out = (low >> shift) | ((high << 1) << (63 - shift));
}

// Whether every bit of `v` is set; the lanes are folded onto lane 0 by
// shuffles, which stay in vector registers.
template <std::size_t Lanes>
[[gnu::always_inline]] inline bool all_taken(const typename Words<Lanes>::Vec& v) {
  if constexpr (Lanes == 4) {
    const auto halves = v & __builtin_shufflevector(v, v, 2, 3, 0, 1);
    return (halves & __builtin_shufflevector(halves, halves, 1, 0, 3, 2))[0] == kAllBits;
  } else {
    return (v & __builtin_shufflevector(v, v, 1, 0))[0] == kAllBits;
  }
}

// The stretch of `line` that holds d2 (d2 < N).
std::size_t stretch_of(const auto& line, std::uint64_t d2) {
  return d2 < line.end[0] ? 0 : d2 < line.end[1] ? 1 : 2;
}

}  // namespace

inline void Generator::take(std::uint32_t slot) {
  std::uint64_t& word = occupied_[slot >> 6];
  word |= std::uint64_t{1} << (slot & 63);
  if (word == kAllBits) full_words_[slot >> 12] |= std::uint64_t{1} << ((slot >> 6) & 63);
}

inline void Generator::release(std::uint32_t slot) {
  std::uint64_t& word = occupied_[slot >> 6];
  if (word == kAllBits) full_words_[slot >> 12] &= ~(std::uint64_t{1} << ((slot >> 6) & 63));
  word &= ~(std::uint64_t{1} << (slot & 63));
}

inline void Generator::set_line(Line& line, const BucketKey& key, std::uint32_t d1) const {
  const std::uint32_t x = displace(key.f1, key.f2, d1, 0);
  const std::uint64_t r = slot_divisor_.remainder(x);
  const std::uint64_t wrap = kTwoTo32 - x;  // the first d2 at which x + d2 wraps
  const std::uint64_t n = n_;
  line.end[0] = std::min(n - r, wrap);
  line.end[1] = std::min(wrap, n);
  line.end[2] = n;
  line.offset[0] = r;
  line.offset[1] = r - n;  // modulo 2^64: slot = d2 + r - N
  line.offset[2] = 0 - wrap;
}

// The smallest d2' >= d2 at which every key's slot along `lines` is free, or
// N; 64 * Lanes values of d2 at a time.
template <std::size_t Lanes>
[[gnu::always_inline]] inline std::uint64_t Generator::scan(std::span<const Line> lines,
                                                            std::uint64_t d2) {
  using Vec = typename Words<Lanes>::Vec;
  constexpr std::uint64_t kWidth = 64 * Lanes;
  // While every key stays in its stretch, that is while d2 < steady_end, key
  // k's slot is d2 + offsets[k].
  const std::span<std::uint64_t> offsets(offsets_.data(), lines.size());
  std::uint64_t steady_end = 0;
  const auto seek = [&](std::uint64_t from) {
    steady_end = n_;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::size_t stretch = stretch_of(lines[k], from);
      offsets[k] = lines[k].offset[stretch];
      steady_end = std::min(steady_end, lines[k].end[stretch]);
    }
  };
  const std::uint64_t* const occupied = occupied_.data();
  seek(d2);
  while (d2 < n_) {
    // Bit i of `any_taken` (lane i / 64): some key's slot at d2 + i is taken,
    // or d2 + i >= N.
    Vec any_taken{};
    std::size_t blocked = lines.size();
    if (d2 + kWidth <= steady_end) {
      for (std::size_t k = 0; k < lines.size(); ++k) {
        Vec taken;
        taken_bits<Lanes>(taken, occupied, d2 + offsets[k]);
        if (all_taken<Lanes>(taken)) {
          blocked = k;
          break;
        }
        any_taken |= taken;
      }
    } else {
      for (std::size_t k = 0; k < lines.size(); ++k) {
        // Every lane is written below; GCC at -O1 cannot see that.
        Vec taken{};
        for (std::size_t i = 0; i < Lanes; ++i) taken[i] = ~free_mask(lines[k], d2 + 64 * i);
        if (all_taken<Lanes>(taken)) {
          blocked = k;
          break;
        }
        any_taken |= taken;
      }
    }
    if (blocked < lines.size()) {
      // Key k's slot is taken at every one of these d2: it sits in a run of
      // taken slots; skip to where its slot is free again.
      d2 = next_free(lines[blocked], d2 + kWidth);
      seek(d2);
      continue;
    }
    if (!all_taken<Lanes>(any_taken)) {
      std::size_t lane = 0;
      while (any_taken[lane] == kAllBits) ++lane;
      return d2 + 64 * lane + static_cast<std::uint64_t>(std::countr_one(any_taken[lane]));
    }
    d2 += kWidth;
    if (d2 >= steady_end) seek(d2);
  }
  return n_;
}

std::uint64_t Generator::scan_narrow(std::span<const Line> lines, std::uint64_t d2) {
  return scan<2>(lines, d2);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) std::uint64_t Generator::scan_wide(std::span<const Line> lines,
                                                                   std::uint64_t d2) {
  return scan<4>(lines, d2);
}
#else
std::uint64_t Generator::scan_wide(std::span<const Line> lines, std::uint64_t d2) {
  return scan<2>(lines, d2);
}
#endif

bool Generator::place_bucket(const Bucket& bucket) {
  const std::span<const BucketKey> keys(keys_.data() + bucket.begin, bucket.size);
  const std::span<Line> lines(lines_.data(), bucket.size);
  for (std::uint32_t d1 = 0; d1 < n_; ++d1) {
    for (std::size_t k = 0; k < keys.size(); ++k) set_line(lines[k], keys[k], d1);
    if (keys.size() == 1) {
      // A lone key takes the first free slot along its line.
      const std::uint64_t d2 = next_free(lines[0], 0);
      if (d2 < n_) {
        take(static_cast<std::uint32_t>(d2 + lines[0].offset[stretch_of(lines[0], d2)]));
        disps_[bucket.index] = {d1, static_cast<std::uint32_t>(d2)};
        return true;
      }
      continue;
    }
    std::uint64_t d2 = 0;
    for (;;) {
      d2 = wide_scan_ ? scan_wide(lines, d2) : scan_narrow(lines, d2);
      if (d2 >= n_) break;
      std::uint64_t next_d2 = 0;
      if (claim(keys, lines, d2, next_d2)) {
        disps_[bucket.index] = {d1, static_cast<std::uint32_t>(d2)};
        return true;
      }
      if (next_d2 == kNone) return false;
      d2 = next_d2;
    }
    // A pair of keys that share their slot under every pair can never be
    // placed; looking for one once d1 = 0 has failed spares the other N - 1
    // sweeps, which would all fail.
    if (d1 == 0 && has_inseparable_keys(keys)) return false;
  }
  return false;
}

// Takes the slots of every key at d2, all free in the bitmap. When two keys of
// the bucket want the same slot, releases what was taken and sets `next_d2`
// to the first d2 at which that pair can differ (their slots move in step
// until one of them changes stretch), or to kNone when they never differ.
bool Generator::claim(std::span<const BucketKey> keys, std::span<Line> lines, std::uint64_t d2,
                      std::uint64_t& next_d2) {
  for (std::size_t k = 0; k < lines.size(); ++k) {
    Line& line = lines[k];
    const auto slot = static_cast<std::uint32_t>(d2 + line.offset[stretch_of(line, d2)]);
    if (is_taken(slot)) {
      std::size_t j = 0;
      while (lines[j].slot != slot) ++j;
      for (std::size_t i = 0; i < k; ++i) release(lines[i].slot);
      if (signature(keys[j]) == signature(keys[k])) {
        next_d2 = kNone;
      } else {
        next_d2 = std::min(lines[j].end[stretch_of(lines[j], d2)], line.end[stretch_of(line, d2)]);
      }
      return false;
    }
    take(slot);
    line.slot = slot;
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

// Bit i set when the key's slot at d2 + i is free and d2 + i < N.
std::uint64_t Generator::free_mask(const Line& line, std::uint64_t d2) const {
  std::uint64_t mask = 0;
  std::uint64_t filled = 0;
  std::size_t stretch = 0;
  while (filled < 64 && d2 < n_) {
    while (line.end[stretch] <= d2) ++stretch;
    const std::uint64_t length = std::min<std::uint64_t>(line.end[stretch] - d2, 64 - filled);
    const std::uint64_t bits = free_bits(d2 + line.offset[stretch]) & (kAllBits >> (64 - length));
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

// The smallest d2' >= d2 at which the key's slot is free, or N.
std::uint64_t Generator::next_free(const Line& line, std::uint64_t d2) const {
  if (d2 >= n_) return n_;
  for (std::size_t stretch = stretch_of(line, d2); stretch < 3; ++stretch) {
    if (line.end[stretch] <= d2) continue;
    const std::uint64_t slot = d2 + line.offset[stretch];
    const std::uint64_t free = find_free_slot(slot, slot + (line.end[stretch] - d2));
    if (free != kNone) return d2 + (free - slot);
    d2 = line.end[stretch];
  }
  return n_;
}

// The first free slot in [begin, end), or kNone. Full words are skipped 64
// at a time through full_words_, so a long run of taken slots costs a few
// reads.
std::uint64_t Generator::find_free_slot(std::uint64_t begin, std::uint64_t end) const {
  std::uint64_t word = begin >> 6;
  std::uint64_t free = ~occupied_[word] & (kAllBits << (begin & 63));
  if (free == 0) {
    const std::uint64_t last_word = (end - 1) >> 6;
    if (++word > last_word) return kNone;
    std::uint64_t summary = word >> 6;
    std::uint64_t open = ~full_words_[summary] & (kAllBits << (word & 63));
    while (open == 0) {
      if (++summary > (last_word >> 6)) return kNone;
      open = ~full_words_[summary];
    }
    word = (summary << 6) + static_cast<std::uint64_t>(std::countr_zero(open));
    if (word > last_word) return kNone;
    free = ~occupied_[word];
  }
  const std::uint64_t slot = (word << 6) + static_cast<std::uint64_t>(std::countr_zero(free));
  return slot < end ? slot : kNone;
}

}  // namespace zuk

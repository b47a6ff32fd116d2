#include "keys/duplicates.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/messages.h"

namespace zuk {

namespace {

// The keys seen so far, as positions in the entry list: no text or bytes
// are copied. Open addressing over one flat array at most half full, so a
// probe usually touches one cache line and compares part of the cached hash
// before it looks at a key; inputs of a million keys stay cheap.
//
// The hash is fixed (the check must be deterministic) and cheap to invert,
// so keys can be chosen to collide: the table counts its probes and gives up
// once they pass a budget far above what ordinary keys need.
class SeenKeys {
 public:
  explicit SeenKeys(std::span<const Entry> entries)
      : entries_(entries),
        slots_(std::bit_ceil(std::max<std::size_t>(2 * entries.size(), 16))),
        mask_(slots_.size() - 1),
        probes_left_(8 * entries.size() + 64) {}

  enum class Outcome : std::uint8_t { Added, Seen, OverBudget };

  // The hash `insert` takes for the key at `position`.
  [[nodiscard]] std::uint64_t hash_of(std::size_t position) const {
    return ParsedKeyHash{}(entries_[position].key.parsed);
  }
  // Brings the slot a key of `hash` probes first into cache.
  void prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }

  // Adds the key at `position`, whose hash is `hash`.
  Outcome insert(std::size_t position, std::uint64_t hash) {
    const ParsedKey& key = entries_[position].key.parsed;
    const auto check = static_cast<std::uint32_t>(hash >> 32U);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      if (probes_left_-- == 0) return Outcome::OverBudget;
      Slot& slot = slots_[i];
      if (slot.position_plus_one == 0) {
        slot = Slot{check, static_cast<std::uint32_t>(position + 1)};
        return Outcome::Added;
      }
      if (slot.check == check && entries_[slot.position_plus_one - 1].key.parsed == key) {
        return Outcome::Seen;
      }
    }
  }

 private:
  // Half of a key's hash, and its position + 1 (0: the slot is free). The
  // entry list is indexed by 32-bit token numbers, so positions fit.
  struct Slot {
    std::uint32_t check = 0;
    std::uint32_t position_plus_one = 0;
  };
  std::span<const Entry> entries_;
  std::vector<Slot> slots_;
  std::size_t mask_;
  std::size_t probes_left_;
};

// The index of the first entry, in source order, whose key repeats an
// earlier one: by hashing when the keys spread, else by sorting, which costs
// O(n log n) whatever the keys.
std::optional<std::size_t> first_repeat(std::span<const Entry> entries) {
  SeenKeys seen(entries);
  // The hashes of the next few keys, computed ahead so that their slots are
  // fetched while earlier keys are inserted: the slots of a big list are
  // visited at random.
  constexpr std::size_t kAhead = 16;
  std::array<std::uint64_t, kAhead> ahead{};
  for (std::size_t i = 0; i < std::min(kAhead, entries.size()); ++i) {
    ahead[i] = seen.hash_of(i);
    seen.prefetch(ahead[i]);
  }
  std::size_t hashed = 0;
  for (; hashed < entries.size(); ++hashed) {
    const std::uint64_t hash = ahead[hashed % kAhead];
    if (hashed + kAhead < entries.size()) {
      ahead[hashed % kAhead] = seen.hash_of(hashed + kAhead);
      seen.prefetch(ahead[hashed % kAhead]);
    }
    const SeenKeys::Outcome outcome = seen.insert(hashed, hash);
    if (outcome == SeenKeys::Outcome::Seen) return hashed;
    if (outcome == SeenKeys::Outcome::OverBudget) break;
  }
  if (hashed == entries.size()) return std::nullopt;
  // Sorted by hash, equal keys stand in runs of equal hashes, in source
  // order; a run's keys are then sorted among themselves, so a repeated key
  // stands right after an earlier equal one. Keys chosen to share a slot
  // rarely share all 64 bits of the hash, so runs are short, but even a run
  // of every key costs only a comparison sort.
  struct Hashed {
    std::uint64_t hash;
    std::size_t index;
  };
  std::vector<Hashed> order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    order[i] = Hashed{ParsedKeyHash{}(entries[i].key.parsed), i};
  }
  std::sort(order.begin(), order.end(), [](const Hashed& a, const Hashed& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.index < b.index;
  });
  const auto key = [&](const Hashed& h) -> const ParsedKey& { return entries[h.index].key.parsed; };
  std::optional<std::size_t> first;
  for (auto run = order.begin(); run != order.end();) {
    const auto end =
        std::find_if(run, order.end(), [&](const Hashed& h) { return h.hash != run->hash; });
    if (end - run > 1) {
      std::stable_sort(run, end, [&](const Hashed& a, const Hashed& b) { return key(a) < key(b); });
      for (auto it = run + 1; it != end; ++it) {
        if (key(*(it - 1)) == key(*it) && (!first || it->index < *first)) first = it->index;
      }
    }
    run = end;
  }
  return first;
}

}  // namespace

Status check_duplicates(const TokenStream& stream, std::span<const Entry> entries) {
  const std::optional<std::size_t> repeat = first_repeat(entries);
  if (!repeat) return Ok{};
  const TokenRange& expr = entries[*repeat].key.expr;
  return Error{std::string(messages::kDuplicateKey), error_start(stream, expr.first),
               error_end(stream, expr.last)};
}

}  // namespace zuk

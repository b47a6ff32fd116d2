#include "zuk/macros/duplicates.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zuk/macros/messages.h"

namespace zuk {

namespace {

// The keys seen so far, as references into the entry list: no text or bytes
// are copied. Open addressing over one flat array at most half full, so a
// probe usually touches one cache line and compares the cached hash before
// it looks at a key; inputs of a million keys stay cheap.
//
// The hash is fixed (the check must be deterministic) and cheap to invert,
// so keys can be chosen to collide: the table counts its probes and gives up
// once they pass a budget far above what ordinary keys need.
class SeenKeys {
 public:
  explicit SeenKeys(std::size_t count)
      : slots_(std::bit_ceil(std::max<std::size_t>(2 * count, 16))),
        mask_(slots_.size() - 1),
        probes_left_(8 * count + 64) {}

  enum class Outcome : std::uint8_t { Added, Seen, OverBudget };

  Outcome insert(const ParsedKey& key) {
    const std::uint64_t hash = ParsedKeyHash{}(key);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      if (probes_left_-- == 0) return Outcome::OverBudget;
      Slot& slot = slots_[i];
      if (slot.key == nullptr) {
        slot = Slot{hash, &key};
        return Outcome::Added;
      }
      if (slot.hash == hash && *slot.key == key) return Outcome::Seen;
    }
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    const ParsedKey* key = nullptr;
  };
  std::vector<Slot> slots_;
  std::size_t mask_;
  std::size_t probes_left_;
};

// The index of the first entry, in source order, whose key repeats an
// earlier one: by hashing when the keys spread, else by sorting, which costs
// O(n log n) whatever the keys.
std::optional<std::size_t> first_repeat(std::span<const Entry> entries) {
  SeenKeys seen(entries.size());
  std::size_t hashed = 0;
  for (; hashed < entries.size(); ++hashed) {
    const SeenKeys::Outcome outcome = seen.insert(entries[hashed].key.parsed);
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
  const auto key = [&](const Hashed& h) -> const ParsedKey::Payload& {
    return entries[h.index].key.parsed.payload;
  };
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
  return Error{std::string(messages::kDuplicateKey), tree_span(stream, expr.first),
               tree_span(stream, expr.last)};
}

}  // namespace zuk

#include "zuk/macros/duplicates.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "zuk/macros/messages.h"

namespace zuk {

namespace {

// The keys seen so far, as references into the entry list: no text or bytes
// are copied. Open addressing over one flat array at most half full, so a
// probe usually touches one cache line and compares the cached hash before
// it looks at a key; inputs of a million keys stay cheap.
class SeenKeys {
 public:
  explicit SeenKeys(std::size_t count)
      : slots_(std::bit_ceil(std::max<std::size_t>(2 * count, 16))), mask_(slots_.size() - 1) {}

  // Adds `key`; false when an equal key is already in the set.
  bool insert(const ParsedKey& key) {
    const std::uint64_t hash = ParsedKeyHash{}(key);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.key == nullptr) {
        slot = Slot{hash, &key};
        return true;
      }
      if (slot.hash == hash && *slot.key == key) return false;
    }
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    const ParsedKey* key = nullptr;
  };
  std::vector<Slot> slots_;
  std::size_t mask_;
};

}  // namespace

Status check_duplicates(const TokenStream& stream, std::span<const Entry> entries) {
  SeenKeys seen(entries.size());
  for (const Entry& entry : entries) {
    if (!seen.insert(entry.key.parsed)) {
      const TokenRange& expr = entry.key.expr;
      return Error{std::string(messages::kDuplicateKey), tree_span(stream, expr.first),
                   tree_span(stream, expr.last)};
    }
  }
  return Ok{};
}

}  // namespace zuk

#include "zuk/macros/duplicates.h"

#include <string>
#include <unordered_set>

#include "zuk/macros/messages.h"

namespace zuk {

namespace {

// The seen set holds pointers into the entry list, so it copies no text or
// bytes; hashing and equality look through the pointer to the key value.
struct ByValueHash {
  std::size_t operator()(const ParsedKey* key) const noexcept { return ParsedKeyHash{}(*key); }
};
struct ByValueEqual {
  bool operator()(const ParsedKey* a, const ParsedKey* b) const noexcept { return *a == *b; }
};

}  // namespace

Status check_duplicates(const TokenStream& stream, std::span<const Entry> entries) {
  std::unordered_set<const ParsedKey*, ByValueHash, ByValueEqual> seen;
  seen.reserve(entries.size());
  for (const Entry& entry : entries) {
    if (!seen.insert(&entry.key.parsed).second) {
      const TokenRange& expr = entry.key.expr;
      return Error{std::string(messages::kDuplicateKey), tree_span(stream, expr.first),
                   tree_span(stream, expr.last)};
    }
  }
  return Ok{};
}

}  // namespace zuk

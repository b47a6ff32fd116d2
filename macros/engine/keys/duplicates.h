// Rejection of repeated keys.
#pragma once

#include <span>

#include "diagnostics/diagnostic.h"
#include "keys/records.h"
#include "tokens/token.h"

namespace zuk {

// Succeeds when no two entries have equal `key.parsed` values; otherwise
// fails with "duplicate key" at the first entry, in source order, that
// repeats an earlier key. The error spans that key's top-level tokens of
// `stream` (a group counts as one token). Linear in the entry count for
// ordinary keys, O(n log n) for any keys, even ones chosen to collide.
[[nodiscard]] Status check_duplicates(const TokenStream& stream, std::span<const Entry> entries);

}  // namespace zuk

// Where something stands in the user's source, as the host knows it.
#pragma once

#include <cstdint>

namespace zuk {

// Opaque source location owned by the host. The engine only passes ids
// around; the host adapter (or the lexer's span table) knows what they mean.
using SpanId = std::uint32_t;

// The span of the whole macro invocation.
inline constexpr SpanId kCallSite = 0;

}  // namespace zuk

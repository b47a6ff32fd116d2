// The four macros' pipelines: parse the argument tokens into entries, search
// the table, emit the expression.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "zuk/macros/diagnostic.h"
#include "zuk/macros/output.h"
#include "zuk/macros/token.h"

namespace zuk {

// The four macros, numbered as the C ABI numbers them.
enum class MacroKind : std::uint8_t { Map = 0, Set = 1, OrderedMap = 2, OrderedSet = 3 };

// The macro's name as a program writes it (`zuk_map`, ...), and back.
[[nodiscard]] std::string_view macro_name(MacroKind kind);
[[nodiscard]] std::optional<MacroKind> macro_from_name(std::string_view name);

// The expression `kind` expands `input` to, or the first error the input
// holds. Throws `zuk::Stop` when the invocation must end without output (a
// key literal too large for its type, a table that cannot be solved, an
// internal fault). The result's splices index `input`.
[[nodiscard]] Result<Output> try_expand(MacroKind kind, const TokenStream& input);

// What the macro hands back to the host: the expression, or the
// compile-error form of the first error. Throws `zuk::Stop` like `try_expand`.
[[nodiscard]] Output expand(MacroKind kind, const TokenStream& input);

}  // namespace zuk

// Expansions as Rust source.
#pragma once

#include <string>

#include "zuk/macros/output.h"
#include "zuk/macros/source_map.h"
#include "zuk/macros/token.h"

namespace zuk::tool {

// `output` as Rust source, spaced and broken into lines the way rustfmt
// would; its splices print the source of `input`'s tokens, whose spans `map`
// holds, comments and line breaks included. Ends with a line break.
[[nodiscard]] std::string print_expansion(const Output& output, const TokenStream& input,
                                          const SourceMap& map);

}  // namespace zuk::tool

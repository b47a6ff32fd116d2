// Expansions as Rust source.
#pragma once

#include <ostream>

#include "zuk/macros/output.h"
#include "zuk/macros/source_map.h"
#include "zuk/macros/token.h"

namespace zuk::tool {

// `output` as Rust source, spaced and broken into lines the way rustfmt
// would; its splices print the source of `input`'s tokens, whose spans `map`
// holds, comments and line breaks included, written to `out`. Ends with a
// line break.
void print_expansion(const Output& output, const TokenStream& input, const SourceMap& map,
                     std::ostream& out);

}  // namespace zuk::tool

// Expansions as Rust source.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string_view>

#include "emit/output.h"
#include "lex/source_map.h"
#include "tokens/token.h"

namespace zuk::tool {

// An expansion as Rust source, spaced and broken into lines the way rustfmt
// would, printed as emission writes it: a sink that holds only what its
// layout still depends on (one entry of a big table, not the table).
class ExpansionPrinter : public OutputSink {
 public:
  // Ends the printout with a line break and hands the rest on.
  virtual void finish() = 0;
};

// The printer of an expansion of `input`: its splices print the source of
// `input`'s tokens, whose spans `map` holds, comments and line breaks
// included. The printout goes to the stream `out` gives, asked for once the
// first piece is ready, so nothing is asked for when nothing is printed.
[[nodiscard]] std::unique_ptr<ExpansionPrinter> expansion_printer(
    const TokenStream& input, const SourceMap& map, std::function<std::ostream&()> out);

}  // namespace zuk::tool

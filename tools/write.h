// --write: a Rust source file with its invocations replaced by their
// expansions, every other byte kept.
#pragma once

#include <iosfwd>
#include <string_view>

#include "expand.h"

namespace zuk::tool {

// --write OUT FILE: FILE (`-`: `in`) with every invocation replaced by its
// expansion, written to OUT (`-`: `out`). Gives the exit status.
int write_expanded(std::string_view out_path, std::string_view file, std::istream& in,
                   std::ostream& out, Printout& print);

}  // namespace zuk::tool

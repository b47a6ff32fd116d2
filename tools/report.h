// Diagnostics the way rustc prints them: the message, the location, the
// source lines with the stretches the message is about underlined, and notes.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lex/source_map.h"

namespace zuk::tool {

struct Diagnostic {
  std::string message;
  // The stretches of source the message is about; the first one in source
  // order is the location printed after `-->`. An empty stretch is marked
  // with one caret at its position.
  std::vector<ByteRange> marks;
  // Lines printed after the source, each as `= <note>`: "note: ...",
  // "help: ...".
  std::vector<std::string> notes;
};

// Prints `diagnostic` as an error in `file_name`, whose text and spans
// `map` holds.
void print_diagnostic(std::ostream& out, const Diagnostic& diagnostic, const SourceMap& map,
                      std::string_view file_name);

// `line:column` of `offset`, as rustc writes a location.
[[nodiscard]] std::string line_column(const SourceMap& map, std::uint32_t offset);

}  // namespace zuk::tool

// zuk-expand's command line: which inputs, which form, what to print, and the
// exit status.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace zuk::tool {

// The exit statuses. Over several invocations or files the tool exits with
// the highest that applies.
enum ExitStatus : int {
  kExpanded = 0,    // every invocation expanded
  kInputError = 1,  // an error in the input: the compiler would report it
  kStopped = 2,     // an invocation stopped: a key too large, a table not solved
  // --write: the file is written, but something in it still needs the
  // macros (an invocation left as written, a `use` of a macro)
  kLeftAsWritten = 3,
  kUsage = 64,        // the command line is wrong
  kNoInput = 66,      // an input cannot be read
  kCannotWrite = 73,  // --write: the output cannot be written
};

// Runs zuk-expand on the command-line arguments `args` (without the program
// name), reading standard input from `in`.
[[nodiscard]] int run(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                      std::ostream& err);

}  // namespace zuk::tool

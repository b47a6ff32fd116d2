// Expanding what zuk-expand is given, invocation by invocation, and
// reporting each outcome as rustc would: the inputs it reads, where its
// printout goes, and the expansion of one invocation, of a macro's argument
// text or of every invocation in a source file.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "lex/lexer.h"
#include "pipeline.h"

namespace zuk::tool {

// An operand that names standard input.
inline constexpr std::string_view kStandardInput = "-";

// Where the output goes. Blocks (one per invocation) on one stream are set
// apart by an empty line.
class Printout {
 public:
  Printout(std::ostream& out, std::ostream& err, bool check)
      : out_(out), err_(err), check_(check) {}

  [[nodiscard]] bool check() const { return check_; }

  std::ostream& out_block() {
    if (out_started_) out_ << '\n';
    out_started_ = true;
    return out_;
  }
  std::ostream& err_block() {
    out_.flush();  // keep the two streams in source order on one terminal
    if (err_started_) err_ << '\n';
    err_started_ = true;
    return err_;
  }
  std::ostream& err() {
    out_.flush();
    return err_;
  }

 private:
  std::ostream& out_;
  std::ostream& err_;
  bool check_;
  bool out_started_ = false;
  bool err_started_ = false;
};

// One input: its name as the tool prints it, and its text (until lexing
// takes it).
struct Source {
  std::string name;
  std::string text;
};

// The input named `operand` (`-`: `in`), or nothing once the reason is
// reported.
std::optional<Source> read_input(std::string_view operand, std::istream& in, Printout& print);

// What the compiler skips before the first token of a file: a byte order
// mark, which is dropped, and a `#!` line that does not start an inner
// attribute, which is blanked so that every location stays as it was.
void drop_file_prelude(std::string& text);

// The token trees of `source`, or nothing once its lexing error is reported.
// The text moves into the lexer's source map, which holds it from then on.
std::optional<Lexed> lex_source(Source& source, Printout& print);

// Where an expansion goes: printed under its header (the default), printed
// into a stream of the caller's with nothing around it, or nowhere.
struct Destination {
  enum Kind : std::uint8_t { Printed, Into, Nowhere } kind = Printed;
  std::ostream* into = nullptr;
};

// Expands the invocation of `kind` whose argument group opens at `open` and
// prints the outcome under `header`: the expansion as it is written, to
// `destination` (nowhere under --check), or the error or stop. Gives the
// exit status.
int expand_group(MacroKind kind, const Lexed& lexed, std::uint32_t open, const Source& source,
                 const std::string& header, Printout& print, Destination destination = {});

// `source` as the argument text of `kind` (or a pasted invocation of it).
int expand_argument_text(MacroKind kind, Source source, Printout& print);

// Every invocation in the Rust source file `source`, in source order.
int expand_source_file(Source source, Printout& print);

}  // namespace zuk::tool

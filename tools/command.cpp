#include "command.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "explain.h"
#include "invocations.h"
#include "lex/lexer.h"
#include "pipeline.h"
#include "printer.h"
#include "report.h"
#include "zuk/shared/stop.h"

namespace zuk::tool {

namespace {

constexpr std::string_view kUsageText =
    "usage: zuk-expand [--check] FILE...\n"
    "       zuk-expand [--check] MACRO [FILE]\n"
    "       zuk-expand --write OUT FILE\n"
    "FILE is Rust source, `-` for standard input; MACRO is zuk_map, zuk_set,\n"
    "zuk_ordered_map or zuk_ordered_set, or its uncased twin (zuk_uncased_map,\n"
    "...), whose argument text FILE (or standard input) holds. `zuk-expand\n"
    "--help` says more.\n";

constexpr std::string_view kHelpText =
    "zuk-expand: what zuk's macros expand to, and why an invocation fails.\n"
    "\n"
    "usage:\n"
    "  zuk-expand [--check] FILE...        every invocation in Rust source files\n"
    "  zuk-expand [--check] MACRO [FILE]   one macro's argument text (what stands\n"
    "                                      between its braces)\n"
    "  zuk-expand --write OUT FILE         FILE with every invocation replaced by\n"
    "                                      its expansion, written to OUT\n"
    "  zuk-expand -h | --help\n"
    "\n"
    "FILE `-` is standard input; so is a missing FILE after MACRO. MACRO is\n"
    "zuk_map, zuk_set, zuk_ordered_map or zuk_ordered_set, or its uncased twin\n"
    "(zuk_uncased_map, zuk_uncased_set, zuk_uncased_ordered_map,\n"
    "zuk_uncased_ordered_set; a file of that name is given as ./NAME). Its\n"
    "argument text may also be the whole invocation, `zuk_map! { .. }`, or the\n"
    "group with its braces, as copied from a program.\n"
    "\n"
    "In Rust source, an invocation is a path ending in a macro's name, `!` and a\n"
    "group in any delimiter: `zuk_map! { .. }`, `zuk::zuk_set!(..)`. Each one is\n"
    "printed under a `// FILE:LINE:COLUMN: PATH!` header, in source order: its\n"
    "expansion as Rust source on standard output, or its error rustc-style on\n"
    "standard error. Invocations inside a `macro_rules!` (or `macro`) definition,\n"
    "and templates in another macro's arguments (`quote! { zuk_set! { #k } }`),\n"
    "are listed but not expanded: their tokens are known only once that macro\n"
    "has run.\n"
    "\n"
    "When an invocation stops, the tool says why: for \"failed to solve ZUK\",\n"
    "which keys feed the same bytes into the key hash; for \"number too large to\n"
    "fit in target type\", which key, and its type's range.\n"
    "\n"
    "With --write, FILE is written to OUT (`-` for standard output; OUT may be\n"
    "FILE itself) with each invocation replaced by its expansion and every other\n"
    "byte as it was: tables generated ahead of time, which build against zuk's\n"
    "runtime alone (`default-features = false`), with no proc macro and no C++.\n"
    "Invocations that cannot be expanded (in a `macro_rules!` definition, a\n"
    "template) are left as written, and so are other mentions of a macro's name\n"
    "(a `use`), each with a warning on standard error, and the exit status is 3.\n"
    "When an invocation has an error or stops, OUT is not written.\n"
    "\n"
    "options:\n"
    "  --check      print nothing but errors (for CI)\n"
    "  --write OUT  write FILE with its invocations expanded to OUT\n"
    "  -h, --help   print this help\n"
    "\n"
    "exit status (over several invocations or files, the highest that applies):\n"
    "  0   every invocation expanded\n"
    "  1   an error in the input, one the compiler would report\n"
    "  2   an invocation stopped (a key too large for its type, \"failed to solve\n"
    "      ZUK\", an internal fault)\n"
    "  3   --write: OUT is written, but still needs the macros (an invocation\n"
    "      left as written, a `use` of a macro)\n"
    "  64  the command line is wrong\n"
    "  66  an input cannot be read (missing, a directory, unreadable)\n"
    "  73  --write: OUT cannot be written\n"
    "\n"
    "examples:\n"
    "  zuk-expand src/tables.rs             expand every invocation in a file\n"
    "  zuk-expand --check src/*.rs          in CI: does every invocation expand?\n"
    "  printf '\"a\" => 1' | zuk-expand zuk_map\n"
    "                                       expand one macro's argument text\n"
    "  zuk-expand --write src/tables.rs tables.in.rs\n"
    "                                       generate src/tables.rs ahead of time\n";

constexpr std::string_view kStandardInput = "-";
constexpr std::string_view kStandardInputName = "<stdin>";

struct Options {
  bool check = false;
  std::optional<std::string_view> write;  // --write OUT
  std::vector<std::string_view> operands;
};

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

std::optional<std::string> read_stream(std::istream& in) {
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(buffer).str();
}

// The whole file at `path`, or the `errno` code of why it cannot be read. A
// directory opens but fails to read, so it is reported rather than read as
// empty.
std::optional<std::string> read_file(const std::string& path, int& problem) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    problem = errno;
    return std::nullopt;
  }
  std::string text;
  // A regular file's size is known before it is read: one allocation of
  // that size, instead of a string that doubles as it grows (which copies a
  // big input, and touches its memory, about twice over).
  std::error_code unknown;
  if (std::filesystem::is_regular_file(path, unknown)) {
    const std::uintmax_t expected = std::filesystem::file_size(path, unknown);
    if (!unknown && expected < text.max_size()) text.reserve(expected);
  }
  std::array<char, 1 << 16> buffer{};
  std::size_t size = 0;
  while ((size = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
    text.append(buffer.data(), size);
  }
  problem = std::ferror(file) != 0 ? errno : 0;
  static_cast<void>(std::fclose(file));
  if (problem != 0) return std::nullopt;
  return text;
}

// A word that may have been meant as a macro name.
bool is_identifier(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char ch) {
    return ch == '_' || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
           (ch >= '0' && ch <= '9');
  });
}

// The input named `operand`, or nothing once the reason is reported.
std::optional<Source> read_input(std::string_view operand, std::istream& in, Printout& print) {
  if (operand == kStandardInput) {
    std::optional<std::string> text = read_stream(in);
    if (!text) {
      print.err() << "zuk-expand: cannot read standard input\n";
      return std::nullopt;
    }
    return Source{std::string(kStandardInputName), *std::move(text)};
  }
  int problem = 0;
  std::optional<std::string> text = read_file(std::string(operand), problem);
  if (!text) {
    print.err() << "zuk-expand: cannot read " << operand << ": " << std::strerror(problem) << '\n';
    if (problem == ENOENT && is_identifier(operand)) {
      print.err() << "zuk-expand: nor is `" << operand
                  << "` a macro: zuk_[uncased_]map, zuk_[uncased_]set, "
                     "zuk_[uncased_]ordered_map or zuk_[uncased_]ordered_set\n";
    }
    return std::nullopt;
  }
  return Source{std::string(operand), *std::move(text)};
}

// What the compiler skips before the first token of a file: a byte order
// mark, which is dropped, and a `#!` line that does not start an inner
// attribute, which is blanked so that every location stays as it was.
void drop_file_prelude(std::string& text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  if (!text.starts_with("#!")) return;
  const std::size_t next = text.find_first_not_of(" \t\r\n", 2);
  if (next != std::string::npos && text[next] == '[') return;
  const std::size_t line_end = std::min(text.find('\n'), text.size());
  std::fill(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(line_end), ' ');
}

// Where an error at the call site of a macro's argument text points: just
// past its last token.
std::uint32_t end_of_text(std::string_view text) {
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return last == std::string_view::npos ? 0 : static_cast<std::uint32_t>(last + 1);
}

// What `--check` does with an expansion: nothing.
class Discard final : public OutputSink {
 public:
  void ident(std::string_view /*name*/, SpanId /*span*/, bool /*raw*/) override {}
  void punct(char /*ch*/, Spacing /*spacing*/, SpanId /*span*/) override {}
  void literal(LiteralForm /*form*/, std::string_view /*text*/, SpanId /*span*/) override {}
  void splice(TokenRange /*range*/) override {}
  void parenthesized(TokenRange /*group*/) override {}
  void open(Delimiter /*delimiter*/, SpanId /*span*/) override {}
  void close() override {}
};

// Where an expansion goes: printed under its header (the default), printed
// into a stream of the caller's with nothing around it, or nowhere.
struct Destination {
  enum Kind : std::uint8_t { Printed, Into, Nowhere } kind = Printed;
  std::ostream* into = nullptr;
};

// Expands `input` as `kind` and prints the outcome under `header` (none for
// argument text): the expansion as it is written, to `destination` (nowhere
// under --check), or the error or stop. Gives the exit status.
int expand_and_report(MacroKind kind, const TokenStream& input, const Source& source,
                      const SourceMap& map, std::uint32_t end_of_input, const std::string& header,
                      Printout& print, Destination destination = {}) {
  const auto block = [&](std::ostream& stream) -> std::ostream& {
    if (!header.empty()) stream << header << '\n';
    return stream;
  };
  if (print.check()) destination.kind = Destination::Nowhere;
  std::ostream* out = destination.into;
  const std::unique_ptr<ExpansionPrinter> printer =
      expansion_printer(input, map, [&]() -> std::ostream& {
        if (out == nullptr) out = &block(print.out_block());
        return *out;
      });
  Discard discard;
  const bool discarded = destination.kind == Destination::Nowhere;
  Expansion expansion = Expanded{};
  try {
    expansion = run(kind, input, discarded ? static_cast<OutputSink&>(discard) : *printer);
  } catch (const Stop& fault) {
    // An internal fault ends this invocation alone, reported as the macro
    // would stop with it.
    print_diagnostic(block(print.err_block()), Diagnostic{fault.message(), {}, {}}, map,
                     source.name);
    return kStopped;
  }
  if (std::holds_alternative<Expanded>(expansion)) {
    if (!discarded) printer->finish();
    return kExpanded;
  }
  if (const auto* error = std::get_if<Error>(&expansion)) {
    print_diagnostic(block(print.err_block()), describe_error(*error, map, end_of_input), map,
                     source.name);
    return kInputError;
  }
  print_diagnostic(block(print.err_block()),
                   describe_stop(std::get<Stopped>(expansion), input, map), map, source.name);
  return kStopped;
}

// Argument text pasted with what surrounds it in a program: the whole
// invocation `zuk_map! { .. }`, or its group `{ .. }` or `( .. )`. Neither is
// ever valid argument text (no key is a macro call, a block or a
// parenthesised expression), so reading what is inside changes the meaning
// of no valid input. A bracket group is left alone: `[1, 2]` is a set's key.
std::optional<std::uint32_t> pasted_group(const TokenStream& text, MacroKind kind) {
  if (text.size() == 0) return std::nullopt;
  const Token& first = text.tokens.front();
  if (first.kind() == TokenKind::Open && first.partner() == text.size() - 1 &&
      first.delimiter() != Delimiter::Bracket) {
    return 0;
  }
  // Such an invocation ends in `! {..}`, its group the last tree; other text
  // is not searched for it.
  const Token& last = text.tokens.back();
  if (last.kind() != TokenKind::Close || last.partner() == 0 ||
      text.tokens[last.partner() - 1].kind() != TokenKind::Punct ||
      text.tokens[last.partner() - 1].punct() != '!') {
    return std::nullopt;
  }
  const std::vector<Invocation> invocations = find_invocations(text);
  if (!invocations.empty() && invocations.front().path_begin == 0 &&
      invocations.front().kind == kind &&
      text.tokens[invocations.front().open].partner() == text.size() - 1) {
    return invocations.front().open;
  }
  return std::nullopt;
}

// The token trees of `source`, or nothing once its lexing error is reported.
// The text moves into the lexer's source map, which holds it from then on.
std::optional<Lexed> lex_source(Source& source, Printout& print) {
  Lexed lexed = lex(std::move(source.text));
  if (lexed.error) {
    const SourceMap& map = lexed.source_map;
    print_diagnostic(print.err_block(),
                     describe_error(*lexed.error, map, end_of_text(map.source())), map,
                     source.name);
    return std::nullopt;
  }
  return lexed;
}

// Expands the invocation of `kind` whose argument group opens at `open`.
int expand_group(MacroKind kind, const Lexed& lexed, std::uint32_t open, const Source& source,
                 const std::string& header, Printout& print, Destination destination = {}) {
  const TokenStream arguments = argument_tokens(lexed.stream, open);
  const std::uint32_t close = lexed.stream.tokens[open].partner();
  const std::uint32_t end_of_input =
      lexed.source_map.range(lexed.stream.tokens[close].span()).begin;
  return expand_and_report(kind, arguments, source, lexed.source_map, end_of_input, header, print,
                           destination);
}

int expand_argument_text(MacroKind kind, Source source, Printout& print) {
  std::optional<Lexed> lexed = lex_source(source, print);
  if (!lexed) return kInputError;
  std::uint32_t end_of_input = end_of_text(lexed->source_map.source());
  if (const std::optional<std::uint32_t> open = pasted_group(lexed->stream, kind)) {
    // The group's inside is the argument text, and its input ends where the
    // group closes. Cut in place: a pasted table is not held twice.
    const Token& close = lexed->stream.tokens[lexed->stream.tokens[*open].partner()];
    end_of_input = lexed->source_map.range(close.span()).begin;
    keep_arguments(lexed->stream, *open);
  }
  return expand_and_report(kind, lexed->stream, source, lexed->source_map, end_of_input, "", print);
}

int expand_source_file(Source source, Printout& print) {
  drop_file_prelude(source.text);
  const std::optional<Lexed> lexed = lex_source(source, print);
  if (!lexed) return kInputError;
  const SourceMap& map = lexed->source_map;
  const std::vector<Invocation> invocations = find_invocations(lexed->stream);
  if (invocations.empty() && !print.check()) {
    print.err_block() << "zuk-expand: " << source.name
                      << ": no invocation of zuk_map!, zuk_set!, zuk_ordered_map!, "
                         "zuk_ordered_set! or their uncased twins\n";
  }
  int status = kExpanded;
  for (const Invocation& invocation : invocations) {
    const std::uint32_t at = map.range(lexed->stream.tokens[invocation.path_begin].span()).begin;
    const std::string header =
        "// " + source.name + ':' + line_column(map, at) + ": " + invocation.path + '!';
    if (invocation.not_expanded) {
      if (!print.check()) {
        print.out_block() << header << " not expanded: " << *invocation.not_expanded << '\n';
      }
      continue;
    }
    status = std::max(
        status, expand_group(invocation.kind, *lexed, invocation.open, source, header, print));
  }
  return status;
}

// --write. A stretch of a file's text, in bytes, and what it becomes.
struct Replacement {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::string text;
};

// The spaces and tabs that start the line of `text` holding `offset`.
std::string_view indentation_at(std::string_view text, std::uint32_t offset) {
  const std::size_t newline = text.rfind('\n', offset == 0 ? 0 : offset - 1);
  const std::size_t line = newline == std::string_view::npos || offset == 0 ? 0 : newline + 1;
  const std::size_t end = text.find_first_not_of(" \t", line);
  return text.substr(line, std::min(end, static_cast<std::size_t>(offset)) - line);
}

// Whether a literal between the tokens `begin` and `end` spans lines: its
// expansion then keeps its lines as they are, since indenting them would
// change the literal's value.
bool has_multi_line_literal(const TokenStream& stream, std::uint32_t begin, std::uint32_t end) {
  for (std::uint32_t i = begin; i < end; ++i) {
    const Token& token = stream.tokens[i];
    if (token.kind() == TokenKind::Literal &&
        stream.text_of(token).find_first_of("\r\n") != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// `text` with every line but the first indented by `indentation`: an
// expansion printed from the first column, moved to where its invocation
// stood.
std::string indented(std::string_view text, std::string_view indentation) {
  std::string result;
  result.reserve(text.size());
  for (const char ch : text) {
    result.push_back(ch);
    if (ch == '\n') result.append(indentation);
  }
  return result;
}

// One pass of --write over `source`: the invocations that stand in no other
// invocation's arguments are replaced by their expansions in `written`. The
// first pass, over the file as written, also reports every error and stop,
// also those of invocations inside other invocations' arguments, and warns
// about what stays as written; `nested` says whether such inner invocations
// are left for another pass over the text this one wrote, where they stand
// at the top. Gives the exit status; `written` is set only when no
// invocation failed.
int write_pass(Source source, bool first, Printout& print, std::string& written, bool& nested) {
  std::string original = source.text;
  const std::uint32_t shift = original.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  drop_file_prelude(source.text);
  const std::optional<Lexed> lexed = lex_source(source, print);
  if (!lexed) return kInputError;
  const TokenStream& stream = lexed->stream;
  const SourceMap& map = lexed->source_map;
  const auto warn = [&](std::uint32_t token, std::string_view what) {
    if (!first) return;
    print.err() << "zuk-expand: warning: " << source.name << ':'
                << line_column(map, map.range(stream.tokens[token].span()).begin) << ": " << what
                << '\n';
  };

  int status = kExpanded;
  bool left = false;
  std::vector<Replacement> replacements;
  // The tokens of the outermost invocation met last, and whether it is
  // replaced: what stands inside it goes with it.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> outer;
  bool outer_replaced = false;
  // Tokens that name a macro as part of an invocation the output no longer
  // holds, or of one already warned about.
  std::vector<bool> accounted(stream.size(), false);
  for (const Invocation& invocation : find_invocations(stream)) {
    const std::uint32_t close = stream.tokens[invocation.open].partner();
    const bool inside = outer && invocation.path_begin <= outer->second;
    if (!inside) {
      outer = {invocation.path_begin, close};
      outer_replaced = false;
    }
    std::fill(accounted.begin() + invocation.path_begin, accounted.begin() + invocation.open, true);
    if (invocation.not_expanded) {
      left = true;
      warn(invocation.path_begin,
           invocation.path + "! left as written: " + *invocation.not_expanded);
      continue;
    }
    const std::string header =
        "// " + source.name + ':' +
        line_column(map, map.range(stream.tokens[invocation.path_begin].span()).begin) + ": " +
        invocation.path + '!';
    if (inside) {
      // Expanded with the text its outer invocation's expansion holds.
      nested = nested || outer_replaced;
      if (first) {
        status = std::max(status, expand_group(invocation.kind, *lexed, invocation.open, source,
                                               header, print, {Destination::Nowhere}));
      }
      continue;
    }
    std::ostringstream expansion;
    const int outcome = expand_group(invocation.kind, *lexed, invocation.open, source, header,
                                     print, {Destination::Into, &expansion});
    status = std::max(status, outcome);
    if (outcome != kExpanded) continue;
    std::string text = std::move(expansion).str();
    if (text.ends_with('\n')) text.pop_back();  // the line break the printout ends with
    const std::uint32_t begin =
        map.range(stream.tokens[invocation.path_begin].span()).begin + shift;
    const std::string_view indentation = indentation_at(original, begin);
    if (!indentation.empty() && !has_multi_line_literal(stream, invocation.open, close)) {
      text = indented(text, indentation);
    }
    replacements.push_back(
        {begin, map.range(stream.tokens[close].span()).end + shift, std::move(text)});
    outer_replaced = true;
    std::fill(accounted.begin() + invocation.path_begin, accounted.begin() + close + 1, true);
  }
  // A macro named elsewhere, as in `use zuk::zuk_map;`, needs the macros
  // still, when the file is built.
  for (std::uint32_t i = 0; i < stream.size(); ++i) {
    const Token& token = stream.tokens[i];
    if (accounted[i] || token.kind() != TokenKind::Ident ||
        !macro_from_name(stream.text_of(token))) {
      continue;
    }
    left = true;
    warn(i, "`" + std::string(stream.text_of(token)) +
                "` left as written: the file still needs zuk's `macros` feature");
  }
  if (status != kExpanded) return status;

  written.clear();
  std::uint32_t at = 0;
  for (const Replacement& replacement : replacements) {
    written.append(original, at, replacement.begin - at).append(replacement.text);
    at = replacement.end;
  }
  written.append(original, at);
  return left ? kLeftAsWritten : kExpanded;
}

// Writes `text` to `path` (`-`: standard output), or says why it cannot.
bool write_output(std::string_view path, const std::string& text, std::ostream& out,
                  Printout& print) {
  if (path == kStandardInput) {
    out << text;
    out.flush();
    return static_cast<bool>(out);
  }
  // Written beside OUT, then renamed over it: OUT may be the input itself,
  // which a failed write must not leave half written.
  const std::string target(path);
  const std::string temporary = target + ".zuk-expand-tmp";
  errno = 0;
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  int problem = errno;
  if (file != nullptr && std::fclose(file) != 0 && written) {
    written = false;
    problem = errno;
  }
  if (written && std::rename(temporary.c_str(), target.c_str()) != 0) {
    written = false;
    problem = errno;
  }
  if (!written) {
    if (file != nullptr) static_cast<void>(std::remove(temporary.c_str()));
    print.err() << "zuk-expand: cannot write " << path << ": " << std::strerror(problem) << '\n';
  }
  return written;
}

// --write OUT FILE: FILE with every invocation replaced by its expansion.
int write_expanded(std::string_view out_path, std::string_view file, std::istream& in,
                   std::ostream& out, Printout& print) {
  std::optional<Source> source = read_input(file, in, print);
  if (!source) return kNoInput;
  std::string written;
  bool nested = false;
  const int status = write_pass(*std::move(source), true, print, written, nested);
  if (status != kExpanded && status != kLeftAsWritten) return status;
  // An invocation in another's value is expanded once the outer one is:
  // again over the text written, until none is left inside another. Each
  // pass peels one level, and the first pass found every failure.
  while (nested) {
    nested = false;
    std::string next;
    const int again = write_pass(Source{std::string(file), written}, false, print, next, nested);
    if (again != kExpanded && again != kLeftAsWritten) return again;
    written = std::move(next);
  }
  return write_output(out_path, written, out, print) ? status : kCannotWrite;
}

int usage(std::ostream& err) {
  err << kUsageText;
  return kUsage;
}

}  // namespace

int run(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  Options options;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!options_end && arg.starts_with('-') && arg != kStandardInput) {
      if (arg == "--") {
        options_end = true;
      } else if (arg == "-h" || arg == "--help") {
        out << kHelpText;
        return kExpanded;
      } else if (arg == "--check") {
        options.check = true;
      } else if (arg == "--write") {
        if (i + 1 == args.size() || options.write) {
          err << "zuk-expand: --write takes one output file\n";
          return usage(err);
        }
        options.write = args[++i];
      } else {
        err << "zuk-expand: unknown option `" << arg << "`\n";
        return usage(err);
      }
      continue;
    }
    options.operands.push_back(arg);
  }
  if (options.operands.empty()) return usage(err);

  Printout print(out, err, options.check);
  if (options.write) {
    if (options.check || options.operands.size() != 1 ||
        macro_from_name(options.operands.front())) {
      err << "zuk-expand: --write takes one Rust source file, and no --check\n";
      return usage(err);
    }
    return write_expanded(*options.write, options.operands.front(), in, out, print);
  }
  if (const std::optional<MacroKind> kind = macro_from_name(options.operands.front())) {
    if (options.operands.size() > 2) return usage(err);
    const std::string_view file =
        options.operands.size() == 2 ? options.operands[1] : kStandardInput;
    std::optional<Source> source = read_input(file, in, print);
    return source ? expand_argument_text(*kind, *std::move(source), print) : kNoInput;
  }
  int status = kExpanded;
  for (const std::string_view file : options.operands) {
    std::optional<Source> source = read_input(file, in, print);
    status = std::max(status, source ? expand_source_file(*std::move(source), print)
                                     : static_cast<int>(kNoInput));
  }
  return status;
}

}  // namespace zuk::tool

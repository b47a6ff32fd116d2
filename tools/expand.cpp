#include "expand.h"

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

#include "command.h"
#include "explain.h"
#include "invocations.h"
#include "printer.h"
#include "report.h"
#include "zuk/shared/stop.h"

namespace zuk::tool {

namespace {

constexpr std::string_view kStandardInputName = "<stdin>";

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

}  // namespace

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

void drop_file_prelude(std::string& text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  if (!text.starts_with("#!")) return;
  const std::size_t next = text.find_first_not_of(" \t\r\n", 2);
  if (next != std::string::npos && text[next] == '[') return;
  const std::size_t line_end = std::min(text.find('\n'), text.size());
  std::fill(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(line_end), ' ');
}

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

int expand_group(MacroKind kind, const Lexed& lexed, std::uint32_t open, const Source& source,
                 const std::string& header, Printout& print, Destination destination) {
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

}  // namespace zuk::tool

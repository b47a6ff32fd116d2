#include "write.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "command.h"
#include "invocations.h"
#include "report.h"

namespace zuk::tool {

namespace {

// A stretch of a file's text, in bytes, and what it becomes.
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

}  // namespace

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

}  // namespace zuk::tool

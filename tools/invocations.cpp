#include "invocations.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "parse/keywords.h"

namespace zuk::tool {

namespace {

class Trees {
 public:
  explicit Trees(const TokenStream& file) : file_(file) {}

  [[nodiscard]] bool punct(std::uint32_t i, char ch) const {
    return i < file_.size() && file_.tokens[i].kind() == TokenKind::Punct &&
           file_.tokens[i].punct() == ch;
  }
  [[nodiscard]] bool ident(std::uint32_t i) const {
    return i < file_.size() && file_.tokens[i].kind() == TokenKind::Ident;
  }
  // A keyword as written, not raw (`r#macro_rules` is an ordinary name).
  [[nodiscard]] bool word(std::uint32_t i, std::string_view text) const {
    return ident(i) && !file_.tokens[i].raw() && file_.text_of(i) == text;
  }
  [[nodiscard]] bool open(std::uint32_t i) const {
    return i < file_.size() && file_.tokens[i].kind() == TokenKind::Open;
  }
  [[nodiscard]] std::uint32_t close_of(std::uint32_t open) const {
    return file_.tokens[open].partner();
  }
  // `::` ending just before `i`.
  [[nodiscard]] bool path_separator_before(std::uint32_t i) const {
    return i >= 2 && punct(i - 2, ':') && file_.tokens[i - 2].spacing() == Spacing::Joint &&
           punct(i - 1, ':');
  }
  // A path segment (an identifier, `crate`, `self`, `$crate`, ...) ending
  // just before `i`: where it starts.
  [[nodiscard]] std::optional<std::uint32_t> segment_before(std::uint32_t i) const {
    if (i == 0 || !ident(i - 1)) return std::nullopt;
    const Token& token = file_.tokens[i - 1];
    if (token.raw() || is_path_segment(file_.text_of(token))) {
      const bool dollar =
          file_.text_of(token) == "crate" && !token.raw() && i >= 2 && punct(i - 2, '$');
      return dollar ? i - 2 : i - 1;
    }
    return std::nullopt;
  }

  // The first token of the path whose last segment is the identifier at
  // `name`: back over `segment ::` pairs, and a leading `::`.
  [[nodiscard]] std::uint32_t path_begin(std::uint32_t name) const {
    std::uint32_t begin = name;
    while (path_separator_before(begin)) {
      const std::optional<std::uint32_t> segment = segment_before(begin - 2);
      if (!segment) return begin - 2;
      begin = *segment;
    }
    return begin;
  }

  [[nodiscard]] std::string path_text(std::uint32_t begin, std::uint32_t end) const {
    std::string text;
    for (std::uint32_t i = begin; i < end; ++i) {
      const Token& token = file_.tokens[i];
      if (token.kind() == TokenKind::Punct) {
        text.push_back(token.punct());
      } else {
        text.append(token.raw() ? "r#" : "").append(file_.text_of(token));
      }
    }
    return text;
  }

  // The definition that starts at `i`, `macro_rules! name {...}` or
  // `macro name(...) {...}` / `macro name {...}`: its name and the last
  // token of its body.
  [[nodiscard]] std::optional<std::pair<std::string, std::uint32_t>> definition_at(
      std::uint32_t i) const {
    if (word(i, "macro_rules") && punct(i + 1, '!') && ident(i + 2) && open(i + 3)) {
      return std::pair{"macro_rules! " + std::string(file_.text_of(i + 2)), close_of(i + 3)};
    }
    if (word(i, "macro") && ident(i + 1) && open(i + 2)) {
      std::uint32_t end = close_of(i + 2);
      if (open(end + 1) && file_.tokens[end + 1].delimiter() == Delimiter::Brace) {
        end = close_of(end + 1);
      }
      return std::pair{"macro " + std::string(file_.text_of(i + 1)), end};
    }
    return std::nullopt;
  }

 private:
  const TokenStream& file_;
};

// What a `cfg` predicate is on every configuration: `any()` is never true,
// `all()` always, and `not`, `all` and `any` of such predicates are what they
// make; any option or key-value pair may be either, depending on the build.
enum class Always : std::uint8_t { False, True, Depends };

Always evaluate_cfg(const TokenStream& file, std::uint32_t begin, std::uint32_t end) {
  // One predicate spans [begin, end): `name` or `name(...)`, nothing more.
  if (begin + 1 >= end || file.tokens[begin].kind() != TokenKind::Ident ||
      file.tokens[begin].raw() || file.tokens[begin + 1].kind() != TokenKind::Open ||
      file.tokens[begin + 1].delimiter() != Delimiter::Parenthesis ||
      next_tree(file, begin + 1) != end) {
    return Always::Depends;
  }
  const std::string_view name = file.text_of(begin);
  const std::uint32_t close = file.tokens[begin + 1].partner();
  std::vector<Always> operands;
  for (std::uint32_t at = begin + 2; at < close;) {
    std::uint32_t stop = at;
    while (stop < close &&
           !(file.tokens[stop].kind() == TokenKind::Punct && file.tokens[stop].punct() == ',')) {
      stop = next_tree(file, stop);
    }
    operands.push_back(evaluate_cfg(file, at, stop));
    at = stop < close ? stop + 1 : stop;
  }
  const auto count = [&](Always value) {
    return static_cast<std::size_t>(std::count(operands.begin(), operands.end(), value));
  };
  if (name == "any") {
    return count(Always::True) > 0                   ? Always::True
           : count(Always::False) == operands.size() ? Always::False
                                                     : Always::Depends;
  }
  if (name == "all") {
    return count(Always::False) > 0                 ? Always::False
           : count(Always::True) == operands.size() ? Always::True
                                                    : Always::Depends;
  }
  if (name == "not" && operands.size() == 1) {
    return operands[0] == Always::True    ? Always::False
           : operands[0] == Always::False ? Always::True
                                          : Always::Depends;
  }
  return Always::Depends;
}

// The attribute at `hash` (`#[...]` or `#![...]`), when it is a `cfg` that
// no configuration makes true: its text, as written without spaces, and
// where its bracket group closes.
std::optional<std::pair<std::string, std::uint32_t>> never_cfg(const TokenStream& file,
                                                               std::uint32_t hash) {
  const auto punct = [&](std::uint32_t i, char ch) {
    return i < file.size() && file.tokens[i].kind() == TokenKind::Punct &&
           file.tokens[i].punct() == ch;
  };
  if (!punct(hash, '#')) return std::nullopt;
  const std::uint32_t bracket = punct(hash + 1, '!') ? hash + 2 : hash + 1;
  if (bracket >= file.size() || file.tokens[bracket].kind() != TokenKind::Open ||
      file.tokens[bracket].delimiter() != Delimiter::Bracket) {
    return std::nullopt;
  }
  const std::uint32_t close = file.tokens[bracket].partner();
  const std::uint32_t name = bracket + 1;
  const std::uint32_t inner = name + 1;
  if (inner >= close || file.tokens[name].kind() != TokenKind::Ident || file.tokens[name].raw() ||
      file.text_of(name) != "cfg" || file.tokens[inner].kind() != TokenKind::Open ||
      file.tokens[inner].delimiter() != Delimiter::Parenthesis ||
      file.tokens[inner].partner() + 1 != close) {
    return std::nullopt;
  }
  if (evaluate_cfg(file, inner + 1, file.tokens[inner].partner()) != Always::False) {
    return std::nullopt;
  }
  std::string text;
  for (std::uint32_t i = hash; i <= close; ++i) {
    const Token& token = file.tokens[i];
    switch (token.kind()) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        text += file.text_of(token);
        break;
      case TokenKind::Punct:
        text += token.punct() == '=' ? " = " : std::string(1, token.punct());
        if (token.punct() == ',') text += ' ';
        break;
      case TokenKind::Open:
        text += token.delimiter() == Delimiter::Bracket ? '[' : '(';
        break;
      case TokenKind::Close:
        text += token.delimiter() == Delimiter::Bracket ? ']' : ')';
        break;
      case TokenKind::Splice:  // output only
      case TokenKind::Parenthesized:
        break;
    }
  }
  return std::pair{text, close};
}

// The last token of what the outer attribute ending at `attribute_close`
// stands on, found without a parser, and never too far: up to its `;` or `,`
// (a statement, an item, a field, an element, an arm), or a brace group that
// ends it (a body, or a macro's braces that nothing continues), or the end of
// the enclosing group. Where this stops short, an invocation is expanded
// that rustc would not expand, as if the attribute were not there.
std::uint32_t attributed_end(const TokenStream& file, std::uint32_t attribute_close,
                             std::uint32_t limit) {
  const auto punct = [&](std::uint32_t i, char ch) {
    return i < limit && file.tokens[i].kind() == TokenKind::Punct && file.tokens[i].punct() == ch;
  };
  std::uint32_t at = attribute_close + 1;
  while (at < limit) {
    const Token& token = file.tokens[at];
    if (token.kind() == TokenKind::Punct && (token.punct() == ';' || token.punct() == ','))
      return at;
    if (token.kind() == TokenKind::Open && token.delimiter() == Delimiter::Brace) {
      const std::uint32_t close = token.partner();
      const bool macro = at > 0 && file.tokens[at - 1].kind() == TokenKind::Punct &&
                         file.tokens[at - 1].punct() == '!';
      if (!macro) return close;
      if (punct(close + 1, ';') || punct(close + 1, ',')) return close + 1;
      if (!punct(close + 1, '.') && !punct(close + 1, '?')) return close;
    }
    at = next_tree(file, at);
  }
  return limit - 1;
}

// Whether the group opened at `open` is a template that another macro fills
// in: `#name` or `#(..)` as `quote!` writes them, or `$name`.
bool is_template(const TokenStream& file, std::uint32_t open) {
  const std::uint32_t close = file.tokens[open].partner();
  for (std::uint32_t i = open + 1; i + 1 < close; ++i) {
    const Token& token = file.tokens[i];
    if (token.kind() != TokenKind::Punct || (token.punct() != '#' && token.punct() != '$'))
      continue;
    const Token& next = file.tokens[i + 1];
    if (next.kind() == TokenKind::Ident ||
        (next.kind() == TokenKind::Open && next.delimiter() == Delimiter::Parenthesis)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<Invocation> find_invocations(const TokenStream& file) {
  const Trees trees(file);
  std::vector<Invocation> found;
  // Around the current token, innermost last, with the index of their last
  // token: the definitions, and the invocations of other macros.
  std::vector<std::pair<std::string, std::uint32_t>> definitions;
  std::vector<std::pair<std::string, std::uint32_t>> callers;
  // The code a `cfg` no configuration makes true removes: the attribute as
  // written, and the last token it removes.
  std::vector<std::pair<std::string, std::uint32_t>> removed;
  // Where the group around the current token closes (the file's end at top
  // level), and whether only inner attributes stand before it in it.
  std::vector<std::uint32_t> groups;
  bool group_start = true;
  for (std::uint32_t i = 0; i < file.size(); ++i) {
    while (!definitions.empty() && definitions.back().second < i) definitions.pop_back();
    while (!callers.empty() && callers.back().second < i) callers.pop_back();
    while (!removed.empty() && removed.back().second < i) removed.pop_back();
    while (!groups.empty() && groups.back() < i) groups.pop_back();
    const std::uint32_t limit = groups.empty() ? file.size() : groups.back();
    if (file.tokens[i].kind() == TokenKind::Open) {
      groups.push_back(file.tokens[i].partner());
      group_start = file.tokens[i].delimiter() == Delimiter::Brace;
      continue;
    }
    // Attributes start with `#`: every other token goes straight on, which
    // in a big table is nearly all of them.
    if (trees.punct(i, '#')) {
      if (auto cfg = never_cfg(file, i)) {
        const bool inner = trees.punct(i + 1, '!');
        // An inner attribute removes its whole module or block, when it
        // stands where inner attributes may: first in it.
        if (!inner || group_start) {
          const std::uint32_t end = inner ? limit - 1 : attributed_end(file, cfg->second, limit);
          removed.emplace_back(std::move(cfg->first), end);
        }
        i = cfg->second;
        continue;
      }
      if (group_start && trees.punct(i + 1, '!') && trees.open(i + 2)) {
        i = trees.close_of(i + 2);  // another inner attribute: still first
        continue;
      }
    }
    group_start = false;
    // Definitions and invocations both start with a name.
    if (!trees.ident(i)) continue;
    if (auto definition = trees.definition_at(i)) {
      definitions.push_back(*std::move(definition));
      continue;
    }
    if (!trees.punct(i + 1, '!') || !trees.open(i + 2)) continue;
    const std::uint32_t path_begin = trees.path_begin(i);
    std::string path = trees.path_text(path_begin, i + 1);
    const std::optional<MacroKind> kind = macro_from_name(file.text_of(i));
    if (!kind) {
      callers.emplace_back(std::move(path) + '!', trees.close_of(i + 2));
      continue;
    }
    Invocation invocation{*kind, path_begin, i + 2, std::move(path), std::nullopt};
    if (!removed.empty()) {
      invocation.not_expanded = "it stands under `" + removed.front().first +
                                "`, which no configuration makes true, so rustc never expands it";
    } else if (!definitions.empty()) {
      invocation.not_expanded = "it stands in the definition of `" + definitions.back().first +
                                "`, so its tokens are known only where that macro is used";
    } else if (!callers.empty() && is_template(file, invocation.open)) {
      invocation.not_expanded = "it is a template in the arguments of `" + callers.back().first +
                                "`, whose tokens are filled in only when that macro runs";
    }
    found.push_back(std::move(invocation));
  }
  return found;
}

TokenStream argument_tokens(const TokenStream& file, std::uint32_t open) {
  TokenStream arguments;
  std::vector<std::uint32_t> groups;  // the open groups of `arguments`
  const std::uint32_t close = file.tokens[open].partner();
  arguments.tokens.reserve(close - open - 1);
  for (std::uint32_t i = open + 1; i < close; ++i) {
    const Token& token = file.tokens[i];
    switch (token.kind()) {
      case TokenKind::Ident:
        arguments.push_ident(file.text_of(token), token.span(), token.raw());
        break;
      case TokenKind::Punct:
        arguments.push_punct(token.punct(), token.spacing(), token.span());
        break;
      case TokenKind::Literal:
        arguments.push_literal(file.text_of(token), token.span());
        break;
      case TokenKind::Open:
        groups.push_back(arguments.open_group(token.delimiter(), token.span(), token.whole_span()));
        break;
      case TokenKind::Close:
        arguments.close_group(groups.back(), token.span());
        groups.pop_back();
        break;
      case TokenKind::Splice:  // output only
      case TokenKind::Parenthesized:
        break;
    }
  }
  return arguments;
}

void keep_arguments(TokenStream& stream, std::uint32_t open) {
  const std::uint32_t close = stream.tokens[open].partner();
  stream.tokens.erase(stream.tokens.begin() + close, stream.tokens.end());
  stream.tokens.erase(stream.tokens.begin(), stream.tokens.begin() + open + 1);
  stream.shift_partners(open + 1);
}

}  // namespace zuk::tool

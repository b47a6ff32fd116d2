// Splits a `key => value, ...` list the way the macros' input grammar does,
// with the parser's public cursor, and reports each entry's source text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parse/parser.h"
#include "support/lex_helpers.h"

namespace zuk::testing {

struct Split {
  bool ok = false;
  std::vector<std::pair<std::string, std::string>> entries;  // source slices
  Error error;  // when !ok: the parse error or the leftover
};

// The source text of the tokens [first, last] (groups count whole).
inline std::string source_slice(const Lexed& lexed, std::string_view source,
                                const TokenRange& range) {
  const ByteRange begin = lexed.source_map.range(tree_span(lexed.stream, range.first));
  const ByteRange end = lexed.source_map.range(tree_span(lexed.stream, range.last));
  return std::string(source.substr(begin.begin, end.end - begin.begin));
}

inline Split split_entries_as(const Lexed& lexed, std::string_view source, Edition edition,
                              std::uint32_t& reach) {
  Split split;
  Parser parser(lexed.stream, edition);
  struct Reach {
    const Parser& parser;
    std::uint32_t& reach;
    ~Reach() { reach = parser.position(); }
  } const at_return{parser, reach};
  SyntaxTree tree;
  const auto fail = [&](std::string message) {
    const SpanId at = parser.span_of_next();
    split.error = Error{std::move(message), at, at};
    return split;
  };
  while (!parser.at_end()) {
    Result<NodeId> key = parser.parse_expr(tree);
    if (!key) {
      split.error = key.error();
      return split;
    }
    const TokenRange key_range = tree.node(*key).tokens;
    tree.clear();
    const Token* eq = parser.peek();
    const Token* gt = parser.peek(1);
    if (eq == nullptr || eq->kind() != TokenKind::Punct || eq->punct() != '=' ||
        eq->spacing() != Spacing::Joint || gt == nullptr || gt->kind() != TokenKind::Punct ||
        gt->punct() != '>') {
      return fail("expected `=>`");
    }
    parser.bump();
    parser.bump();
    Result<NodeId> value = parser.parse_expr(tree);
    if (!value) {
      split.error = value.error();
      return split;
    }
    const TokenRange value_range = tree.node(*value).tokens;
    tree.clear();
    split.entries.emplace_back(source_slice(lexed, source, key_range),
                               source_slice(lexed, source, value_range));
    if (parser.at_end()) break;
    const Token* comma = parser.peek();
    if (comma->kind() != TokenKind::Punct || comma->punct() != ',') return fail("expected `,`");
    parser.bump();
  }
  if (std::optional<Error> leftover = parser.leftover()) {
    split.error = *leftover;
    return split;
  }
  split.ok = true;
  return split;
}

// As the macros read their input: the edition-2021 way, then each way of the
// editions that may read it differently; all failing, the reading that got
// furthest reports.
inline Split split_entries(const Lexed& lexed, std::string_view source) {
  std::uint32_t reach = 0;
  Split split = split_entries_as(lexed, source, Edition::Rust2021, reach);
  if (split.ok) return split;
  for (const Edition edition : other_editions(lexed.stream)) {
    std::uint32_t other_reach = 0;
    Split other = split_entries_as(lexed, source, edition, other_reach);
    if (other.ok) return other;
    if (other_reach > reach) {
      reach = other_reach;
      split = std::move(other);
    }
  }
  return split;
}

}  // namespace zuk::testing

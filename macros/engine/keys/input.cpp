#include "keys/input.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics/messages.h"
#include "keys/duplicates.h"
#include "keys/keys.h"
#include "tokens/literal.h"

namespace zuk {

namespace {

bool next_is_punct(const Parser& parser, std::size_t ahead, char ch) {
  const Token* token = parser.peek(ahead);
  return token != nullptr && token->kind() == TokenKind::Punct && token->punct() == ch;
}

// `=>`: a `=` joint with the `>` after it; `= >` is not the arrow.
bool eat_fat_arrow(Parser& parser) {
  if (!next_is_punct(parser, 0, '=') || parser.peek()->spacing() != Spacing::Joint ||
      !next_is_punct(parser, 1, '>')) {
    return false;
  }
  parser.bump();
  parser.bump();
  return true;
}

// Appends the regroups of the value `root` (see `Map::regroups`): the
// invisible groups that `tree` reads as operands and the runs the parser
// recorded, those of them that stand at the value's top level. The groups
// that make up the whole value (`⟪⟪a + b⟫⟫`) need no parentheses.
void collect_regroups(const TokenStream& stream, const SyntaxTree& tree, NodeId root,
                      std::vector<TokenRange>& out) {
  // Whether `id` is `root` or a group that `root` is made of alone; the chain
  // is as long as the groups nested around the whole value, mostly none.
  const auto is_whole = [&](NodeId id) {
    for (NodeId whole = root;;) {
      if (whole == id) return true;
      const ExprNode& node = tree.node(whole);
      if (node.kind != ExprKind::Group || node.children_size != 1) return false;
      whole = tree.children_of(node)[0];
    }
  };
  const std::size_t base = out.size();
  for (NodeId id = 0; id < tree.nodes.size(); ++id) {
    const ExprNode& node = tree.node(id);
    if (node.kind != ExprKind::Group || is_whole(id)) continue;
    // The node may begin with outer attributes; the group is its last tree.
    out.push_back({stream.tokens[node.tokens.last].partner(), node.tokens.last});
  }
  out.insert(out.end(), tree.regroups.begin(), tree.regroups.end());
  if (out.size() == base) return;
  // Only runs of the value's own trees: the value is a run of top-level
  // trees, so a run stands at the top level when it starts where one of
  // those trees starts and ends where one ends.
  const auto by_start = [](const TokenRange& a, const TokenRange& b) {
    return a.first != b.first ? a.first < b.first : a.last > b.last;
  };
  const auto candidates = out.begin() + static_cast<std::ptrdiff_t>(base);
  std::sort(candidates, out.end(), by_start);
  const TokenRange value = tree.node(root).tokens;
  std::vector<TokenRange>::iterator kept = candidates;
  std::uint32_t tree_start = value.first;
  for (auto run = candidates; run != out.end(); ++run) {
    while (tree_start < run->first) tree_start = next_tree(stream, tree_start);
    if (tree_start != run->first) continue;
    std::uint32_t end = tree_start;
    while (end <= run->last) end = next_tree(stream, end);
    if (end == run->last + 1) *kept++ = *run;
  }
  out.erase(kept, out.end());
}

// How many elements a list of `input`'s top-level trees has at most: one
// more than its commas.
std::size_t most_elements(const TokenStream& input) {
  std::size_t commas = 0;
  for (std::uint32_t i = 0; i < input.size(); i = next_tree(input, i)) {
    const Token& token = input.tokens[i];
    commas += token.kind() == TokenKind::Punct && token.punct() == ',' ? 1 : 0;
  }
  return commas + 1;
}

// `element, element, ...` up to the end of the input, one trailing comma
// allowed. `parse_element(parser)` returns `Result<T>` of one element. The
// list is reserved up front: a big table's entries are not copied while it
// grows.
template <class T, class ParseElement>
Result<std::vector<T>> parse_list(Parser& parser, const TokenStream& input,
                                  ParseElement parse_element) {
  std::vector<T> elements;
  elements.reserve(most_elements(input));
  while (!parser.at_end()) {
    Result<T> element = parse_element(parser);
    if (!element) return std::move(element).error();
    elements.push_back(std::move(element).value());
    if (parser.at_end()) break;
    if (!next_is_punct(parser, 0, ',')) {
      const ErrorSpans at = parser.error_spans_of_next();
      return Error{std::string(messages::kExpectedComma), at.start, at.end};
    }
    parser.bump();
  }
  return elements;
}

// A key that is a text literal with a suffix (`"a"x`, `*b"a"x`, `'a'x`,
// also in invisible groups): rustc's error for it, at the literal. rustc's
// lexer hands such a literal to the macro; its parser would refuse it.
std::optional<Error> suffix_error(const TokenStream& stream, const SyntaxTree& tree, NodeId expr) {
  const ExprNode* node = &tree.node(expr);
  while ((node->kind == ExprKind::Group || node->kind == ExprKind::Unary) &&
         node->children_size == 1) {
    node = &tree.node(tree.children_of(*node).front());
  }
  if (node->kind != ExprKind::Literal) return std::nullopt;
  const Token& token = stream.tokens[node->literal];
  if (token.kind() != TokenKind::Literal) return std::nullopt;
  const LiteralValue literal = decode_literal(stream.text_of(token));
  if (literal.suffix.empty()) return std::nullopt;
  std::string_view message;
  switch (literal.kind) {
    case LiteralKind::String:
      message = messages::kStringSuffix;
      break;
    case LiteralKind::ByteString:
      message = messages::kByteStringSuffix;
      break;
    case LiteralKind::CString:
      message = messages::kCStringSuffix;
      break;
    case LiteralKind::Char:
      message = messages::kCharSuffix;
      break;
    case LiteralKind::Byte:
      message = messages::kByteSuffix;
      break;
    default:
      return std::nullopt;
  }
  return Error{std::string(message), token.span(), token.span()};
}

// Duplicates are looked for only in a completely read list, and unread
// tokens inside groups only after that.
Status check_finished(const Parser& parser, const TokenStream& stream,
                      const std::vector<Entry>& entries) {
  if (Status unique = check_duplicates(stream, entries); !unique) return unique;
  if (std::optional<Error> leftover = parser.leftover()) return *std::move(leftover);
  return Ok{};
}

// One key expression, evaluated before any token after it is read. Fails
// with the parser's error, or with "unsupported key expression" over the
// whole expression when it is not a key form. An integer literal its type
// cannot hold stops the reading: `stopped` says which, and the error that
// comes back only ends the reading, it is not the input's. Under `KeyMatch::IgnoreAsciiCase` a
// key that is not text or a byte string fails with the uncased key-kind
// message over the whole expression, and the others come back folded
// (`fold_ascii_case`). `tree` is scratch space, left empty.
Result<Key> parse_key(Parser& parser, const TokenStream& stream, SyntaxTree& tree,
                      std::optional<IntegerKeyFailure>& stopped, KeyMatch match) {
  Result<NodeId> expr = parser.parse_expr(tree);
  if (!expr) return std::move(expr).error();
  const TokenRange range = tree.node(*expr).tokens;
  // Evaluated now, before the parser looks at anything after the key: a
  // rejected key is reported even when a syntax error follows it.
  std::optional<ParsedKey> parsed = from_expr(stream, tree, *expr, stopped);
  if (stopped) {
    tree.clear();
    const SpanId at = stream.tokens[stopped->literal].span();
    return Error{unwrap_failure(stopped->reason), at, at};
  }
  std::optional<Error> suffixed = parsed ? std::nullopt : suffix_error(stream, tree, *expr);
  tree.clear();
  if (suffixed) return *std::move(suffixed);
  if (!parsed) {
    return Error{std::string(messages::kUnsupportedKey), error_start(stream, range.first),
                 error_end(stream, range.last)};
  }
  if (match == KeyMatch::IgnoreAsciiCase && !parsed->fold_ascii_case()) {
    return Error{std::string(messages::kUncasedKeyKind), error_start(stream, range.first),
                 error_end(stream, range.last)};
  }
  return Key{*std::move(parsed), range};
}

// `key => value`. Fails like `parse_key`, with "expected `=>`" at the token
// after the key (the call site at the end of the input), or with the
// parser's error for the value. `tree` is scratch space, left empty. The
// value's regroups (see `Map::regroups`) are appended to `regroups` when it
// is given.
Result<Entry> parse_entry(Parser& parser, const TokenStream& stream, SyntaxTree& tree,
                          std::optional<IntegerKeyFailure>& stopped, KeyMatch match,
                          std::vector<TokenRange>* regroups) {
  Result<Key> key = parse_key(parser, stream, tree, stopped, match);
  if (!key) return std::move(key).error();
  if (!eat_fat_arrow(parser)) {
    const ErrorSpans at = parser.error_spans_of_next();
    return Error{std::string(messages::kExpectedFatArrow), at.start, at.end};
  }
  Result<NodeId> value = parser.parse_expr(tree);
  if (!value) return std::move(value).error();
  const TokenRange range = tree.node(*value).tokens;
  if (regroups != nullptr) collect_regroups(stream, tree, *value, *regroups);
  tree.clear();
  return Entry{std::move(key).value(), range};
}

// Reads the whole input with `read(parser, stopped)` the edition-2021 way
// and, if that fails, each way of the editions that may read it differently:
// the input is taken if any edition's parser takes it. All failing, the
// reading that got furthest reports. A reading that meets an integer key
// literal its type cannot hold ends the whole read at once.
template <class T, class ReadWith>
Read<T> read_either_edition(const TokenStream& input, ReadWith read) {
  std::optional<IntegerKeyFailure> stopped;
  Parser parser(input, Edition::Rust2021);
  Result<T> result = read(parser, stopped);
  if (stopped) return *stopped;
  if (result) return std::move(result).value();
  std::uint32_t reach = parser.position();
  for (const Edition edition : other_editions(input)) {
    Parser other_parser(input, edition);
    Result<T> other = read(other_parser, stopped);
    if (stopped) return *stopped;
    if (other) return std::move(other).value();
    if (other_parser.position() > reach) {
      reach = other_parser.position();
      result = std::move(other);
    }
  }
  return std::move(result).error();
}

}  // namespace

Read<Map> parse_map(const TokenStream& input, KeyMatch match) {
  return read_either_edition<Map>(
      input, [&](Parser& parser, std::optional<IntegerKeyFailure>& stopped) -> Result<Map> {
        SyntaxTree tree;
        std::vector<TokenRange> regroups;
        Result<std::vector<Entry>> entries = parse_list<Entry>(parser, input, [&](Parser& cursor) {
          return parse_entry(cursor, input, tree, stopped, match, &regroups);
        });
        if (!entries) return std::move(entries).error();
        if (Status finished = check_finished(parser, input, *entries); !finished) {
          return std::move(finished).error();
        }
        return Map{std::move(entries).value(), std::move(regroups)};
      });
}

Read<Set> parse_set(const TokenStream& input, KeyMatch match) {
  return read_either_edition<Set>(
      input, [&](Parser& parser, std::optional<IntegerKeyFailure>& stopped) -> Result<Set> {
        SyntaxTree tree;
        Result<std::vector<Key>> keys = parse_list<Key>(parser, input, [&](Parser& cursor) {
          return parse_key(cursor, input, tree, stopped, match);
        });
        if (!keys) return std::move(keys).error();
        std::vector<Entry> entries;
        entries.reserve(keys->size());
        for (Key& key : *keys) entries.push_back(Entry{std::move(key), UnitExpr{}});
        if (Status finished = check_finished(parser, input, entries); !finished) {
          return std::move(finished).error();
        }
        return Set{std::move(entries)};
      });
}

}  // namespace zuk

// The expression parser over arbitrary text: lex, then read a
// `key => value, ...` list with the parser's public cursor, and check every
// tree it builds. Every outcome is a tree or an error value at input spans;
// a crash, a hang, a tree that does not cover its tokens, or an answer that
// changes between two runs is a bug.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/messages.h"
#include "lex/lexer.h"
#include "parse/parser.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

bool is_empty_invisible(const zuk::TokenStream& stream, std::uint32_t index) {
  const zuk::Token& open = stream.tokens[index];
  if (open.kind() != zuk::TokenKind::Open || open.delimiter() != zuk::Delimiter::None) return false;
  for (std::uint32_t i = index + 1; i < open.partner(); ++i) {
    const zuk::Token& inner = stream.tokens[i];
    if (inner.kind() != zuk::TokenKind::Open && inner.kind() != zuk::TokenKind::Close) return false;
    if (inner.delimiter() != zuk::Delimiter::None) return false;
  }
  return true;
}

// The top-level index after the tree ending at `last`, past empty invisible
// groups (which the parser skips).
std::uint32_t after(const zuk::TokenStream& stream, std::uint32_t last) {
  std::uint32_t index = last + 1;
  while (index < stream.size() && is_empty_invisible(stream, index)) {
    index = stream.tokens[index].partner() + 1;
  }
  return index;
}

// Every node covers whole token trees inside its parent, children come
// before their parent in the arena, and the node kinds hold what they say.
void check_node(const zuk::TokenStream& stream, const zuk::SyntaxTree& tree, zuk::NodeId id,
                std::uint32_t depth) {
  check(depth <= 4 * zuk::kMaxNesting);
  const zuk::ExprNode& node = tree.node(id);
  const zuk::TokenRange range = node.tokens;
  check(range.first <= range.last && range.last < stream.size());
  check(stream.tokens[range.first].kind() != zuk::TokenKind::Close);
  const zuk::Token& last = stream.tokens[range.last];
  if (last.kind() == zuk::TokenKind::Close) check(last.partner() >= range.first);
  check(node.children_begin + node.children_size <= tree.children.size());
  std::uint32_t previous_end = range.first;
  bool first_child = true;
  for (const zuk::NodeId child : tree.children_of(node)) {
    check(child < id);
    const zuk::TokenRange inner = tree.node(child).tokens;
    check(inner.first >= range.first && inner.last <= range.last);
    check(first_child || inner.first > previous_end);
    previous_end = inner.last;
    first_child = false;
    check_node(stream, tree, child, depth + 1);
  }
  switch (node.kind) {
    case zuk::ExprKind::Literal: {
      check(node.literal >= range.first && node.literal <= range.last);
      const zuk::Token& token = stream.tokens[node.literal];
      const std::string_view text = stream.text_of(token);
      check(token.kind() == zuk::TokenKind::Literal ||
            (token.kind() == zuk::TokenKind::Ident && (text == "true" || text == "false")));
      check(node.children_size == 0);
      break;
    }
    case zuk::ExprKind::Group: {
      // The node ends with the invisible group; outer attributes written
      // before it belong to the node too.
      const zuk::Token& close = stream.tokens[range.last];
      check(close.kind() == zuk::TokenKind::Close && close.delimiter() == zuk::Delimiter::None);
      check(node.children_size == 1);
      std::uint32_t index = range.first;
      while (index < close.partner()) {
        check(stream.tokens[index].kind() == zuk::TokenKind::Punct &&
              stream.tokens[index].punct() == '#');
        const zuk::Token& attribute = stream.tokens[index + 1];
        check(attribute.kind() == zuk::TokenKind::Open &&
              attribute.delimiter() == zuk::Delimiter::Bracket);
        index = attribute.partner() + 1;
      }
      check(index == close.partner());
      break;
    }
    case zuk::ExprKind::Unary:
      check(node.children_size == 1);
      break;
    case zuk::ExprKind::Array:
    case zuk::ExprKind::Other:
      break;
  }
}

void check_error(const zuk::Lexed& lexed, const zuk::Error& error) {
  check(!error.message.empty());
  check(error.start < lexed.source_map.size() && error.end < lexed.source_map.size());
}

// What one run of the list saw, compared between two runs.
struct Outcome {
  std::vector<zuk::TokenRange> ranges;
  std::optional<zuk::Error> error;
  std::optional<zuk::Error> leftover;
  bool operator==(const Outcome&) const = default;
};

bool at_punct(const zuk::Parser& parser, std::size_t ahead, char ch) {
  const zuk::Token* token = parser.peek(ahead);
  return token != nullptr && token->kind() == zuk::TokenKind::Punct && token->punct() == ch;
}

Outcome run(const zuk::Lexed& lexed) {
  const zuk::TokenStream& stream = lexed.stream;
  Outcome outcome;
  zuk::Parser parser(stream);
  zuk::SyntaxTree tree;
  bool key = true;
  while (!parser.at_end()) {
    const std::uint32_t start = parser.position();
    zuk::Result<zuk::NodeId> root = parser.parse_expr(tree);
    if (!root) {
      check_error(lexed, root.error());
      outcome.error = root.error();
      return outcome;
    }
    check(*root < tree.nodes.size());
    const zuk::TokenRange range = tree.node(*root).tokens;
    check(range.first == start);
    check(after(stream, range.last) == parser.position());
    check_node(stream, tree, *root, 0);
    outcome.ranges.push_back(range);
    tree.clear();
    if (parser.at_end()) break;
    // Between expressions: `=>` after a key, `,` after a value; anything
    // else ends the list, as the macros' grammar would.
    if (key && at_punct(parser, 0, '=') && parser.peek()->spacing() == zuk::Spacing::Joint &&
        at_punct(parser, 1, '>')) {
      parser.bump();
      parser.bump();
    } else if (!key && at_punct(parser, 0, ',')) {
      parser.bump();
    } else {
      break;
    }
    key = !key;
  }
  outcome.leftover = parser.leftover();
  if (outcome.leftover) {
    check_error(lexed, *outcome.leftover);
    const std::string_view message = outcome.leftover->message;
    check(message == zuk::messages::kUnexpectedTokenParen ||
          message == zuk::messages::kUnexpectedTokenBrace ||
          message == zuk::messages::kUnexpectedTokenBracket ||
          message == zuk::messages::kUnexpectedToken);
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const zuk::Lexed lexed = zuk::lex(source, zuk::LexOptions{.invisible_group_markers = true});
  if (lexed.error) return 0;
  const Outcome first = run(lexed);
  check(run(lexed) == first);
  return 0;
}

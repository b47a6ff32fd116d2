/*
 * Reads a token stream one top-level tree or one expression at a time, keeping a single index into
 * the flat token array as its place. Stepping and expression parsing each have a short path for
 * plain tokens and otherwise build a temporary cursor at that index, run it, and copy its position
 * back. The index must never rest on an empty invisible group, because the end test and span
 * lookups use it directly. The leftover error is the other state carried from one expression to
 * the next, so ask for it after the parses it should cover.
 */
#include "parse/parser.h"

#include "parse/internal/cursor.h"
#include "parse/internal/grammar.h"
#include "parse/internal/token_set.h"

namespace zuk {

namespace {

internal::Cursor top_level(const TokenStream& stream, std::uint32_t position,
                           Edition edition = Edition::Rust2021) {
  return internal::Cursor(stream, position, stream.size(), kCallSite, Delimiter::None, edition);
}

}  // namespace

std::vector<Edition> other_editions(const TokenStream& stream) {
  bool gen = false;
  bool names_2015 = false;
  // The array is flat, so this also sees words nested inside groups. A match means only that
  // another reading is possible.
  for (const Token& token : stream.tokens) {
    if (token.kind() != TokenKind::Ident || token.raw()) continue;
    const std::string_view word = stream.text_of(token);
    gen = gen || word == "gen";
    names_2015 = names_2015 || word == "async" || word == "await" || word == "dyn" ||
                 word == "try" || word == "fn";
  }
  std::vector<Edition> editions;
  if (gen) editions.push_back(Edition::Rust2024);
  if (names_2015) editions.push_back(Edition::Rust2015);
  return editions;
}

Parser::Parser(const TokenStream& stream, Edition edition) : stream_(&stream), edition_(edition) {
  // The cursor's position, not a plain 0, steps past empty invisible groups that open the stream.
  position_ = top_level(stream, 0).pos();
}

// `position_` is always past any empty invisible groups, so the next tree
// starts at it.
bool Parser::at_end() const {
  return position_ >= stream_->size();
}

std::uint32_t Parser::position() const {
  return position_;
}

// Plain tokens step by one; only groups need the cursor's walk (a group is
// one tree, and empty invisible groups are skipped).
const Token* Parser::peek(std::size_t ahead) const {
  const std::vector<Token>& tokens = stream_->tokens;
  std::uint32_t index = position_;
  for (; ahead > 0 && index < tokens.size(); --ahead) {
    // The following token matters too: an opening there may be an empty invisible group, which
    // does not count as a tree.
    if (tokens[index].kind() == TokenKind::Open || index + 1 >= tokens.size() ||
        tokens[index + 1].kind() == TokenKind::Open) {
      // `ahead` is what remains by now. For `a , (b) c`, `peek(3)` steps once to the comma, then
      // asks the cursor for 2 more trees and gets `c`.
      return top_level(*stream_, index).peek(ahead);
    }
    ++index;
  }
  return index < tokens.size() ? &tokens[index] : nullptr;
}

void Parser::bump() {
  const std::vector<Token>& tokens = stream_->tokens;
  if (position_ >= tokens.size()) return;
  if (tokens[position_].kind() != TokenKind::Open &&
      (position_ + 1 >= tokens.size() || tokens[position_ + 1].kind() != TokenKind::Open)) {
    ++position_;
    return;
  }
  internal::Cursor cursor = top_level(*stream_, position_);
  cursor.bump();
  position_ = cursor.pos();
}

SpanId Parser::span_of_next() const {
  return at_end() ? kCallSite : stream_->tokens[position_].span();
}

ErrorSpans Parser::error_spans_of_next() const {
  return at_end() ? ErrorSpans{} : error_at(*stream_, position_);
}

namespace {

bool is_punct(const Token& token, char ch) {
  return token.kind() == TokenKind::Punct && token.punct() == ch;
}

}  // namespace

// Most keys and values of a big table are one literal or one name followed
// by `=>`, `,` or the end, which no rule of the grammar continues: those
// need none of the grammar's machinery.
std::optional<NodeId> Parser::parse_single_token(SyntaxTree& tree) {
  const std::vector<Token>& tokens = stream_->tokens;
  const std::uint32_t index = position_;
  if (index >= tokens.size()) return std::nullopt;
  const Token& token = tokens[index];
  // `true` and `false` arrive as identifiers but count as literals; raw `r#true` is a name.
  const bool literal = token.kind() == TokenKind::Literal ||
                       (token.kind() == TokenKind::Ident && !token.raw() &&
                        (stream_->text_of(token) == "true" || stream_->text_of(token) == "false"));
  const bool name = token.kind() == TokenKind::Ident &&
                    (token.raw() || !internal::is_reserved_word(stream_->text_of(token), edition_));
  if (!literal && !name) return std::nullopt;
  const std::uint32_t next = index + 1;
  if (next < tokens.size()) {
    const Token& after = tokens[next];
    const bool comma = is_punct(after, ',');
    // Joint spacing is required, so `= >` written apart does not count as an arrow.
    const bool arrow = is_punct(after, '=') && after.spacing() == Spacing::Joint &&
                       next + 1 < tokens.size() && is_punct(tokens[next + 1], '>');
    if (!comma && !arrow) return std::nullopt;
  }
  ExprNode node;
  node.kind = literal ? ExprKind::Literal : ExprKind::Other;
  node.tokens = TokenRange{index, index};
  node.literal = index;
  tree.nodes.push_back(node);
  // `next` is the end, a comma or `=`, never a group, so no cursor is needed to skip empty ones.
  position_ = next;
  return static_cast<NodeId>(tree.nodes.size() - 1);
}

Result<NodeId> Parser::parse_expr(SyntaxTree& tree) {
  if (std::optional<NodeId> single = parse_single_token(tree)) return *single;
  internal::Cursor cursor = top_level(*stream_, position_, edition_);
  // Starts from the earlier calls' leftover and its index, so that an earlier find is not lost;
  // both are stored back even when this parse fails.
  internal::Leftover leftover{leftover_, leftover_index_};
  internal::Grammar grammar(cursor, tree, leftover);
  NodeId root = 0;
  const bool ok = grammar.parse_top_expr(root);
  leftover_ = std::move(leftover.error);
  leftover_index_ = leftover.index;
  if (!ok) {
    position_ = grammar.reach();
    return grammar.error();
  }
  position_ = cursor.pos();
  return root;
}

std::optional<Error> Parser::leftover() const {
  return leftover_;
}

}  // namespace zuk

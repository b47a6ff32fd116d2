/*
 * Reads expressions one after another from a token stream. Between calls it keeps only an index
 * and the leftover record; a fresh top-level cursor is built from the index whenever one is
 * needed, and calls that consume tokens store the cursor's position back.
 */
#include "zuk/macros/parser.h"

#include "parse/cursor.h"
#include "parse/grammar.h"

namespace zuk {

namespace {

internal::Cursor top_level(const TokenStream& stream, std::uint32_t position) {
  return internal::Cursor(stream, position, stream.size(), kCallSite, Delimiter::None);
}

}  // namespace

Parser::Parser(const TokenStream& stream) : stream_(&stream) {
  position_ = top_level(stream, 0).pos();
}

bool Parser::at_end() const {
  return top_level(*stream_, position_).at_end();
}

std::uint32_t Parser::position() const {
  return top_level(*stream_, position_).pos();
}

const Token* Parser::peek(std::size_t ahead) const {
  return top_level(*stream_, position_).peek(ahead);
}

void Parser::bump() {
  internal::Cursor cursor = top_level(*stream_, position_);
  cursor.bump();
  position_ = cursor.pos();
}

SpanId Parser::span_of_next() const {
  return top_level(*stream_, position_).span();
}

Result<NodeId> Parser::parse_expr(SyntaxTree& tree) {
  internal::Cursor cursor = top_level(*stream_, position_);
  // Seeded with the record of earlier calls, so a leftover found in one expression is still known
  // while parsing the next.
  internal::Leftover leftover{leftover_, leftover_index_};
  internal::Grammar grammar(cursor, tree, leftover);
  NodeId root = 0;
  const bool ok = grammar.parse_top_expr(root);
  // Stored before success is checked: after an error the parser stands where the grammar stopped,
  // not back at the expression's start.
  position_ = cursor.pos();
  leftover_ = std::move(leftover.error);
  leftover_index_ = leftover.index;
  if (!ok) return grammar.error();
  return root;
}

std::optional<Error> Parser::leftover() const {
  return leftover_;
}

}  // namespace zuk

/*
 * Builds a flat token array in which a group is an Open and a Close entry pointing at each other,
 * while identifier and literal text goes into one shared pool and is found by offset and size. A
 * pushed token's index is returned to the caller. For a group, the caller keeps the index of the
 * Open, pushes the contents, then hands that index back to close it.
 */
#include "zuk/macros/token.h"

namespace zuk {

namespace {

// The offset is read before appending: if the pool holds `ab`, adding `cde` returns 2. Offsets are
// 32 bits wide, which bounds the pool's size.
std::uint32_t append_text(std::string& pool, std::string_view text) {
  const auto begin = static_cast<std::uint32_t>(pool.size());
  pool.append(text);
  return begin;
}

}  // namespace

std::uint32_t TokenStream::push_ident(std::string_view name, SpanId span, bool raw) {
  Token token;
  token.kind = TokenKind::Ident;
  token.raw = raw;
  token.text_begin = append_text(text, name);
  token.text_size = static_cast<std::uint32_t>(name.size());
  token.span = span;
  tokens.push_back(token);
  return size() - 1;
}

std::uint32_t TokenStream::push_punct(char ch, Spacing spacing, SpanId span) {
  Token token;
  token.kind = TokenKind::Punct;
  token.punct = ch;
  token.spacing = spacing;
  token.span = span;
  tokens.push_back(token);
  return size() - 1;
}

std::uint32_t TokenStream::push_literal(std::string_view source_text, SpanId span) {
  Token token;
  token.kind = TokenKind::Literal;
  token.text_begin = append_text(text, source_text);
  token.text_size = static_cast<std::uint32_t>(source_text.size());
  token.span = span;
  tokens.push_back(token);
  return size() - 1;
}

std::uint32_t TokenStream::open_group(Delimiter delimiter, SpanId open_span, SpanId whole_span) {
  Token token;
  token.kind = TokenKind::Open;
  token.delimiter = delimiter;
  token.span = open_span;
  token.whole_span = whole_span;
  tokens.push_back(token);
  return size() - 1;
}

std::uint32_t TokenStream::close_group(std::uint32_t open_index, SpanId close_span) {
  Token token;
  token.kind = TokenKind::Close;
  token.delimiter = tokens[open_index].delimiter;
  token.span = close_span;
  token.whole_span = tokens[open_index].whole_span;
  token.partner = open_index;
  tokens.push_back(token);
  const std::uint32_t close_index = size() - 1;
  // Looked up by index again, because `push_back` may have moved the array.
  tokens[open_index].partner = close_index;
  return close_index;
}

}  // namespace zuk

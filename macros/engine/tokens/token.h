// Token trees as a procedural macro receives them, stored flat.
//
// A group is an `Open` token, its contents, and a matching `Close` token; the
// two point at each other through `partner`, so skipping a whole group is O(1).
// Texts (identifiers without `r#`, literal source text) live in one string
// per stream, so a stream of a million tokens makes two allocations; a
// lexed stream's string is the source itself, its tokens' texts slices of
// it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/span.h"

namespace zuk {

enum class TokenKind : std::uint8_t { Ident, Punct, Literal, Open, Close };
enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : std::uint8_t { Alone, Joint };

// One token, 16 bytes: a big table's input has several million. Each kind
// uses its own fields; those of other kinds share their storage and are not
// to be read.
struct Token {
  TokenKind kind = TokenKind::Punct;
  union {
    // Punct: whether it glues to the following punctuation (`=>`, `::`).
    Spacing spacing = Spacing::Alone;
    // Ident: written as `r#name`; the text holds `name` alone.
    bool raw;
  };
  // Open and Close: the group's delimiter.
  Delimiter delimiter = Delimiter::None;
  // Punct: the character (always ASCII in Rust's token model).
  char punct = 0;
  // Ident, Punct, Literal: the token's span. Open: the opening delimiter's
  // span. Close: the closing delimiter's span.
  SpanId span = kCallSite;
  union {
    // Ident and Literal: the slice of `TokenStream::text` holding the text.
    std::uint32_t text_begin = 0;
    // Open: index of the matching Close. Close: index of the matching Open.
    std::uint32_t partner;
  };
  union {
    std::uint32_t text_size = 0;
    // Open and Close: the span of the whole group, delimiters included.
    SpanId whole_span;
  };
};
static_assert(sizeof(Token) == 16);

// A token stream: a flat sequence of token trees, groups bracketed by
// Open/Close pairs. Indices into `tokens` identify tokens everywhere in the
// engine (syntax nodes, expression ranges, output splices).
struct TokenStream {
  std::vector<Token> tokens;
  std::string text;

  // The text of an identifier or literal; empty for other tokens.
  [[nodiscard]] std::string_view text_of(const Token& token) const {
    if (token.kind != TokenKind::Ident && token.kind != TokenKind::Literal) {
      return {};
    }
    return std::string_view(text).substr(token.text_begin, token.text_size);
  }
  [[nodiscard]] std::string_view text_of(std::uint32_t index) const {
    return text_of(tokens[index]);
  }
  [[nodiscard]] std::uint32_t size() const { return static_cast<std::uint32_t>(tokens.size()); }

  // Builders. Groups are opened and closed explicitly; `close_group` links
  // the pair. They do not validate nesting: the lexer and the host adapter
  // produce balanced streams by construction.
  // Inline because the lexer calls them once per token, millions of times;
  // each fills its token in place (a token built aside and copied in costs a
  // store-forwarding stall per token).
  std::uint32_t push_ident(std::string_view name, SpanId span, bool raw = false) {
    Token& token = tokens.emplace_back();
    token.kind = TokenKind::Ident;
    token.raw = raw;
    set_text(token, name);
    token.span = span;
    return size() - 1;
  }
  // The same for a text already in `text`, at [begin, begin + size): the
  // lexer's tokens are slices of the source it copies there once.
  std::uint32_t push_sliced_ident(std::uint32_t begin, std::uint32_t size, SpanId span, bool raw) {
    Token& token = tokens.emplace_back();
    token.kind = TokenKind::Ident;
    token.raw = raw;
    token.text_begin = begin;
    token.text_size = size;
    token.span = span;
    return this->size() - 1;
  }
  std::uint32_t push_punct(char ch, Spacing spacing, SpanId span) {
    Token& token = tokens.emplace_back();
    token.kind = TokenKind::Punct;
    token.punct = ch;
    token.spacing = spacing;
    token.span = span;
    return size() - 1;
  }
  std::uint32_t push_literal(std::string_view source_text, SpanId span) {
    Token& token = tokens.emplace_back();
    token.kind = TokenKind::Literal;
    set_text(token, source_text);
    token.span = span;
    return size() - 1;
  }
  std::uint32_t push_sliced_literal(std::uint32_t begin, std::uint32_t size, SpanId span) {
    Token& token = tokens.emplace_back();
    token.kind = TokenKind::Literal;
    token.text_begin = begin;
    token.text_size = size;
    token.span = span;
    return this->size() - 1;
  }
  std::uint32_t open_group(Delimiter delimiter, SpanId open_span, SpanId whole_span) {
    Token& token = tokens.emplace_back();
    token.kind = TokenKind::Open;
    token.delimiter = delimiter;
    token.span = open_span;
    token.whole_span = whole_span;
    return size() - 1;
  }
  std::uint32_t close_group(std::uint32_t open_index, SpanId close_span) {
    const Token& open = tokens[open_index];
    const Delimiter delimiter = open.delimiter;
    const SpanId whole_span = open.whole_span;
    Token& token = tokens.emplace_back();  // may move `open`
    token.kind = TokenKind::Close;
    token.delimiter = delimiter;
    token.span = close_span;
    token.whole_span = whole_span;
    token.partner = open_index;
    const std::uint32_t close_index = size() - 1;
    tokens[open_index].partner = close_index;
    return close_index;
  }

 private:
  void set_text(Token& token, std::string_view value) {
    token.text_begin = static_cast<std::uint32_t>(text.size());
    token.text_size = static_cast<std::uint32_t>(value.size());
    text.append(value);
  }
};

// Index one past the token tree that starts at `index` (a group is one tree).
[[nodiscard]] inline std::uint32_t next_tree(const TokenStream& stream, std::uint32_t index) {
  const Token& token = stream.tokens[index];
  return token.kind == TokenKind::Open ? token.partner + 1 : index + 1;
}

// The span an error uses for the token tree starting or ending at `index`:
// a group counts as one token and is located by its whole span.
[[nodiscard]] inline SpanId tree_span(const TokenStream& stream, std::uint32_t index) {
  const Token& token = stream.tokens[index];
  return (token.kind == TokenKind::Open || token.kind == TokenKind::Close) ? token.whole_span
                                                                           : token.span;
}

// Errors and fragments. A `macro_rules!` fragment (`$k:expr`, `$k:literal`)
// reaches the macro as an invisible group whose own spans are those of `$k`
// in the transcriber, while the user wrote the tokens inside it. An error
// about such a group covers its contents, as rustc's own errors do, so it
// points at the invocation. An empty invisible group has nothing else to
// point at and keeps its own span.

[[nodiscard]] inline bool is_filled_invisible(const Token& token, std::uint32_t index) {
  return (token.kind == TokenKind::Open || token.kind == TokenKind::Close) &&
         token.delimiter == Delimiter::None &&
         (token.kind == TokenKind::Open ? token.partner > index + 1 : token.partner + 1 < index);
}

// Where an error covering the tree that starts or ends at `index` starts.
[[nodiscard]] inline SpanId error_start(const TokenStream& stream, std::uint32_t index) {
  if (stream.tokens[index].kind == TokenKind::Close) index = stream.tokens[index].partner;
  while (is_filled_invisible(stream.tokens[index], index)) ++index;
  return tree_span(stream, index);
}

// Where an error covering the tree that starts or ends at `index` ends.
[[nodiscard]] inline SpanId error_end(const TokenStream& stream, std::uint32_t index) {
  if (stream.tokens[index].kind == TokenKind::Open) index = stream.tokens[index].partner;
  while (is_filled_invisible(stream.tokens[index], index)) --index;
  return tree_span(stream, index);
}

// The span range of an error at the token at `index`: its own span (a
// group's opening delimiter), or an invisible group's contents.
struct ErrorSpans {
  SpanId start = kCallSite;
  SpanId end = kCallSite;
};
[[nodiscard]] inline ErrorSpans error_at(const TokenStream& stream, std::uint32_t index) {
  const Token& token = stream.tokens[index];
  if (is_filled_invisible(token, index))
    return {error_start(stream, index), error_end(stream, index)};
  return {token.span, token.span};
}

}  // namespace zuk

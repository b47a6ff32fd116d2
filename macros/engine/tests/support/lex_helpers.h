// Test helpers over the lexer, for every stage's tests. Header-only: include
// "support/lex_helpers.h" (the tests' include path has macros/engine/tests).
//
//   const zuk::Lexed lexed = zuk::testing::lex_ok("\"a\" => ⟪5u8⟫,");
//   EXPECT_EQ(zuk::testing::dump(lexed.stream),
//             "Lit(\"a\") Punct(=,joint) Punct(>) ⟪ Lit(5u8) ⟫ Punct(,)");
//   EXPECT_EQ(zuk::testing::span_text(lexed, lexed.stream.tokens[0].span), "\"a\"");
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "lex/lexer.h"

namespace zuk::testing {

// Lexes `source` with `⟪`/`⟫` as invisible group markers and fails the
// current test if it does not lex.
inline Lexed lex_ok(std::string_view source) {
  Lexed lexed = lex(source, LexOptions{.invisible_group_markers = true});
  if (lexed.error) {
    const ByteRange at = lexed.source_map.range(lexed.error->start);
    ADD_FAILURE() << "lex error in `" << source << "`: " << lexed.error->message << " at byte "
                  << at.begin;
  }
  return lexed;
}

// The source text a span covers.
inline std::string_view span_text(const Lexed& lexed, SpanId span) {
  return lexed.source_map.text(span);
}

// One token: `Ident(a)`, `Ident(r#a)`, `Punct(=,joint)`, `Punct(>)`,
// `Lit("x")`; a group's delimiters print bare: `(` `)`, `[` `]`, `{` `}`,
// and `⟪` `⟫` for an invisible group.
inline std::string dump_token(const TokenStream& stream, const Token& token) {
  switch (token.kind()) {
    case TokenKind::Ident:
      return std::string("Ident(") + (token.raw() ? "r#" : "") +
             std::string(stream.text_of(token)) + ")";
    case TokenKind::Punct:
      return std::string("Punct(") + token.punct() +
             (token.spacing() == Spacing::Joint ? ",joint)" : ")");
    case TokenKind::Literal:
      return "Lit(" + std::string(stream.text_of(token)) + ")";
    case TokenKind::Open:
    case TokenKind::Close: {
      static constexpr std::string_view kOpen[] = {"(", "{", "[", "⟪"};
      static constexpr std::string_view kClose[] = {")", "}", "]", "⟫"};
      const auto d = static_cast<std::size_t>(token.delimiter());
      return std::string(token.kind() == TokenKind::Open ? kOpen[d] : kClose[d]);
    }
    case TokenKind::Splice:  // output only
    case TokenKind::Parenthesized:
      break;
  }
  return "?";
}

// Tokens [first, end) separated by spaces (all of them by default).
inline std::string dump(const TokenStream& stream, std::uint32_t first = 0,
                        std::uint32_t end = UINT32_MAX) {
  std::string out;
  for (std::uint32_t i = first; i < std::min(end, stream.size()); ++i) {
    if (!out.empty()) out.push_back(' ');
    out += dump_token(stream, stream.tokens[i]);
  }
  return out;
}

// "message @ `covered text`" for a lex error, or "no error".
inline std::string describe_error(const Lexed& lexed) {
  if (!lexed.error) return "no error";
  return lexed.error->message + " @ `" + std::string(span_text(lexed, lexed.error->start)) + "`";
}

}  // namespace zuk::testing

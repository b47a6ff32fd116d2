// Helpers for emission tests: an output stream as one compact line.
//
// Tokens are separated by one space, except after joint punctuation, so `::`
// reads as `::` and a stray alone `:` `:` as `: :`. Literals read as their
// Rust source (`7u32`, `"text"`); a splice reads as «the input tokens it
// stands for», or, for an invisible group written as parentheses, («its
// contents»). Spans are not shown; `created_spans` collects them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "emit/output.h"
#include "tokens/token.h"

namespace zuk::testing {

// Tokens [begin, end) of `stream`, all of them by default; a splice reads as
// the tokens of `input` it stands for.
inline std::string dump(const TokenStream& stream, const TokenStream& input,
                        std::uint32_t begin = 0, std::uint32_t end = UINT32_MAX) {
  std::string out;
  end = std::min(end, stream.size());
  for (std::uint32_t i = begin; i < end; ++i) {
    const Token& token = stream.tokens[i];
    switch (token.kind()) {
      case TokenKind::Ident:
        out.append(stream.text_of(token));
        break;
      case TokenKind::Punct:
        out.push_back(token.punct());
        break;
      case TokenKind::Literal:
        append_literal_source(stream, token, out);
        break;
      case TokenKind::Open:
      case TokenKind::Close: {
        static constexpr const char* kOpen[] = {"(", "{", "[", "⟪"};
        static constexpr const char* kClose[] = {")", "}", "]", "⟫"};
        const auto delimiter = static_cast<std::size_t>(token.delimiter());
        out.append(token.is(TokenKind::Open) ? kOpen[delimiter] : kClose[delimiter]);
        break;
      }
      case TokenKind::Splice: {
        const auto [first, last] = token.spliced();
        out.append("«").append(dump(input, input, first, last + 1)).append("»");
        break;
      }
      case TokenKind::Parenthesized: {
        // An invisible group's contents, in parentheses: `(«1 + 1»)`.
        const auto [first, last] = token.spliced();
        out.append("(«").append(dump(input, input, first + 1, last)).append("»)");
        break;
      }
    }
    if (!token.is(TokenKind::Punct) || token.spacing() != Spacing::Joint) {
      out.push_back(' ');
    }
  }
  if (!out.empty() && out.back() == ' ') {
    out.pop_back();
  }
  return out;
}

// The input tokens [range.first, range.last].
inline std::string dump_input(const TokenStream& input, TokenRange range) {
  return dump(input, input, range.first, range.last + 1);
}

// Every span the output's own tokens and groups carry (splices have none).
inline std::set<SpanId> created_spans(const TokenStream& output) {
  std::set<SpanId> spans;
  for (const Token& token : output.tokens) {
    if (!token.is_splice()) spans.insert(token.span());
  }
  return spans;
}

// The number of trees in tokens [begin, end) of `output`.
inline std::uint32_t count_trees(const TokenStream& output, std::uint32_t begin,
                                 std::uint32_t end) {
  std::uint32_t count = 0;
  for (std::uint32_t i = begin; i < end; i = next_tree(output, i)) {
    ++count;
  }
  return count;
}

// `value` as the source text of a string literal, as emission writes it.
inline std::string quoted(std::string_view value) {
  TokenStream stream;
  stream.push_literal(value, kCallSite, LiteralForm::String);
  std::string out;
  append_literal_source(stream, stream.tokens[0], out);
  return out;
}

}  // namespace zuk::testing

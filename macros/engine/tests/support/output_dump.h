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

inline std::string dump_input(const TokenStream& input, TokenRange range) {
  std::string out;
  for (std::uint32_t i = range.first; i <= range.last; ++i) {
    const Token& token = input.tokens[i];
    switch (token.kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        out.append(input.text_of(token));
        break;
      case TokenKind::Punct:
        out.push_back(token.punct);
        break;
      case TokenKind::Open:
        out.append(token.delimiter == Delimiter::Parenthesis ? "("
                   : token.delimiter == Delimiter::Bracket   ? "["
                   : token.delimiter == Delimiter::Brace     ? "{"
                                                             : "⟪");
        break;
      case TokenKind::Close:
        out.append(token.delimiter == Delimiter::Parenthesis ? ")"
                   : token.delimiter == Delimiter::Bracket   ? "]"
                   : token.delimiter == Delimiter::Brace     ? "}"
                                                             : "⟫");
        break;
    }
    const bool glued = token.kind == TokenKind::Punct && token.spacing == Spacing::Joint;
    if (i != range.last && !glued) {
      out.push_back(' ');
    }
  }
  return out;
}

// Tokens [begin, end) of `output`, all of them by default.
inline std::string dump(const Output& output, const TokenStream& input, std::uint32_t begin = 0,
                        std::uint32_t end = UINT32_MAX) {
  std::string out;
  end = std::min(end, output.size());
  for (std::uint32_t i = begin; i < end; ++i) {
    const OutputToken& token = output.tokens[i];
    switch (token.kind) {
      case OutputKind::Ident:
        out.append(output.text_of(token));
        break;
      case OutputKind::Punct:
        out.push_back(token.punct);
        break;
      case OutputKind::Literal:
        out.append(literal_source(output, token));
        break;
      case OutputKind::Open:
      case OutputKind::Close: {
        static constexpr const char* kOpen[] = {"(", "{", "[", "⟪"};
        static constexpr const char* kClose[] = {")", "}", "]", "⟫"};
        const auto delimiter = static_cast<std::size_t>(token.delimiter);
        out.append(token.kind == OutputKind::Open ? kOpen[delimiter] : kClose[delimiter]);
        break;
      }
      case OutputKind::Splice:
        if (token.parenthesized) {
          // An invisible group's contents, in parentheses: `(«1 + 1»)`.
          const TokenRange inside{token.splice_first + 1, token.splice_last - 1};
          out.append("(«").append(dump_input(input, inside)).append("»)");
        } else {
          out.append("«").append(dump_input(input, token.input())).append("»");
        }
        break;
    }
    if (token.kind != OutputKind::Punct || token.spacing != Spacing::Joint) {
      out.push_back(' ');
    }
  }
  if (!out.empty() && out.back() == ' ') {
    out.pop_back();
  }
  return out;
}

// Every span the output's own tokens and groups carry (splices have none).
inline std::set<SpanId> created_spans(const Output& output) {
  std::set<SpanId> spans;
  for (const OutputToken& token : output.tokens) {
    if (token.kind == OutputKind::Splice) {
      continue;
    }
    spans.insert(token.span);
  }
  return spans;
}

// The number of trees in tokens [begin, end) of `output`.
inline std::uint32_t count_trees(const Output& output, std::uint32_t begin, std::uint32_t end) {
  std::uint32_t count = 0;
  for (std::uint32_t i = begin; i < end; i = next_tree(output, i)) {
    ++count;
  }
  return count;
}

}  // namespace zuk::testing

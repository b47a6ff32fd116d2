// A token stream as the ABI input records the Rust adapter writes for the
// host's tokens: the tests' and the fuzzers' side of the boundary, the one
// conversion in that direction (the engine only reads records).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "abi/abi.h"
#include "tokens/token.h"

namespace zuk::testing {

struct AbiInput {
  std::vector<ZukInputToken> tokens;
  std::string text;
};

// A raw identifier goes as the host prints it, `r#name`.
inline AbiInput to_abi(const TokenStream& stream) {
  AbiInput input;
  input.tokens.reserve(stream.tokens.size());
  for (const Token& token : stream.tokens) {
    ZukInputToken record{};
    record.kind = static_cast<std::uint8_t>(token.kind());
    record.span = token.span();
    switch (token.kind()) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        record.text_start = static_cast<std::uint32_t>(input.text.size());
        if (token.is(TokenKind::Ident) && token.raw()) input.text.append("r#");
        input.text.append(stream.text_of(token));
        record.text_len = static_cast<std::uint32_t>(input.text.size() - record.text_start);
        break;
      case TokenKind::Punct:
        record.punct = static_cast<unsigned char>(token.punct());
        record.spacing = static_cast<std::uint8_t>(token.spacing());
        break;
      case TokenKind::Open:
      case TokenKind::Close:
        record.delimiter = static_cast<std::uint8_t>(token.delimiter());
        record.whole_span = token.is(TokenKind::Open) ? token.whole_span() : 0;
        break;
      case TokenKind::Splice:
      case TokenKind::Parenthesized:
        break;  // output only, never in an input
    }
    input.tokens.push_back(record);
  }
  return input;
}

}  // namespace zuk::testing

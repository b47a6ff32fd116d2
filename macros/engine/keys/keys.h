// Key evaluation: the compile-time value of a key expression.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "keys/parsed_key.h"
#include "parse/syntax.h"
#include "tokens/token.h"

namespace zuk {

// An integer key literal whose digits do not parse as its type (`256u8`, or
// `300` in an array key, whose elements are `u8`): the invocation stops with
// `unwrap_failure(reason)`.
struct IntegerKeyFailure {
  std::uint32_t literal = 0;  // the literal's token in the stream read
  std::string_view type;      // `u8`, `i128`, ...
  std::string_view reason;    // `messages::kNumberTooLarge`, ...
};

// The value of the expression `expr` of `tree` (whose literals are tokens of
// `stream`), or nothing when the expression is not one of the key forms:
// string, byte-string, byte, character and boolean literals; integer literals
// with a type suffix; arrays of unsuffixed or `u8` integer literals; `*` on a
// byte-string literal; unary minus on a signed integer key; and invisible
// groups around any of these. Reports no errors of its own. An integer
// literal whose digits its type cannot hold ends the evaluation there, which
// stops the whole invocation: `stopped` says which literal, and nothing comes
// back.
[[nodiscard]] std::optional<ParsedKey> from_expr(const TokenStream& stream, const SyntaxTree& tree,
                                                 NodeId expr,
                                                 std::optional<IntegerKeyFailure>& stopped);

// The stop message for a key literal whose digits failed to parse for
// `reason` (`messages::kNumberTooLarge`, `messages::kInvalidDigit`):
// called `Result::unwrap()` on an `Err` value: Error("<reason>")
[[nodiscard]] std::string unwrap_failure(std::string_view reason);

}  // namespace zuk

// Key evaluation: the compile-time value of a key expression.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "zuk/macros/parsed_key.h"
#include "zuk/macros/syntax.h"
#include "zuk/macros/token.h"

namespace zuk {

// The value of the expression `expr` of `tree` (whose literals are tokens of
// `stream`), or nothing when the expression is not one of the key forms:
// string, byte-string, byte, character and boolean literals; integer literals
// with a type suffix; arrays of unsuffixed or `u8` integer literals; `*` on a
// byte-string literal; unary minus on a signed integer key; and invisible
// groups around any of these. Reports no errors of its own; an integer whose
// digits its type cannot hold throws `zuk::Stop` (see `unwrap_failure`).
[[nodiscard]] std::optional<ParsedKey> from_expr(const TokenStream& stream, const SyntaxTree& tree,
                                                 NodeId expr);

// The stop message for a key literal whose digits failed to parse for
// `reason` (`messages::kNumberTooLarge`, `messages::kInvalidDigit`):
// called `Result::unwrap()` on an `Err` value: Error("<reason>")
[[nodiscard]] std::string unwrap_failure(std::string_view reason);

}  // namespace zuk

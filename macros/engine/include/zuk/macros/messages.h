// Every fixed user-facing message of the engine, declared once by name.
// Tests refer to these names; the texts are part of the product's interface.
#pragma once

#include <string_view>

namespace zuk::messages {

// Input grammar of the four macros.
inline constexpr std::string_view kExpectedExpression = "expected an expression";
inline constexpr std::string_view kUnexpectedEndExpectedExpression =
    "unexpected end of input, expected an expression";
inline constexpr std::string_view kExpectedFatArrow = "expected `=>`";
inline constexpr std::string_view kExpectedComma = "expected `,`";
inline constexpr std::string_view kUnsupportedKey = "unsupported key expression";
inline constexpr std::string_view kDuplicateKey = "duplicate key";

// Leftover check: a group whose contents were not read to the end.
inline constexpr std::string_view kUnexpectedTokenParen = "unexpected token, expected `)`";
inline constexpr std::string_view kUnexpectedTokenBrace = "unexpected token, expected `}`";
inline constexpr std::string_view kUnexpectedTokenBracket = "unexpected token, expected `]`";
inline constexpr std::string_view kUnexpectedToken = "unexpected token";

// Stops of key evaluation (fatal, reported as the host call's failure
// message). The generator declares its own, "failed to solve ZUK".
inline constexpr std::string_view kNumberTooLarge = "number too large to fit in target type";
inline constexpr std::string_view kInvalidDigit = "invalid digit found in string";

}  // namespace zuk::messages

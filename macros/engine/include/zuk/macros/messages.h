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

// Expression parser. Messages that name tokens ("expected `)`") are built
// from the tokens' spellings; these are the fixed ones.
inline constexpr std::string_view kNestsTooDeeply = "expression nests too deeply";
inline constexpr std::string_view kChainedComparison = "comparison operators cannot be chained";
inline constexpr std::string_view kLetNotAllowed = "expected an expression, found `let` statement";
inline constexpr std::string_view kRangeWithoutEnd = "inclusive range with no end";
inline constexpr std::string_view kExpectedStatementEnd =
    "expected one of `.`, `;`, `?`, `}`, or an operator";
inline constexpr std::string_view kLetElseBrace =
    "right curly brace `}` before `else` in a `let...else` statement not allowed";
inline constexpr std::string_view kLetElseLazyBool =
    "a lazy boolean expression cannot be directly assigned in `let...else`";
inline constexpr std::string_view kAmbiguousPlus = "ambiguous `+` in a type";
inline constexpr std::string_view kPlusAfterNonPath =
    "expected a path on the left-hand side of `+`";
inline constexpr std::string_view kRangeToDotDotDot =
    "range-to patterns with `...` are not allowed";
inline constexpr std::string_view kConstBlockPattern = "const blocks cannot be used as patterns";
inline constexpr std::string_view kAmbiguousRangePattern =
    "the range pattern here has ambiguous interpretation; add parentheses";
inline constexpr std::string_view kParenthesizedArmPattern =
    "unexpected parentheses surrounding `match` arm pattern";
inline constexpr std::string_view kReturnTypeArrow = "return types are denoted using `->`";
inline constexpr std::string_view kExpectedTraitFoundType = "expected a trait, found type";
inline constexpr std::string_view kBoxSyntaxRemoved = "`box_syntax` has been removed";
inline constexpr std::string_view kTypeofReserved =
    "`typeof` is a reserved keyword but unimplemented";

// Stops of key evaluation (fatal, reported as the host call's failure
// message). The generator declares its own, "failed to solve ZUK".
// A key literal whose digits its type cannot hold stops the invocation with
// the report a Rust `unwrap()` of the failed digit parse gives, so users meet
// the same text as from other macros:
// called `Result::unwrap()` on an `Err` value: Error("<reason>")
inline constexpr std::string_view kUnwrapOnErr = "called `Result::unwrap()` on an `Err` value";
inline constexpr std::string_view kNumberTooLarge = "number too large to fit in target type";
inline constexpr std::string_view kInvalidDigit = "invalid digit found in string";
inline constexpr std::string_view kEmptyDigits = "cannot parse integer from empty string";

}  // namespace zuk::messages

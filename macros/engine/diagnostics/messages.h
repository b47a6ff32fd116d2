// Every fixed user-facing message of the engine, declared once by name.
// Tests refer to these names; the texts are part of the product's interface.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zuk::messages {

// Never defined: a constant evaluation that reaches it fails, and the
// compiler's message names it.
void pattern_text_has_another_number_of_holes_than_its_type();

// A message with `Holes` variable parts, each written `{}` in its text. The
// number is part of the type: a declaration whose text has another number
// does not compile, nor does `fill` with another number of parts.
template <std::size_t Holes>
class Pattern {
 public:
  // Implicit, so a pattern is declared as its text.
  consteval Pattern(const char* text) : text_(text) {
    std::size_t holes = 0;
    for (std::size_t i = 0; i + 1 < text_.size(); ++i) {
      if (text_[i] == '{' && text_[i + 1] == '}') ++holes;
    }
    if (holes != Holes) pattern_text_has_another_number_of_holes_than_its_type();
  }
  [[nodiscard]] constexpr std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// Input grammar of the four macros.
inline constexpr std::string_view kExpectedExpression = "expected an expression";
inline constexpr std::string_view kUnexpectedEndExpectedExpression =
    "unexpected end of input, expected an expression";
inline constexpr std::string_view kExpectedFatArrow = "expected `=>`";
inline constexpr std::string_view kExpectedComma = "expected `,`";
inline constexpr std::string_view kUnsupportedKey = "unsupported key expression";
inline constexpr std::string_view kDuplicateKey = "duplicate key";
// A valid key of another kind (a character, an integer, a boolean) in a table
// that ignores ASCII case.
inline constexpr std::string_view kUncasedKeyKind =
    "uncased tables take only string and byte-string keys";
// A key literal with a suffix its kind does not take (rustc's wording).
inline constexpr std::string_view kStringSuffix = "suffixes on string literals are invalid";
inline constexpr std::string_view kByteStringSuffix =
    "suffixes on byte string literals are invalid";
inline constexpr std::string_view kCStringSuffix = "suffixes on C string literals are invalid";
inline constexpr std::string_view kCharSuffix = "suffixes on char literals are invalid";
inline constexpr std::string_view kByteSuffix = "suffixes on byte literals are invalid";

// Leftover check: a group whose contents were not read to the end.
inline constexpr std::string_view kUnexpectedTokenParen = "unexpected token, expected `)`";
inline constexpr std::string_view kUnexpectedTokenBrace = "unexpected token, expected `}`";
inline constexpr std::string_view kUnexpectedTokenBracket = "unexpected token, expected `]`";
inline constexpr std::string_view kUnexpectedToken = "unexpected token";

// Expression parser. A message that names tokens ("expected `)`", "expected
// one of `=>`, `if`, or `|`") is built by the parser from the tokens'
// spellings; a pattern's `{}` is filled with `fill`. Where rustc's parser has
// a message for the same fault, it is rustc's text, which users know.
inline constexpr std::string_view kNestsTooDeeply = "expression nests too deeply";
// "expected <what>" at the next token; at the end of a group or of the input.
inline constexpr Pattern<1> kExpected = "expected {}";
inline constexpr Pattern<1> kUnexpectedEndExpected = "unexpected end of input, expected {}";
// The <what> of "expected <what>" where it is not a list of tokens.
inline constexpr std::string_view kWhatIdentifier = "identifier";
inline constexpr std::string_view kWhatPattern = "pattern";
inline constexpr std::string_view kWhatType = "type";
inline constexpr std::string_view kWhatItem = "an item";
inline constexpr std::string_view kWhatGenericParameter = "generic parameter";
inline constexpr std::string_view kWhatLifetimeOrTypeParameter = "a lifetime or type parameter";
// How token lists are joined: "`a` or `b`", "one of `a`, `b`, or `c`".
inline constexpr Pattern<2> kTokenPair = "{} or {}";
inline constexpr Pattern<2> kTokenOneOf = "one of {}, or {}";
inline constexpr Pattern<1> kUnexpectedTokenNamed = "unexpected token: {}";

// Operators and operands.
inline constexpr std::string_view kChainedComparison = "comparison operators cannot be chained";
inline constexpr std::string_view kLetNotAllowed = "expected an expression, found `let` statement";
inline constexpr std::string_view kLetChainOr =
    "`||` operators are not supported in let chain conditions";
inline constexpr std::string_view kRangeWithoutEnd = "inclusive range with no end";
inline constexpr std::string_view kRangeAttributes =
    "attributes are not allowed on range expressions starting with `..`";
inline constexpr Pattern<1> kCastFollowedBy = "cast cannot be followed by {}";
inline constexpr std::string_view kCastMethodCall = "a method call";
inline constexpr std::string_view kCastFieldAccess = "a field access";
inline constexpr std::string_view kCastFunctionCall = "a function call";
inline constexpr std::string_view kCastIndexing = "indexing";
inline constexpr Pattern<2> kGenericArgsNotComparison =
    "{} is interpreted as a start of generic arguments for `{}`, not a comparison";
inline constexpr Pattern<2> kGenericArgsNotShift =
    "{} is interpreted as a start of generic arguments for `{}`, not a shift";
inline constexpr std::string_view kIncorrectAwait = "incorrect use of `await`";
inline constexpr std::string_view kFieldGenericArgs =
    "field expressions cannot have generic arguments";
inline constexpr std::string_view kTupleIndexSuffix = "suffixes on a tuple index are invalid";
inline constexpr std::string_view kMacroQualifiedPath = "macros cannot use qualified paths";
inline constexpr std::string_view kCommaAfterBaseStruct =
    "cannot use a comma after the base struct";
inline constexpr std::string_view kLabeledLoopInBreak =
    "parentheses are required around this expression to avoid confusion with a labeled break "
    "expression";
inline constexpr std::string_view kBoxSyntaxRemoved = "`box_syntax` has been removed";

// Control flow and statements.
inline constexpr std::string_view kLabelKeyword = "labels cannot use keyword names";
inline constexpr std::string_view kLabelWithoutColon = "labeled expression must be followed by `:`";
// A `$b:block` where rustc's rule looks for `{` itself: after `unsafe`, a
// closure's return type or a label.
inline constexpr std::string_view kBlockFragmentHere = "cannot use a `block` macro fragment here";
inline constexpr std::string_view kLabelTarget =
    "expected `while`, `for`, `loop` or `{` after a label";
inline constexpr std::string_view kMatchArmComma = "expected `,` following `match` arm";
inline constexpr std::string_view kParenthesizedArmPattern =
    "unexpected parentheses surrounding `match` arm pattern";
inline constexpr std::string_view kMissingIn = "missing `in` in `for` loop";
inline constexpr std::string_view kExpectedStatementEnd =
    "expected one of `.`, `;`, `?`, `}`, or an operator";
inline constexpr std::string_view kLetElseBrace =
    "right curly brace `}` before `else` in a `let...else` statement not allowed";
inline constexpr Pattern<1> kLetElseLazyBool =
    "a {} expression cannot be directly assigned in `let...else`";
inline constexpr std::string_view kInnerAttributeNotPermitted =
    "an inner attribute is not permitted in this context";

// Items.
inline constexpr std::string_view kVisibilityWithoutItem =
    "visibility `pub` is not followed by an item";
inline constexpr Pattern<1> kNotInTraitOrImpl = "{} is not supported in `trait`s or `impl`s";
inline constexpr Pattern<1> kNotInExtern = "{} is not supported in `extern` blocks";
inline constexpr std::string_view kMacroRulesVisibility =
    "can't qualify macro_rules invocation with `pub`";
inline constexpr std::string_view kMacroItemDelimiter =
    "macros that expand to items must be delimited with braces or followed by a semicolon";
inline constexpr std::string_view kNonItemInItemList = "non-item in item list";
inline constexpr std::string_view kNonStringAbi = "non-string ABI literal";
inline constexpr std::string_view kMissingConstType = "missing type for `const` item";
inline constexpr std::string_view kMissingStaticType = "missing type for `static` item";
inline constexpr std::string_view kExpectedTraitFoundType = "expected a trait, found type";

// Patterns.
inline constexpr std::string_view kRangeToDotDotDot =
    "range-to patterns with `...` are not allowed";
inline constexpr std::string_view kConstBlockPattern = "const blocks cannot be used as patterns";
inline constexpr std::string_view kAmbiguousRangePattern =
    "the range pattern here has ambiguous interpretation";
inline constexpr std::string_view kMutOnEachBinding =
    "`mut` must be attached to each individual binding";

// Types.
inline constexpr std::string_view kAmbiguousPlus = "ambiguous `+` in a type";
inline constexpr std::string_view kPlusAfterNonPath =
    "expected a path on the left-hand side of `+`";
inline constexpr std::string_view kRawPointerQualifier =
    "expected `mut` or `const` keyword in raw pointer type";
inline constexpr std::string_view kReturnTypeArrow = "return types are denoted using `->`";
inline constexpr std::string_view kTypeofReserved =
    "`typeof` is a reserved keyword but unimplemented";

// Lexer: rustc's own texts, so that a file read by `zuk-expand` fails as
// rustc would fail it. `{}` is filled with `fill`.
inline constexpr Pattern<1> kUnexpectedClosingDelimiter = "unexpected closing delimiter: `{}`";
inline constexpr Pattern<1> kMismatchedClosingDelimiter = "mismatched closing delimiter: `{}`";
inline constexpr std::string_view kUnclosedDelimiter = "this file contains an unclosed delimiter";
inline constexpr Pattern<1> kUnknownPrefix = "prefix `{}` is unknown";
inline constexpr Pattern<1> kEmojiIdentifier = "identifiers cannot contain emoji: `{}`";
inline constexpr Pattern<1> kNotRawIdentifier = "`{}` cannot be a raw identifier";
inline constexpr Pattern<1> kNotRawLifetime = "`{}` cannot be a raw lifetime";
inline constexpr std::string_view kLifetimeStartsWithNumber =
    "lifetimes cannot start with a number";
inline constexpr Pattern<1> kUnknownStartOfToken = "unknown start of token: {}";
inline constexpr std::string_view kSourceTooLarge = "source text of 4 GiB or more is not supported";
inline constexpr std::string_view kInvalidUtf8 = "stream did not contain valid UTF-8";
inline constexpr std::string_view kUnterminatedBlockComment = "unterminated block comment";
inline constexpr std::string_view kUnterminatedBlockDocComment = "unterminated block doc-comment";
inline constexpr std::string_view kBareCrDocComment = "bare CR not allowed in doc-comment";
inline constexpr std::string_view kBareCrBlockDocComment =
    "bare CR not allowed in block doc-comment";
inline constexpr std::string_view kUnterminatedCharacter = "unterminated character literal";
inline constexpr std::string_view kUnterminatedByte = "unterminated byte constant";
inline constexpr std::string_view kUnterminatedString = "unterminated double quote string";
inline constexpr std::string_view kUnterminatedByteString = "unterminated double quote byte string";
inline constexpr std::string_view kUnterminatedCString = "unterminated C string";
inline constexpr std::string_view kUnterminatedRawString = "unterminated raw string";
inline constexpr Pattern<1> kRawStringDelimiter =
    "found invalid character; only `#` is allowed in raw string delimitation: {}";
inline constexpr Pattern<1> kTooManyHashes =
    "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but found {}";
inline constexpr std::string_view kNoValidDigits = "no valid digits found for number";
inline constexpr std::string_view kExponentWithoutDigits =
    "expected at least one digit in exponent";
inline constexpr std::string_view kHexadecimalFloat = "hexadecimal float literal is not supported";
inline constexpr std::string_view kOctalFloat = "octal float literal is not supported";
inline constexpr std::string_view kBinaryFloat = "binary float literal is not supported";
inline constexpr std::string_view kInvalidBase2Digit = "invalid digit for a base 2 literal";
inline constexpr std::string_view kInvalidBase8Digit = "invalid digit for a base 8 literal";
inline constexpr std::string_view kUnderscoreSuffix = "underscore literal suffix is not allowed";
// Escapes in literals; a message about one character ends in ": `c`".
inline constexpr Pattern<2> kWithCharacter = "{}: `{}`";
inline constexpr std::string_view kNonAsciiByte = "non-ASCII character in byte literal";
inline constexpr std::string_view kNonAsciiRawByteString =
    "non-ASCII character in raw byte string literal";
inline constexpr std::string_view kNonAsciiByteString =
    "non-ASCII character in byte string literal";
inline constexpr std::string_view kNulInCString =
    "null characters in C string literals are not supported";
inline constexpr std::string_view kTrailingSlash = "invalid trailing slash in literal";
inline constexpr std::string_view kUnknownByteEscape = "unknown byte escape";
inline constexpr std::string_view kUnknownCharacterEscape = "unknown character escape";
inline constexpr std::string_view kNumericEscapeTooShort = "numeric character escape is too short";
inline constexpr std::string_view kInvalidNumericEscapeCharacter =
    "invalid character in numeric character escape";
inline constexpr std::string_view kOutOfRangeHexEscape = "out of range hex escape";
inline constexpr std::string_view kIncorrectUnicodeEscape = "incorrect unicode escape sequence";
inline constexpr std::string_view kUnterminatedUnicodeEscape = "unterminated unicode escape";
inline constexpr std::string_view kUnicodeEscapeUnderscore = "invalid start of unicode escape: `_`";
inline constexpr std::string_view kEmptyUnicodeEscape = "empty unicode escape";
inline constexpr std::string_view kInvalidUnicodeEscapeCharacter =
    "invalid character in unicode escape";
inline constexpr std::string_view kOverlongUnicodeEscape = "overlong unicode escape";
inline constexpr std::string_view kUnicodeEscapeInByteString = "unicode escape in byte string";
inline constexpr std::string_view kInvalidUnicodeEscape = "invalid unicode character escape";
inline constexpr std::string_view kEmptyCharacterLiteral = "empty character literal";
inline constexpr std::string_view kByteMustBeEscaped = "byte constant must be escaped";
inline constexpr std::string_view kCharacterMustBeEscaped = "character constant must be escaped";
inline constexpr std::string_view kCarriageReturnMustBeEscaped =
    "character constant must be escaped: `\\r`";
inline constexpr std::string_view kMoreThanOneCodepoint =
    "character literal may only contain one codepoint";
inline constexpr std::string_view kBareCrRawString = "bare CR not allowed in raw string";
inline constexpr std::string_view kBareCrString =
    "bare CR not allowed in string, use `\\r` instead";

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

// `pattern` with each `{}` replaced by the next of `parts`, in order. The
// parts are a braced list, whose length must be the pattern's number of
// holes: `fill(kExpected, {what})`.
template <std::size_t Holes, std::size_t Parts>
std::string fill(Pattern<Holes> pattern, const std::string_view (&parts)[Parts]) {
  static_assert(Parts == Holes,
                "a message pattern filled with another number of parts than its {}");
  const std::string_view text = pattern.text();
  std::string filled;
  std::size_t part = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '}') {
      filled += parts[part++];
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

}  // namespace zuk::messages

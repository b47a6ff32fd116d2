// Input rustc's lexer rejects -> its message, at the right bytes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/lex_helpers.h"

namespace zuk {
namespace {

using testing::describe_error;
using namespace std::string_view_literals;

// One table row: a source text and the exact string describe_error must give for it. Both members
// are views, so a row must point at text that outlives the test run, as string literals do. A row
// made from a temporary std::string would dangle by the time the test body reads it.
struct ErrorCase {
  // A plain literal converts to a view that ends at its first NUL byte, so a row with an embedded
  // NUL needs the sv suffix. "a \0"sv keeps three bytes; without sv the lexer would be given just
  // the letter and the space, and the row would test nothing.
  std::string_view source;
  std::string_view error;  // "message @ `text the error's span covers`"
};

// GoogleTest finds this through argument-dependent lookup when it prints a test parameter, so it
// has to stay in the same namespace as ErrorCase. Without it a failing row would be shown as a
// dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const ErrorCase& c) {
  return os << c.source;
}

// Needs no set-up of its own; it ties the rows to the test body. The plain TEST(Errors, ...) cases
// further down can share the name because the instantiated suites are registered with a prefix,
// such as Unterminated/Errors.
class Errors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, FirstErrorWithItsSpan) {
  // The marker option is on for each row because the Delimiters table uses ⟪ and ⟫ as a bracket
  // pair. With default options the lexer rejects ⟪ as an unknown token, which
  // InvisibleMarkersNeedTheOption checks.
  const Lexed lexed = lex(GetParam().source, LexOptions{.invisible_group_markers = true});
  // Message and spanned text are compared as one string, so a right message at the wrong bytes
  // still fails.
  EXPECT_EQ(describe_error(lexed), GetParam().error);
}

// Messages are rustc's (checked against rustc 1.95).
INSTANTIATE_TEST_SUITE_P(
    Unterminated, Errors,
    ::testing::Values(ErrorCase{"a \"abc", "unterminated double quote string @ `\"abc`"},
                      ErrorCase{"\"abc\\\"", "unterminated double quote string @ `\"abc\\\"`"},
                      ErrorCase{"b\"x", "unterminated double quote byte string @ `b\"x`"},
                      ErrorCase{"c\"x", "unterminated C string @ `c\"x`"},
                      ErrorCase{"'\\n", "unterminated character literal @ `'\\n`"},
                      ErrorCase{"' /", "unterminated character literal @ `' `"},
                      ErrorCase{"b'a", "unterminated byte constant @ `b'a`"},
                      ErrorCase{"r#\"abc\"", "unterminated raw string @ `r#\"abc\"`"},
                      ErrorCase{"br\"abc", "unterminated raw string @ `br\"abc`"},
                      ErrorCase{"r##x",
                                "found invalid character; only `#` is allowed in raw string "
                                "delimitation: x @ `r##x`"},
                      ErrorCase{"r#",
                                "found invalid character; only `#` is allowed in raw string "
                                "delimitation: \\u{0} @ `r#`"},
                      ErrorCase{"x /* a /* b */", "unterminated block comment @ `/* a /* b */`"},
                      ErrorCase{"/** a", "unterminated block doc-comment @ `/** a`"},
                      ErrorCase{"/*", "unterminated block comment @ `/*`"}));

// A closer is matched against the innermost open delimiter only: in "{ (a }" the brace meets the
// parenthesis and is a mismatch, although a brace is open further out. With nothing open, as in
// "a) b", the closer is unexpected instead. At the end of input the innermost opener left is the
// one reported, so "[(a) {b" names the brace and not the earlier square bracket.
INSTANTIATE_TEST_SUITE_P(
    Delimiters, Errors,
    ::testing::Values(ErrorCase{"(a]", "mismatched closing delimiter: `]` @ `]`"},
                      ErrorCase{"{ (a }", "mismatched closing delimiter: `}` @ `}`"},
                      ErrorCase{"a) b", "unexpected closing delimiter: `)` @ `)`"},
                      ErrorCase{"[(a) {b", "this file contains an unclosed delimiter @ `{`"},
                      ErrorCase{"⟪a⟫⟫", "unexpected closing delimiter: `⟫` @ `⟫`"},
                      ErrorCase{"⟪a)", "mismatched closing delimiter: `)` @ `)`"},
                      ErrorCase{"(⟪a", "this file contains an unclosed delimiter @ `⟪`"}));

INSTANTIATE_TEST_SUITE_P(
    Escapes, Errors,
    ::testing::Values(
        ErrorCase{R"("a\qb")", "unknown character escape: `q` @ `\\q`"},
        ErrorCase{R"(b"\q")", "unknown byte escape: `q` @ `\\q`"},
        ErrorCase{"'\\\n'", "unknown character escape: `\\n` @ `\\\n`"},
        ErrorCase{R"("\x80")", "out of range hex escape @ `\\x80`"},
        ErrorCase{R"("\x4")", "numeric character escape is too short @ `\\x4`"},
        ErrorCase{R"("\xg0")", "invalid character in numeric character escape: `g` @ `\\xg`"},
        ErrorCase{R"("\u{110000}")", "invalid unicode character escape @ `\\u{110000}`"},
        ErrorCase{R"("\u{D800}")", "invalid unicode character escape @ `\\u{D800}`"},
        ErrorCase{R"("\u{1234567}")", "overlong unicode escape @ `\\u{1234567}`"},
        ErrorCase{R"("\u{}")", "empty unicode escape @ `\\u{}`"},
        ErrorCase{R"("\u{_1}")", "invalid start of unicode escape: `_` @ `\\u{_`"},
        ErrorCase{R"("\u{12")", "unterminated unicode escape @ `\\u{12`"},
        ErrorCase{R"("\u{1x}")", "invalid character in unicode escape: `x` @ `\\u{1x`"},
        ErrorCase{R"("\u12")", "incorrect unicode escape sequence @ `\\u`"},
        ErrorCase{R"(b"\u{41}")", "unicode escape in byte string @ `\\u{41}`"},
        ErrorCase{"'ab'", "character literal may only contain one codepoint @ `ab`"},
        ErrorCase{"''", "empty character literal @ `''`"},
        ErrorCase{"'\t'", "character constant must be escaped: `\\t` @ `\t`"},
        ErrorCase{"'\r'", "character constant must be escaped: `\\r` @ `\r`"},
        ErrorCase{"b'''", "byte constant must be escaped: `'` @ `'`"},
        ErrorCase{"b'é'", "non-ASCII character in byte literal @ `é`"},
        ErrorCase{"b\"aé\"", "non-ASCII character in byte string literal @ `é`"},
        ErrorCase{"br\"é\"", "non-ASCII character in raw byte string literal @ `é`"},
        ErrorCase{R"(c"a\0")", "null characters in C string literals are not supported @ `\\0`"},
        ErrorCase{"cr\"\0\""sv, "null characters in C string literals are not supported @ `\0`"sv},
        ErrorCase{"\"a\rb\"", "bare CR not allowed in string, use `\\r` instead @ `\r`"},
        ErrorCase{"r\"a\rb\"", "bare CR not allowed in raw string @ `\r`"},
        ErrorCase{"/// a\rb", "bare CR not allowed in doc-comment @ `\r`"},
        ErrorCase{"/// a\r", "bare CR not allowed in doc-comment @ `\r`"},
        ErrorCase{"/** a\rb */", "bare CR not allowed in block doc-comment @ `\r`"}));

// An underscore does not count as a digit, so 0b_u8 has none despite its valid suffix. A digit too
// large for the base is spanned alone, as the 2 in 0b102, whereas the other errors cover the whole
// number, suffix included. The e in 0o7e3 starts an exponent because it is no octal digit; in a
// hexadecimal number it would be one.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Errors,
    ::testing::Values(ErrorCase{"0x", "no valid digits found for number @ `0x`"},
                      ErrorCase{"0b_u8", "no valid digits found for number @ `0b_u8`"},
                      ErrorCase{"0b102", "invalid digit for a base 2 literal @ `2`"},
                      ErrorCase{"0o19", "invalid digit for a base 8 literal @ `9`"},
                      ErrorCase{"1e", "expected at least one digit in exponent @ `1e`"},
                      ErrorCase{"1.5e+f32", "expected at least one digit in exponent @ `1.5e+f32`"},
                      ErrorCase{"0x1.5", "hexadecimal float literal is not supported @ `0x1.5`"},
                      ErrorCase{"0o7e3", "octal float literal is not supported @ `0o7e3`"},
                      ErrorCase{"0b1.", "binary float literal is not supported @ `0b1.`"}));

// Invalid UTF-8 is reported at the first byte of the bad sequence, not over all of it. The byte
// rows cover a stray byte (ff), an encoded surrogate (ed a0 80 is U+D800), an overlong form (c0 af
// would be a slash), a value past U+10FFFF (f4 90 80 80 is U+110000) and a sequence cut short (e2
// 82). An emoji error covers the whole identifier, but a bad suffix covers just the underscore.
INSTANTIATE_TEST_SUITE_P(
    Other, Errors,
    ::testing::Values(ErrorCase{"'1", "lifetimes cannot start with a number @ `'1`"},
                      ErrorCase{"'a#", "prefix `'a` is unknown @ `'a`"},
                      ErrorCase{"foo\"x\"", "prefix `foo` is unknown @ `foo`"},
                      ErrorCase{"k#x", "prefix `k` is unknown @ `k`"},
                      ErrorCase{"c'a'", "prefix `c` is unknown @ `c`"},
                      ErrorCase{"\"a\"_ x", "underscore literal suffix is not allowed @ `_`"},
                      ErrorCase{"r#\"a\"#_", "underscore literal suffix is not allowed @ `_`"},
                      ErrorCase{"'a'_", "underscore literal suffix is not allowed @ `_`"},
                      ErrorCase{"r#self", "`self` cannot be a raw identifier @ `r#self`"},
                      ErrorCase{"r#_", "`_` cannot be a raw identifier @ `r#_`"},
                      ErrorCase{"'r#crate", "`crate` cannot be a raw lifetime @ `'r#crate`"},
                      ErrorCase{"a😀b c", "identifiers cannot contain emoji: `a😀b` @ `a😀b`"},
                      ErrorCase{"😀", "identifiers cannot contain emoji: `😀` @ `😀`"},
                      ErrorCase{"a ` b", "unknown start of token: ` @ ```"},
                      ErrorCase{"\\", "unknown start of token: \\ @ `\\`"},
                      ErrorCase{"\u00a0", "unknown start of token: \\u{a0} @ `\u00a0`"},
                      ErrorCase{"a \0"sv, "unknown start of token: \\u{0} @ `\0`"sv},
                      ErrorCase{"a \xff b", "stream did not contain valid UTF-8 @ `\xff`"},
                      ErrorCase{"\xed\xa0\x80", "stream did not contain valid UTF-8 @ `\xed`"},
                      ErrorCase{"\xc0\xaf", "stream did not contain valid UTF-8 @ `\xc0`"},
                      ErrorCase{"\xf4\x90\x80\x80", "stream did not contain valid UTF-8 @ `\xf4`"},
                      ErrorCase{"\xe2\x82", "stream did not contain valid UTF-8 @ `\xe2`"},
                      // Lexing stops at the first error.
                      ErrorCase{") \"open", "unexpected closing delimiter: `)` @ `)`"}));

TEST(Errors, InvisibleMarkersNeedTheOption) {
  // Default options are the point here. U+27EA is the code point of ⟪, and the error is raised
  // there, before the closing marker matters.
  EXPECT_EQ(describe_error(lex("⟪a⟫")), "unknown start of token: \\u{27ea} @ `⟪`");
}

// The limit is tested from both sides: 256 hashes fail and 255 pass. Only the message is compared,
// not the span.
TEST(Errors, TooManyRawStringHashes) {
  const std::string hashes(256, '#');
  // Both ends get the same number of hashes, so the literal is properly closed and the count is
  // its one fault.
  const Lexed lexed = lex("r" + hashes + "\"x\"" + hashes);
  // This has to be an ASSERT, since the next check reads through lexed.error and must not run when
  // there is no error.
  ASSERT_TRUE(lexed.error);
  EXPECT_EQ(lexed.error->message,
            "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but "
            "found 256");
  // Dropping one hash from each end leaves 255, the largest count accepted.
  EXPECT_FALSE(lex("r" + hashes.substr(1) + "\"x\"" + hashes.substr(1)).error);
}

}  // namespace
}  // namespace zuk

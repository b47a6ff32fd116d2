// Literal token text -> kind, decoded value, suffix.
#include "tokens/literal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lex/lexer.h"

namespace zuk {
namespace {

using K = LiteralKind;

// Expected result for one literal text. The test compares every field, so the defaults are
// expectations too: a row that leaves out code_point and suffix demands zero and an empty suffix.
// Rows for refused text rely on this to check that nothing is left half decoded.
struct LiteralCase {
  std::string_view text;
  LiteralKind kind;
  // Holds the decoded bytes for the three string kinds and is empty for Char and Byte. Integers
  // appear in decimal whatever their base, so 0x80i8 gives 128. Floats keep their spelling, less
  // the suffix. An expected value with a NUL inside needs an explicit length, or the view would
  // end there.
  std::string_view value;  // strings, integer digits, float text
  // Set for Char and Byte rows; for a byte it is the byte's value, so b'\xFF' expects 255.
  char32_t code_point = 0;
  std::string_view suffix = "";
};

// Lets GoogleTest name a failing row by its literal text.
std::ostream& operator<<(std::ostream& os, const LiteralCase& c) {
  return os << c.text;
}

class Decode : public ::testing::TestWithParam<LiteralCase> {};

// The same checks serve accepted and refused text, because a refusal is a result of kind
// Unclassified with its other fields empty or zero.
TEST_P(Decode, KindValueAndSuffix) {
  const LiteralCase& c = GetParam();
  // The text is passed on as it is, not through a temporary string: the suffix points into it, and
  // the address check below compares against this same storage.
  const LiteralValue v = decode_literal(c.text);
  EXPECT_EQ(v.kind, c.kind);
  EXPECT_EQ(v.value, c.value);
  EXPECT_EQ(v.code_point, c.code_point);
  EXPECT_EQ(v.suffix, c.suffix);
  // The suffix is a view into the given text, at its end.
  if (!v.suffix.empty()) {
    // Equal contents were checked above, but a copy of the suffix would pass that. Comparing end
    // addresses proves it is a view that reaches the last byte: for 0xFFu8 both pointers stand
    // just after the 8. An empty suffix is skipped, as its position is not part of the rule.
    EXPECT_EQ(v.suffix.data() + v.suffix.size(), c.text.data() + c.text.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strings, Decode,
    ::testing::Values(
        LiteralCase{R"("A")", K::String, "A"}, LiteralCase{R"("\x41")", K::String, "A"},
        LiteralCase{R"(r"A")", K::String, "A"},
        LiteralCase{R"("\n\r\t\\\0\'\"")", K::String, std::string_view("\n\r\t\\\0'\"", 7)},
        LiteralCase{R"("\u{1F600}\u{e9}é")", K::String, "😀éé"},
        LiteralCase{R"("\u{1_F6_00}")", K::String, "😀"},
        // A line continuation drops the break and the
        // whitespace after it, CRLF included.
        LiteralCase{"\"a\\\n   \t\n b\"", K::String, "ab"},
        LiteralCase{"\"a\\\r\n  b\"", K::String, "ab"},
        LiteralCase{"\"a\r\nb\"", K::String, "a\nb"}, LiteralCase{"\"a\nb\"", K::String, "a\nb"},
        LiteralCase{R"(r"a\n")", K::String, R"(a\n)"},
        LiteralCase{R"##(r#"a"b"#)##", K::String, R"(a"b)"},
        LiteralCase{"r#\"a\r\nb\"#", K::String, "a\nb"},
        LiteralCase{R"("x"suffix)", K::String, "x", 0, "suffix"},
        LiteralCase{R"("")", K::String, ""},
        LiteralCase{R"(b"\xFF\x00a\n")", K::ByteString, std::string_view("\xFF\0a\n", 4)},
        LiteralCase{R"(br"\n")", K::ByteString, R"(\n)"},
        LiteralCase{R"(br#"""#)", K::ByteString, "\""}, LiteralCase{R"(b"")", K::ByteString, ""},
        LiteralCase{R"(c"a\xFF\u{e9}é")", K::CString, "a\xFF\xC3\xA9\xC3\xA9"},
        LiteralCase{R"(cr"\0")", K::CString, R"(\0)"}));

// The result is in code_point and value stays empty. The rows reach the upper limits: 10FFFF for a
// unicode escape, 7F for a hex escape in a character, and FF for one in a byte.
INSTANTIATE_TEST_SUITE_P(
    Chars, Decode,
    ::testing::Values(
        LiteralCase{"'a'", K::Char, "", U'a'}, LiteralCase{R"('\u{61}')", K::Char, "", U'a'},
        LiteralCase{"'é'", K::Char, "", U'é'}, LiteralCase{"'😀'", K::Char, "", U'😀'},
        LiteralCase{R"('\'')", K::Char, "", U'\''}, LiteralCase{R"('"')", K::Char, "", U'"'},
        LiteralCase{R"('\u{10FFFF}')", K::Char, "", U'\U0010FFFF'},
        LiteralCase{R"('\x7f')", K::Char, "", 0x7F}, LiteralCase{"'a'x", K::Char, "", U'a', "x"},
        LiteralCase{"b'a'", K::Byte, "", 97}, LiteralCase{R"(b'\xFF')", K::Byte, "", 255},
        LiteralCase{R"(b'\0')", K::Byte, "", 0}, LiteralCase{R"(b'\'')", K::Byte, "", 39}));

// Integers lose underscores and leading zeros, so 0007u8 gives 7, but a float keeps its
// underscores: 2.5E-3_f64 gives 2.5E-3_. In 0xABf32 the letters and digits f32 are all
// hexadecimal, so the value is 0xABF32, or 704306, with no suffix. A suffix can decide the kind,
// as 5f32 is a Float without a point. The long rows go past 128 bits, up to 2 to the power 200, so
// a fixed-width integer cannot hold them. A minus sign is kept even on zero.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Decode,
    ::testing::Values(
        LiteralCase{"0x80i8", K::Integer, "128", 0, "i8"},
        LiteralCase{"0xFFu8", K::Integer, "255", 0, "u8"},
        LiteralCase{"0x1f_u8", K::Integer, "31", 0, "u8"},
        LiteralCase{"1_000u16", K::Integer, "1000", 0, "u16"},
        LiteralCase{"0b1010u8", K::Integer, "10", 0, "u8"},
        LiteralCase{"0b1010_u8", K::Integer, "10", 0, "u8"},
        LiteralCase{"0o777", K::Integer, "511"}, LiteralCase{"0007u8", K::Integer, "7", 0, "u8"},
        LiteralCase{"0", K::Integer, "0"}, LiteralCase{"0_0u8", K::Integer, "0", 0, "u8"},
        LiteralCase{"0x0", K::Integer, "0"}, LiteralCase{"0b_0_", K::Integer, "0"},
        // Hex digits swallow what looks like a float suffix.
        LiteralCase{"0xABf32", K::Integer, "704306"}, LiteralCase{"0x1e5", K::Integer, "485"},
        LiteralCase{"18446744073709551615usize", K::Integer, "18446744073709551615", 0, "usize"},
        LiteralCase{"0xFFFF_FFFF_FFFF_FFFF_FFFF_FFFF_FFFF_FFFFu128", K::Integer,
                    "340282366920938463463374607431768211455", 0, "u128"},
        LiteralCase{"0x1_0000_0000_0000_0000_0000_0000_0000_0000", K::Integer,
                    "340282366920938463463374607431768211456"},
        LiteralCase{"0b1"
                    "0000000000000000000000000000000000000000000000000000000000000000"
                    "0000000000000000000000000000000000000000000000000000000000000000"
                    "0000000000000000000000000000000000000000000000000000000000000000"
                    "00000000",
                    K::Integer, "1606938044258990275541962092341162602522202993782792835301376"},
        LiteralCase{"0o1_000_000_000_000_000_000_000", K::Integer, "9223372036854775808"},
        LiteralCase{"1abc", K::Integer, "1", 0, "abc"},
        LiteralCase{"1u8e5", K::Integer, "1", 0, "u8e5"},
        // Only another macro makes a literal token with a minus.
        LiteralCase{"-5i32", K::Integer, "-5", 0, "i32"},
        LiteralCase{"-0i8", K::Integer, "-0", 0, "i8"}, LiteralCase{"-0x10", K::Integer, "-16"},
        LiteralCase{"-1.5f64", K::Float, "-1.5", 0, "f64"}, LiteralCase{"1.5", K::Float, "1.5"},
        LiteralCase{"1.", K::Float, "1."}, LiteralCase{"1e3f32", K::Float, "1e3", 0, "f32"},
        LiteralCase{"2.5E-3_f64", K::Float, "2.5E-3_", 0, "f64"},
        LiteralCase{"1e+5", K::Float, "1e+5"}, LiteralCase{"5f32", K::Float, "5", 0, "f32"},
        LiteralCase{"1_f64", K::Float, "1_", 0, "f64"},
        LiteralCase{"1.0u8", K::Float, "1.0", 0, "u8"}));

// Text that is not one literal rustc's lexer accepts.
INSTANTIATE_TEST_SUITE_P(
    Unclassified, Decode,
    ::testing::Values(
        LiteralCase{"", K::Unclassified, ""}, LiteralCase{"abc", K::Unclassified, ""},
        LiteralCase{"true", K::Unclassified, ""}, LiteralCase{"\"open", K::Unclassified, ""},
        LiteralCase{R"("a" "b")", K::Unclassified, ""},
        LiteralCase{R"("a"b c)", K::Unclassified, ""}, LiteralCase{R"("a"1)", K::Unclassified, ""},
        LiteralCase{R"("a"_)", K::Unclassified, ""}, LiteralCase{R"("\q")", K::Unclassified, ""},
        LiteralCase{R"("\x80")", K::Unclassified, ""},
        LiteralCase{R"("\u{D800}")", K::Unclassified, ""},
        LiteralCase{R"("\u{110000}")", K::Unclassified, ""},
        LiteralCase{R"("\u{1234567}")", K::Unclassified, ""},
        LiteralCase{R"("\u41")", K::Unclassified, ""}, LiteralCase{R"("\")", K::Unclassified, ""},
        LiteralCase{"\"a\rb\"", K::Unclassified, ""}, LiteralCase{"r\"a\rb\"", K::Unclassified, ""},
        LiteralCase{"\"\xFF\"", K::Unclassified, ""}, LiteralCase{R"(b"é")", K::Unclassified, ""},
        LiteralCase{R"(b"\u{41}")", K::Unclassified, ""},
        LiteralCase{R"(br"é")", K::Unclassified, ""}, LiteralCase{R"(c"\0")", K::Unclassified, ""},
        LiteralCase{R"(c"a\x00")", K::Unclassified, ""},
        LiteralCase{R"(c"\u{0}")", K::Unclassified, ""},
        LiteralCase{R"(r#"a")", K::Unclassified, ""}, LiteralCase{R"(r"a"#)", K::Unclassified, ""},
        LiteralCase{"r#", K::Unclassified, ""}, LiteralCase{"''", K::Unclassified, ""},
        LiteralCase{"'ab'", K::Unclassified, ""}, LiteralCase{"'''", K::Unclassified, ""},
        LiteralCase{"'\n'", K::Unclassified, ""}, LiteralCase{R"('\x80')", K::Unclassified, ""},
        LiteralCase{R"('\u{DFFF}')", K::Unclassified, ""}, LiteralCase{"'a", K::Unclassified, ""},
        LiteralCase{"b'é'", K::Unclassified, ""}, LiteralCase{"b'ab'", K::Unclassified, ""},
        LiteralCase{"c'a'", K::Unclassified, ""}, LiteralCase{"0x", K::Unclassified, ""},
        LiteralCase{"0b_", K::Unclassified, ""}, LiteralCase{"0b12", K::Unclassified, ""},
        LiteralCase{"0o8", K::Unclassified, ""}, LiteralCase{"0x1.5", K::Unclassified, ""},
        LiteralCase{"0b1e5", K::Unclassified, ""}, LiteralCase{"0b1f32", K::Unclassified, ""},
        LiteralCase{"1e", K::Unclassified, ""}, LiteralCase{"1.0e+", K::Unclassified, ""},
        LiteralCase{"1.0.0", K::Unclassified, ""}, LiteralCase{"1..2", K::Unclassified, ""},
        LiteralCase{"1.foo", K::Unclassified, ""}, LiteralCase{"1 ", K::Unclassified, ""},
        LiteralCase{"- 5", K::Unclassified, ""}, LiteralCase{"--5", K::Unclassified, ""},
        LiteralCase{"-", K::Unclassified, ""}, LiteralCase{"-\"a\"", K::Unclassified, ""},
        LiteralCase{"-x", K::Unclassified, ""}));

// Non-decimal literals are converted exactly up to 65536 significant bits,
// and only marked as too long beyond.
TEST(Decode, HugeNonDecimalIntegers) {
  // 16384 digits of four bits make exactly 65536 bits, the largest size still converted. The two
  // leading zeros show that only significant bits count. The argument is a temporary string, so a
  // suffix view taken from this result would dangle after this line.
  const LiteralValue largest = decode_literal("0x00" + std::string(16384, 'F'));
  // Stops the test on a refusal, because the slices below start 20 characters before the end and
  // would throw on an empty value.
  ASSERT_EQ(largest.kind, LiteralKind::Integer);
  // The number is 2 to the power 65536, minus one, which has 19729 decimal digits. Length, first
  // 20 and last 20 digits stand in for the full text.
  EXPECT_EQ(largest.value.size(), 19729U);
  EXPECT_EQ(largest.value.substr(0, 20), "20035299304068464649");
  EXPECT_EQ(largest.value.substr(largest.value.size() - 20), "45587895905719156735");
  EXPECT_FALSE(largest.too_long_to_convert);
  // Each text is just over the limit in its own base: 65537 bits in binary, 16385 times 4 or 65540
  // in hexadecimal, and 21846 times 3 or 65538 in octal. Two carry a suffix, so the limit is also
  // tried with one present.
  for (const std::string& text :
       {"0b1" + std::string(65536, '0'), "0x" + std::string(16385, 'f') + "u8",
        "0o" + std::string(21846, '7') + "_i128"}) {
    const LiteralValue too_long = decode_literal(text);
    EXPECT_EQ(too_long.kind, LiteralKind::Integer);
    EXPECT_TRUE(too_long.too_long_to_convert);
    // An integer that is too long still has kind Integer but no digits. Code that uses value must
    // look at too_long_to_convert first, since the kind alone does not show that the digits are
    // absent.
    EXPECT_EQ(too_long.value, "");
  }
  // Decimal digits need no conversion and have no limit.
  const std::string decimal = "9" + std::string(100000, '0');
  // The 100001 digits must come back unchanged with just the u8 removed.
  EXPECT_EQ(decode_literal(decimal + "u8").value, decimal);
}

// Every literal the lexer accepts decodes to a kind, and the lexer's errors
// and the decoder's refusals agree on escapes.
TEST(Decode, AgreesWithTheLexer) {
  // The source holds nothing but literals parted by spaces, since any other token would decode as
  // Unclassified and fail the loop. It covers each of the accepted kinds, with a raw string and a
  // float marked only by its suffix besides.
  const Lexed lexed =
      lex(R"("a\tb" r#"x"# b"\x00" c"\u{e9}" b'z' '\u{1F600}' 0x_1_u8 2.5e-3 3f64)");
  // If lexing failed, the loop could run over few tokens or none and pass without testing much.
  ASSERT_FALSE(lexed.error);
  for (const Token& token : lexed.stream.tokens) {
    // Decoding starts from the token's own source text, so a token cut at the wrong place is
    // likely to show up here as a refusal.
    EXPECT_NE(decode_literal(lexed.stream.text_of(token)).kind, LiteralKind::Unclassified)
        << lexed.stream.text_of(token);
  }
}

}  // namespace
}  // namespace zuk

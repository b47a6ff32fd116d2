// Key evaluation: which expressions are keys, and the exact value of each.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/messages.h"
#include "keys/keys.h"
#include "parse/parser.h"
#include "support/key_support.h"

namespace zuk {
namespace {

using test::lex_input;

constexpr std::string_view kTooLarge =
    "called `Result::unwrap()` on an `Err` value: Error(\"number too large to fit in target "
    "type\")";
constexpr std::string_view kInvalidDigit =
    "called `Result::unwrap()` on an `Err` value: Error(\"invalid digit found in string\")";

template <KeyKind K, class T>
ParsedKey key(T value) {
  return ParsedKey::make<K>(value);
}
ParsedKey text(std::string value) {
  return key<KeyKind::String>(std::move(value));
}
ParsedKey bytes(std::vector<std::uint8_t> value) {
  return key<KeyKind::Bytes>(std::move(value));
}

constexpr Uint128 kU128Max = ~Uint128{0};
constexpr Int128 kI128Min = static_cast<Int128>(Uint128{1} << 127U);

// The value of the single expression that `stream` holds, and where its
// evaluation stopped, if it did.
std::optional<ParsedKey> evaluate(const TokenStream& stream,
                                  std::optional<IntegerKeyFailure>& stopped) {
  Parser parser(stream);
  SyntaxTree tree;
  Result<NodeId> expr = parser.parse_expr(tree);
  if (!expr) {
    ADD_FAILURE() << "does not parse: " << expr.error().message;
    return std::nullopt;
  }
  EXPECT_TRUE(parser.at_end()) << "the expression does not cover the whole input";
  return from_expr(stream, tree, *expr, stopped);
}

// The same for an expression that must not stop.
std::optional<ParsedKey> evaluate(const TokenStream& stream) {
  std::optional<IntegerKeyFailure> stopped;
  std::optional<ParsedKey> value = evaluate(stream, stopped);
  EXPECT_FALSE(stopped) << "the evaluation stopped at token " << stopped->literal;
  return value;
}

std::optional<ParsedKey> evaluate(std::string_view source) {
  return evaluate(lex_input(source).stream);
}

struct ValueCase {
  std::string_view source;
  ParsedKey expected;
};

TEST(FromExpr, KeyFormsGiveTheirValue) {
  const std::vector<ValueCase> cases = {
      // Text: escapes resolved, raw forms as written.
      {R"("A")", text("A")},
      {R"("\x41")", text("A")},
      {R"(r"A")", text("A")},
      {R"(r#"a"b"#)", text("a\"b")},
      {R"("")", text("")},
      {R"('a')", key<KeyKind::Char>(U'a')},
      {R"('\u{61}')", key<KeyKind::Char>(U'a')},
      {R"('😀')", key<KeyKind::Char>(U'\U0001F600')},
      {"b'a'", key<KeyKind::U8>(97)},
      {R"(b'\xff')", key<KeyKind::U8>(255)},
      {"true", key<KeyKind::Bool>(true)},
      {"false", key<KeyKind::Bool>(false)},
      // Byte strings, their deref, and arrays of byte-sized literals.
      {R"(b"ab")", bytes({0x61, 0x62})},
      {R"(b"\x00\xff")", bytes({0x00, 0xff})},
      {R"(*b"ab")", bytes({0x61, 0x62})},
      {R"(*⟪b"ab"⟫)", bytes({0x61, 0x62})},
      {"[97, 98]", bytes({0x61, 0x62})},
      {"[1, 2u8, 0xFF]", bytes({1, 2, 255})},
      {"[]", bytes({})},
      {"[255,]", bytes({255})},
      // Integers: every suffix, other bases, separators, and the bit-pattern
      // reading of signed literals.
      {"0xFFu8", key<KeyKind::U8>(255)},
      {"0b1010u8", key<KeyKind::U8>(10)},
      {"0o17u16", key<KeyKind::U16>(15)},
      {"1_000u16", key<KeyKind::U16>(1000)},
      {"4294967295u32", key<KeyKind::U32>(4294967295U)},
      {"18446744073709551615u64", key<KeyKind::U64>(UINT64_MAX)},
      {"340282366920938463463374607431768211455u128", key<KeyKind::U128>(kU128Max)},
      {"18446744073709551615usize", key<KeyKind::Usize>(UINT64_MAX)},
      {"127i8", key<KeyKind::I8>(127)},
      {"128i8", key<KeyKind::I8>(-128)},
      {"255i8", key<KeyKind::I8>(-1)},
      {"0x80i8", key<KeyKind::I8>(-128)},
      {"40000i16", key<KeyKind::I16>(40000 - 65536)},
      {"2147483648i32", key<KeyKind::I32>(INT32_MIN)},
      {"9223372036854775807i64", key<KeyKind::I64>(INT64_MAX)},
      {"170141183460469231731687303715884105728i128", key<KeyKind::I128>(kI128Min)},
      {"18446744073709551615isize", key<KeyKind::Isize>(-1)},
      // Unary minus: two's-complement negation, as the compiled key computes.
      {"-5i8", key<KeyKind::I8>(-5)},
      {"-0i8", key<KeyKind::I8>(0)},
      {"-128i8", key<KeyKind::I8>(-128)},
      {"-129i8", key<KeyKind::I8>(127)},
      {"-200i8", key<KeyKind::I8>(56)},
      {"- -5i8", key<KeyKind::I8>(5)},
      {"- - -5i8", key<KeyKind::I8>(-5)},
      {"-5i32", key<KeyKind::I32>(-5)},
      {"-9223372036854775808isize", key<KeyKind::Isize>(INT64_MIN)},
      {"-170141183460469231731687303715884105728i128", key<KeyKind::I128>(kI128Min)},
      {"-1i128", key<KeyKind::I128>(Int128{-1})},
      // Invisible groups, as a declarative macro substitutes a fragment.
      {"⟪-5i8⟫", key<KeyKind::I8>(-5)},
      {"-⟪5i8⟫", key<KeyKind::I8>(-5)},
      {"-⟪-5i8⟫", key<KeyKind::I8>(5)},
      {R"(⟪⟪"a"⟫⟫)", text("a")},
      {"⟪[1, 2]⟫", bytes({1, 2})},
      // Attributes are part of the expression, not of its value.
      {R"(#[cfg(all())] "a")", text("a")},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(evaluate(c.source), std::optional<ParsedKey>(c.expected));
  }
}

TEST(FromExpr, OtherFormsHaveNoValue) {
  const std::vector<std::string_view> cases = {
      // Literals that are not keys.
      "5", "5.0", "5f32", "1e3", R"(c"a")", "5U8", "5i7", "5u8_", "r#true",
      // Unary minus on anything but a signed integer.
      "-5u8", "-5", "-'a'", "-true", R"(-"a")", R"(-b"a")", R"(-*b"a")", "- -5u8",
      // Other operators and forms.
      "!true", "!5i8", "-!5i8", "(5u8)", "-(5i8)", R"(&"a")", "NAME", "5u8 as u16", "1u8 + 1u8",
      "f(1u8)", "{ 1u8 }", "(1u8, 2u8)", "1u8..2u8",
      // Arrays stop at the first element that is not a byte-sized literal.
      "[1u16]", "[b'a']", "[-1]", "[(1)]", "[0u8; 4]", "[x, 300]", "[1, x]", "[[1]]", "[true]",
      // `*` only on a byte-string literal, parentheses not looked through.
      R"(*"ab")", "*[1, 2]", R"(*(b"ab"))", R"(**b"ab")"};
  for (const std::string_view source : cases) {
    SCOPED_TRACE(source);
    EXPECT_EQ(evaluate(source), std::nullopt);
  }
}

// Expects the expression of `stream` to stop as a key literal whose digits
// do not parse does, with `message` and no value, and gives back the stop.
std::optional<IntegerKeyFailure> expect_stop(const TokenStream& stream, std::string_view message) {
  std::optional<IntegerKeyFailure> stopped;
  EXPECT_EQ(evaluate(stream, stopped), std::nullopt);
  if (!stopped) {
    ADD_FAILURE() << "expected the invocation to stop";
  } else {
    EXPECT_EQ(unwrap_failure(stopped->reason), message);
  }
  return stopped;
}

TEST(FromExpr, DigitsTooLargeForTheTypeStopAtTheLiteral) {
  struct Case {
    std::string_view source;
    std::string_view literal;
    std::string_view type;
  };
  // Too long to convert to base 10, whatever the base.
  const std::string hex = "0x" + std::string(16385, 'f') + "u8";
  const std::string binary = "0b1" + std::string(70000, '0') + "u128";
  const std::string octal = "[0o1" + std::string(30000, '0') + "]";
  const Case cases[] = {
      {"256i8", "256i8", "i8"},
      {"256u8", "256u8", "u8"},
      {"65536u16", "65536u16", "u16"},
      {"0x1_0000_0000u32", "0x1_0000_0000u32", "u32"},
      {"18446744073709551616usize", "18446744073709551616usize", "usize"},
      {"18446744073709551616i64", "18446744073709551616i64", "i64"},
      {"340282366920938463463374607431768211456u128", "340282366920938463463374607431768211456u128",
       "u128"},
      {"-256i8", "256i8", "i8"},
      {"- -256i8", "256i8", "i8"},
      {"⟪256u8⟫", "256u8", "u8"},
      // Array elements are bytes, with or without their suffix.
      {"[300, x]", "300", "u8"},
      {"[1, 2, 256]", "256", "u8"},
      {"[1u8, 0x100]", "0x100", "u8"},
      // Stops even where the value would be rejected afterwards.
      {"-300u8", "300u8", "u8"},
      {hex, hex, "u8"},
      {binary, binary, "u128"},
      {octal, std::string_view(octal).substr(1, octal.size() - 2), "u8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 40));
    const Lexed lexed = lex_input(c.source);
    const auto stopped = expect_stop(lexed.stream, kTooLarge);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(lexed.stream.text_of(stopped->literal), c.literal);
    EXPECT_EQ(stopped->type, c.type);
    EXPECT_EQ(stopped->reason, messages::kNumberTooLarge);
  }
}

// A literal token that carries its own minus sign, which only another
// macro's output contains: `tokens` builds the stream around it.
TEST(FromExpr, LiteralTokenWithItsOwnSign) {
  struct Case {
    std::string_view name;
    std::function<void(TokenStream&)> tokens;
    bool stops;
  };
  const std::vector<Case> cases = {
      {"-5i32 as one token", [](TokenStream& s) { s.push_literal("-5i32", 1); }, true},
      {"-0u8 as one token", [](TokenStream& s) { s.push_literal("-0u8", 1); }, true},
      {"- applied to -5i8",
       [](TokenStream& s) {
         s.push_punct('-', Spacing::Alone, 1);
         s.push_literal("-5i8", 2);
       },
       true},
      {"[-5] with -5 one token",
       [](TokenStream& s) {
         const std::uint32_t open = s.open_group(Delimiter::Bracket, 1, 1);
         s.push_literal("-5", 2);
         s.close_group(open, 3);
       },
       true},
      // Without a suffix the literal is no key, and nothing is parsed.
      {"-5 as one token", [](TokenStream& s) { s.push_literal("-5", 1); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TokenStream stream;
    c.tokens(stream);
    if (c.stops) {
      (void)expect_stop(stream, kInvalidDigit);
    } else {
      EXPECT_EQ(evaluate(stream), std::nullopt);
    }
  }
}

// A chain of minus signs and invisible groups far deeper than the parser
// lets through is still evaluated without recursing per level.
TEST(FromExpr, DeepChainsOfMinusAndGroups) {
  TokenStream stream;
  stream.push_literal("5i8", 1);
  SyntaxTree tree;
  ExprNode literal;
  literal.kind = ExprKind::Literal;
  tree.nodes.push_back(literal);
  constexpr std::uint32_t kDepth = 200001;
  for (std::uint32_t i = 0; i < kDepth; ++i) {
    ExprNode wrapper;
    wrapper.kind = i % 3 == 0 ? ExprKind::Group : ExprKind::Unary;
    wrapper.op = UnaryOp::Neg;
    wrapper.children_begin = static_cast<std::uint32_t>(tree.children.size());
    wrapper.children_size = 1;
    tree.children.push_back(static_cast<NodeId>(tree.nodes.size() - 1));
    tree.nodes.push_back(wrapper);
  }
  // 200001 wrappers, every third a group: 133334 minus signs, an even count.
  const auto root = static_cast<NodeId>(tree.nodes.size() - 1);
  std::optional<IntegerKeyFailure> stopped;
  EXPECT_EQ(from_expr(stream, tree, root, stopped), std::optional(key<KeyKind::I8>(5)));
  tree.nodes[root].kind = ExprKind::Group;  // one minus sign fewer
  EXPECT_EQ(from_expr(stream, tree, root, stopped), std::optional(key<KeyKind::I8>(-5)));
  EXPECT_FALSE(stopped);
}

}  // namespace
}  // namespace zuk

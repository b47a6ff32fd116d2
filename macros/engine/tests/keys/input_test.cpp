// The input grammar of the four macros: the records a valid input gives, and
// the one error (message and the source it covers) an invalid input gives.
#include "keys/input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "diagnostics/messages.h"
#include "keys/parsed_key.h"
#include "support/colliding_keys.h"
#include "support/key_support.h"

namespace zuk {
namespace {

using test::covered;
using test::lex_input;

enum class Grammar { Map, Set };

std::optional<Error> first_error(Grammar grammar, const TokenStream& stream,
                                 KeyMatch match = KeyMatch::Exact) {
  if (grammar == Grammar::Map) {
    Result<Map> map = test::without_stop(parse_map(stream, match));
    return map ? std::nullopt : std::optional(map.error());
  }
  Result<Set> set = test::without_stop(parse_set(stream, match));
  return set ? std::nullopt : std::optional(set.error());
}

// An entry as written: the source text of its key and of its value
// ("()" for a set's unit value).
struct WrittenEntry {
  std::string key;
  std::string value;
  friend bool operator==(const WrittenEntry&, const WrittenEntry&) = default;
  friend std::ostream& operator<<(std::ostream& out, const WrittenEntry& e) {
    return out << e.key << " => " << e.value;
  }
};

std::vector<WrittenEntry> written(const Lexed& lexed, const std::vector<Entry>& entries) {
  std::vector<WrittenEntry> out;
  for (const Entry& entry : entries) {
    const TokenRange* range = entry.value.tokens();
    out.push_back(
        {covered(lexed, entry.key.expr), range != nullptr ? covered(lexed, *range) : "()"});
  }
  return out;
}

TEST(Input, MapEntriesInSourceOrder) {
  struct Case {
    std::string_view source;
    std::vector<WrittenEntry> expected;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {R"("a" => 1)", {{R"("a")", "1"}}},
      {R"("a" => 1,)", {{R"("a")", "1"}}},
      {R"("b" => f(x, y), "a" => [1, 2], 'c' => S { x: 1 },)",
       {{R"("b")", "f(x, y)"}, {R"("a")", "[1, 2]"}, {"'c'", "S { x: 1 }"}}},
      {"-1i8 => a == b, [1, 2] => |x| x + 1", {{"-1i8", "a == b"}, {"[1, 2]", "|x| x + 1"}}},
      {R"(#[cfg(all())] "a" => #[allow(unused)] 1)",
       {{R"(#[cfg(all())] "a")", "#[allow(unused)] 1"}}},
      {"⟪-5i8⟫ => ⟪x⟫", {{"⟪-5i8⟫", "⟪x⟫"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const Lexed lexed = lex_input(c.source);
    Result<Map> map = test::without_stop(parse_map(lexed.stream));
    ASSERT_TRUE(map.ok()) << map.error().message;
    EXPECT_EQ(written(lexed, map->entries), c.expected);
  }
}

TEST(Input, SetKeysGetTheUnitValue) {
  const Lexed lexed = lex_input(R"("a", b"a", 'a', 1u8, 1u16, 1i8, true, 1i64, 1isize,)");
  Result<Set> set = test::without_stop(parse_set(lexed.stream));
  ASSERT_TRUE(set.ok()) << set.error().message;
  const std::vector<WrittenEntry> expected = {
      {R"("a")", "()"}, {R"(b"a")", "()"}, {"'a'", "()"},  {"1u8", "()"},   {"1u16", "()"},
      {"1i8", "()"},    {"true", "()"},    {"1i64", "()"}, {"1isize", "()"}};
  EXPECT_EQ(written(lexed, set->entries), expected);
  for (const Entry& entry : set->entries) EXPECT_TRUE(entry.value.is_unit());
  EXPECT_EQ(set->entries[1].key.parsed,
            ParsedKey::make<KeyKind::Bytes>(std::vector<std::uint8_t>{0x61}));
  EXPECT_EQ(set->entries[8].key.parsed, ParsedKey::make<KeyKind::Isize>(1));
}

struct ErrorCase {
  Grammar grammar;
  std::string_view source;
  std::string_view message;
  std::string_view covered;  // the source from the start span to the end span
  KeyMatch match = KeyMatch::Exact;
};

void expect_errors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(std::string(c.grammar == Grammar::Map ? "map: " : "set: ") +
                 std::string(c.source));
    const Lexed lexed = lex_input(c.source);
    const std::optional<Error> error = first_error(c.grammar, lexed.stream, c.match);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, c.message);
    EXPECT_EQ(covered(lexed, *error), c.covered);
  }
}

constexpr Grammar kMap = Grammar::Map;
constexpr Grammar kSet = Grammar::Set;
constexpr KeyMatch kUncased = KeyMatch::IgnoreAsciiCase;
namespace m = messages;

TEST(Input, SyntaxErrorsAtTheRightTokens) {
  expect_errors({
      {kMap, ",", m::kExpectedExpression, ","},
      {kSet, ",", m::kExpectedExpression, ","},
      {kSet, R"("a",,)", m::kExpectedExpression, ","},
      {kMap, R"("a" => 1,,)", m::kExpectedExpression, ","},
      {kMap, R"("a" =>)", m::kUnexpectedEndExpectedExpression, "<call site>"},
      {kMap, R"("a" =>, "b" => 2)", m::kExpectedExpression, ","},
      {kMap, R"("a", "b")", m::kExpectedFatArrow, ","},
      {kMap, R"("a")", m::kExpectedFatArrow, "<call site>"},
      {kMap, R"("a" { 1 })", m::kExpectedFatArrow, "{"},
      {kMap, R"("a" => 1 "b" => 2)", m::kExpectedComma, R"("b")"},
      {kMap, R"("a" => 1 ; "b" => 2)", m::kExpectedComma, ";"},
      {kSet, R"("a" => 1)", m::kExpectedComma, "="},
      {kSet, R"("a" "b")", m::kExpectedComma, R"("b")"},
      {kSet, R"("a" [1])", m::kUnsupportedKey, R"("a" [1])"},
      // At a substituted fragment: its tokens.
      {kMap, R"("a" ⟪1 + 2⟫)", m::kExpectedFatArrow, "1 + 2"},
      {kSet, R"("a" ⟪⟪"b"⟫⟫)", m::kExpectedComma, R"("b")"},
      // An empty one has only its own span.
      {kSet, R"("a" ⟪⟫ "b")", m::kExpectedComma, R"("b")"},
  });
}

TEST(Input, UnsupportedKeysSpanTheWholeKey) {
  expect_errors({
      {kMap, "x => 1", m::kUnsupportedKey, "x"},
      {kMap, R"("a" + "b" => 1)", m::kUnsupportedKey, R"("a" + "b")"},
      {kMap, "[1u16] => 1", m::kUnsupportedKey, "[1u16]"},
      {kMap, "(5u8) => 1", m::kUnsupportedKey, "(5u8)"},
      {kMap, "-5u8 => 1", m::kUnsupportedKey, "-5u8"},
      {kMap, "#[cfg(x)] NAME => 1", m::kUnsupportedKey, "#[cfg(x)] NAME"},
      // A substituted key covers the tokens inside its invisible groups,
      // which the user wrote, and not the groups' own spans (the `$k` of a
      // transcriber).
      {kMap, "⟪5u8 as u16⟫ => 1", m::kUnsupportedKey, "5u8 as u16"},
      {kMap, "⟪⟪x⟫ + ⟪y⟫⟫ => 1", m::kUnsupportedKey, "x⟫ + ⟪y"},
      {kMap, "⟪[1u16]⟫ => 1", m::kUnsupportedKey, "[1u16]"},
      {kSet, R"("a", 5)", m::kUnsupportedKey, "5"},
  });
}

TEST(Input, DuplicateKeysReportTheFirstRepeat) {
  expect_errors({
      {kMap, R"("a" => 1, "b" => 2, r"a" => 3)", m::kDuplicateKey, R"(r"a")"},
      {kSet, R"("x", "a", "a1", "\u{61}")", m::kDuplicateKey, R"("\u{61}")"},
      // Only the second of three, and the third of a, b, a, b.
      {kMap, R"("a" => 1, "\x61" => 2, r"a" => 3)", m::kDuplicateKey, R"("\x61")"},
      {kSet, R"("a", 'b', "\x61", 'b')", m::kDuplicateKey, R"("\x61")"},
      {kSet, R"("a", r"a")", m::kDuplicateKey, R"(r"a")"},
      {kSet, R"(b"ab", [97, 98])", m::kDuplicateKey, "[97, 98]"},
      {kSet, R"([97u8, 98], *b"ab")", m::kDuplicateKey, R"(*b"ab")"},
      {kSet, "b'a', 97u8", m::kDuplicateKey, "97u8"},
      {kSet, "0x10u32, 16u32", m::kDuplicateKey, "16u32"},
      {kSet, "255i8, -1i8", m::kDuplicateKey, "-1i8"},
      {kSet, "-128i8, 128i8", m::kDuplicateKey, "128i8"},
      {kSet, "0i8, -0i8", m::kDuplicateKey, "-0i8"},
      {kSet, "5i8, - -5i8", m::kDuplicateKey, "- -5i8"},
      {kSet, "-56i8, 200i8", m::kDuplicateKey, "200i8"},
      {kSet, "true, true", m::kDuplicateKey, "true"},
      // A substituted key is located by the tokens in its invisible group.
      {kMap, R"("a" => 1, ⟪"a"⟫ => 2)", m::kDuplicateKey, R"("a")"},
      {kSet, "255i8, ⟪-⟪1i8⟫⟫", m::kDuplicateKey, "-⟪1i8"},
      {kMap, R"(#[doc = "x"] "a" => 1, #[doc = "y"] "a" => 2)", m::kDuplicateKey,
       R"(#[doc = "y"] "a")"},
  });
}

// rustc's parser refuses a suffix on text; the key is reported with its
// words, at the literal, and never taken for the unsuffixed key.
TEST(Input, SuffixedTextKeys) {
  expect_errors({
      {kSet, R"("a", "a"x)", m::kStringSuffix, R"("a"x)"},
      {kSet, R"(r#"a"#suffix)", m::kStringSuffix, R"(r#"a"#suffix)"},
      {kMap, R"(b"a"x => 1)", m::kByteStringSuffix, R"(b"a"x)"},
      {kMap, R"(br"a"x => 1)", m::kByteStringSuffix, R"(br"a"x)"},
      {kSet, R"(*b"a"x)", m::kByteStringSuffix, R"(b"a"x)"},
      {kSet, R"(c"a"x)", m::kCStringSuffix, R"(c"a"x)"},
      {kSet, "'a'x", m::kCharSuffix, "'a'x"},
      {kSet, "b'a'x", m::kByteSuffix, "b'a'x"},
      {kMap, R"(⟪"a"u8⟫ => 1)", m::kStringSuffix, R"("a"u8)"},
  });
}

// Keys chosen so that the duplicate check's hash sends them all to one
// slot: the check still finds the first repeat in source order (it stops
// probing and sorts instead), and still finds none where there is none.
TEST(Input, DuplicatesAmongCollidingKeys) {
  const std::uint64_t probe = testing::u64_key_with_hash(std::uint64_t{7} << 32U);
  ASSERT_EQ(ParsedKeyHash{}(ParsedKey::make<KeyKind::U64>(probe)) & 0xFFFFFFFFU, 0U)
      << "the crafted keys no longer collide: update support/colliding_keys.h";
  const std::string keys = testing::colliding_u64_keys(2000, ", ");
  std::vector<std::string> entries;
  for (std::size_t at = 0; at < keys.size();) {
    const std::size_t comma = keys.find(", ", at);
    entries.push_back(keys.substr(at, comma - at));
    at = comma + 2;
  }
  const auto set_of = [](const std::vector<std::string>& list) {
    std::string source;
    for (const std::string& entry : list) source += entry + ", ";
    return source;
  };
  {
    const Lexed lexed = lex_input(set_of(entries));
    EXPECT_TRUE(test::without_stop(parse_set(lexed.stream)).ok());
  }
  // Repeats at 1500 (of 1200), 1600 (of 10), 1700 and 1800 (both of 50):
  // the first in source order is the one at 1500. Early repeats are found
  // before the table gives up probing, late ones after.
  for (const std::size_t early : {std::size_t{0}, std::size_t{3}}) {
    std::vector<std::string> list = entries;
    list.insert(list.begin() + 1500, list[1200]);
    list.insert(list.begin() + 1600, list[10]);
    list.insert(list.begin() + 1700, list[50]);
    list.insert(list.begin() + 1800, list[50]);
    std::size_t expected = 1500;
    if (early != 0) {
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(early), list[1]);
      expected = early;
    }
    SCOPED_TRACE(expected);
    const Lexed lexed = lex_input(set_of(list));
    Result<Set> set = test::without_stop(parse_set(lexed.stream));
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error().message, m::kDuplicateKey);
    EXPECT_EQ(set.error().start, lexed.stream.tokens[2 * expected].span());
  }
}

TEST(Input, EqualBytesOfDifferentKindsAreNotDuplicates) {
  const std::vector<std::string_view> sources = {
      R"("a", b"a", 'a', 97u32, 97i32)",
      "1u8, 1u16, 1i8, true, 1i64, 1isize, 1u64, 1usize",
      "0u8, false, [0], [], \"\"",
      "-5i8, - -5i8",
      "-128i8, 127i8",
  };
  for (const std::string_view source : sources) {
    SCOPED_TRACE(source);
    const Lexed lexed = lex_input(source);
    Result<Set> set = test::without_stop(parse_set(lexed.stream));
    EXPECT_TRUE(set.ok()) << set.error().message;
  }
}

// Errors are met in a fixed order: left to right syntax and key errors
// first, duplicates once the list is complete, leftovers last.
TEST(Input, OrderOfErrors) {
  expect_errors({
      {kMap, R"("a" => 1, "a" => 2, ,)", m::kExpectedExpression, ","},
      {kMap, R"("a" => 1, "a" => 2 3)", m::kExpectedComma, "3"},
      {kMap, "x => 1 2", m::kUnsupportedKey, "x"},
      {kSet, "x,,", m::kUnsupportedKey, "x"},
      {kMap, R"("a" => v[1 2], "a" => 3)", m::kDuplicateKey, R"("a")"},
      {kMap, R"("a" => v[1 2], "b" => w(3 4))", m::kExpectedComma, "4"},
      {kMap, R"("a" => v[1 2], "b" => w[3 4])", m::kUnexpectedTokenBracket, "2"},
  });
}

TEST(Input, LeftoverTokensInsideGroups) {
  expect_errors({
      {kMap, R"("a" => v[1 2 3])", m::kUnexpectedTokenBracket, "2"},
      {kMap, R"("a" => v[1 {2}])", m::kUnexpectedTokenBracket, "{2}"},
      {kMap, "⟪1u8 2⟫ => 3", m::kUnexpectedToken, "2"},
      {kMap, R"("a" => v[⟪1⟫ 2])", m::kUnexpectedTokenBracket, "2"},
  });
}

// A key too large for its type ends the invocation there: no error before it
// in the fixed order (a repeated key) and none after it is reported.
TEST(Input, OverflowingKeyStopsTheInvocation) {
  constexpr std::string_view kTooLarge =
      "called `Result::unwrap()` on an `Err` value: Error(\"number too large to fit in target "
      "type\")";
  for (const std::string_view source : {
           R"("a" => 1, "a" => 2, 256u8 => 3)",
           "256u8 => 1, ,",
           "[1, 999] => x y",
           // Only the edition-2015 reading, where `async` is a name, gets
           // as far as the literal.
           R"("a" => async, 256u8 => 2)",
       }) {
    SCOPED_TRACE(source);
    const Lexed lexed = lex_input(source);
    const Read<Map> map = parse_map(lexed.stream);
    const auto* stopped = std::get_if<IntegerKeyFailure>(&map);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(unwrap_failure(stopped->reason), kTooLarge);
  }
  const Lexed set = lex_input(R"("a", "a", 1u8, 300u8)");
  const Read<Set> stopped = parse_set(set.stream);
  ASSERT_TRUE(std::holds_alternative<IntegerKeyFailure>(stopped));
  EXPECT_EQ(set.stream.text_of(std::get<IntegerKeyFailure>(stopped).literal), "300u8");
}

// Many distinct keys with similar bytes, then one repeat: the check must
// find it whatever the seen set's hash does with them.
TEST(Input, DuplicateAmongManyKeys) {
  std::string source;
  for (int i = 0; i < 3000; ++i) source += std::to_string(i) + "u16, ";
  source += "1234u16";
  const Lexed lexed = lex_input(source);
  const std::optional<Error> error = first_error(Grammar::Set, lexed.stream);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message, m::kDuplicateKey);
  EXPECT_EQ(covered(lexed, *error), "1234u16");
  EXPECT_EQ(lexed.source_map.range(error->start).begin, source.size() - 7);
}

// Under `IgnoreAsciiCase` the values are folded, the tokens are not.
TEST(Input, UncasedKeysAreFoldedAndKeepTheirTokens) {
  const Lexed lexed =
      lex_input(R"("Content-Type", r"ÉtÉ-X", b"GIF8\xC9", *b"aB", [0x41, 90u8], ⟪"Q"⟫)");
  Result<Set> set = test::without_stop(parse_set(lexed.stream, kUncased));
  ASSERT_TRUE(set.ok()) << set.error().message;
  const auto bytes = [](std::string_view text) {
    return ParsedKey::make<KeyKind::Bytes>(std::vector<std::uint8_t>(text.begin(), text.end()));
  };
  const std::vector<ParsedKey> expected = {
      ParsedKey::make<KeyKind::String>(std::string("content-type")),
      ParsedKey::make<KeyKind::String>(std::string("ÉtÉ-x")),
      bytes("gif8\xc9"),
      bytes("ab"),
      bytes("az"),
      ParsedKey::make<KeyKind::String>(std::string("q")),
  };
  ASSERT_EQ(set->entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(set->entries[i].key.parsed, expected[i]) << i;
  }
  EXPECT_EQ(written(lexed, set->entries)[0].key, R"("Content-Type")");
  EXPECT_EQ(written(lexed, set->entries)[4].key, "[0x41, 90u8]");
}

TEST(Input, UncasedKeyErrors) {
  expect_errors({
      // Equal after folding: the later key is the duplicate.
      {kMap, R"("content-type" => 1, "Content-Type" => 2)", m::kDuplicateKey, R"("Content-Type")",
       kUncased},
      {kSet, R"("A", "b", "a", "B")", m::kDuplicateKey, R"("a")", kUncased},
      {kSet, R"(b"GIF8", br"gif8")", m::kDuplicateKey, R"(br"gif8")", kUncased},
      {kSet, R"(*b"Ab", [97, 66])", m::kDuplicateKey, "[97, 66]", kUncased},
      {kSet, R"("x", ⟪"X"⟫)", m::kDuplicateKey, R"("X")", kUncased},
      // Other key kinds, at the key, before anything later in the list.
      {kMap, R"("a" => 1, 'A' => 2)", m::kUncasedKeyKind, "'A'", kUncased},
      {kSet, "5u8", m::kUncasedKeyKind, "5u8", kUncased},
      {kSet, "-1i32", m::kUncasedKeyKind, "-1i32", kUncased},
      {kSet, "⟪true⟫", m::kUncasedKeyKind, "true", kUncased},
      {kMap, "'a' => 1 2", m::kUncasedKeyKind, "'a'", kUncased},
      {kSet, R"("a", "A", 1u8)", m::kUncasedKeyKind, "1u8", kUncased},
      // Not a key at all is still that.
      {kSet, "x", m::kUnsupportedKey, "x", kUncased},
  });
}

// Only A-Z and a-z fold: bytes that differ from each other by the case bit
// but are not letters, and letters outside ASCII, stay distinct.
TEST(Input, UncasedFoldingTouchesOnlyAsciiLetters) {
  const std::vector<std::string_view> sources = {
      R"("É", "é")",            // C3 89 and C3 A9
      R"("[", "{", "@", "`")",  // 5B 7B, 40 60
      R"("^", "~", "]", "}")",
      R"(b"\xC9", b"\xE9")",
      R"("a", "a ", "A\0")",
      R"("ǅ", "ǆ", "\u{212A}", "k")",  // the Kelvin sign is not K
  };
  for (const std::string_view source : sources) {
    SCOPED_TRACE(source);
    const Lexed lexed = lex_input(source);
    Result<Set> set = test::without_stop(parse_set(lexed.stream, kUncased));
    EXPECT_TRUE(set.ok()) << set.error().message;
  }
}

}  // namespace
}  // namespace zuk

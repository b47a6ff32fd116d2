// The four pipelines on lexed input: parse, generate, emit, wrap.
#include "pipeline.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "diagnostics/messages.h"
#include "emit/emit.h"
#include "keys/input.h"
#include "keys/keys.h"
#include "lex/lexer.h"
#include "support/key_support.h"
#include "support/lex_helpers.h"
#include "support/output_dump.h"
#include "zuk/shared/hash.h"

namespace zuk {
namespace {

using testing::count_trees;
using testing::dump;
using testing::dump_input;

constexpr MacroKind kAllMacros[] = {MacroKind::Map, MacroKind::Set, MacroKind::OrderedMap,
                                    MacroKind::OrderedSet};

// What the macro hands back: the expression, or the compile-error form of
// the first error. A stop fails the test.
TokenStream expand(MacroKind kind, const TokenStream& input) {
  TokenStream out;
  OutputWriter writer(out);
  const Expansion expansion = run(kind, input, writer);
  if (const auto* error = std::get_if<Error>(&expansion)) return compile_error(*error);
  if (const auto* stopped = std::get_if<Stopped>(&expansion)) ADD_FAILURE() << stopped->message;
  return out;
}

// The first error of `input`, or nothing when it expands. A stop fails the
// test.
std::optional<Error> error_of(MacroKind kind, const TokenStream& input) {
  TokenStream out;
  OutputWriter writer(out);
  const Expansion expansion = run(kind, input, writer);
  EXPECT_FALSE(std::holds_alternative<Stopped>(expansion));
  if (const auto* error = std::get_if<Error>(&expansion)) {
    EXPECT_TRUE(out.tokens.empty()) << "an error wrote tokens";
    return *error;
  }
  return std::nullopt;
}

std::string expand_text(MacroKind kind, std::string_view source) {
  const TokenStream input = testing::lex_ok(source).stream;
  return dump(expand(kind, input), input);
}

TEST(Pipeline, EmptyInputUsesTheFirstCandidate) {
  const struct {
    MacroKind kind;
    const char* expected;
  } cases[] = {
      {MacroKind::Map,
       "zuk :: Map { key : 12913932095322966823u64 , disps : & [ ] , entries : & [ ] , }"},
      {MacroKind::Set,
       "zuk :: Set { map : zuk :: Map { key : 12913932095322966823u64 , disps : & [ ] , "
       "entries : & [ ] , } }"},
      {MacroKind::OrderedMap,
       "zuk :: OrderedMap { key : 12913932095322966823u64 , disps : & [ ] , idxs : & [ ] , "
       "entries : & [ ] , }"},
      {MacroKind::OrderedSet,
       "zuk :: OrderedSet { map : zuk :: OrderedMap { key : 12913932095322966823u64 , "
       "disps : & [ ] , idxs : & [ ] , entries : & [ ] , } }"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(macro_name(c.kind));
    EXPECT_EQ(expand_text(c.kind, ""), c.expected);
  }
}

TEST(Pipeline, ExpandsToTheTableAndTheInputsOwnTokens) {
  const struct {
    MacroKind kind;
    const char* source;
    const char* expected;
  } cases[] = {
      {MacroKind::Map, R"("a" => 1, "b" => 2, "c" => 3)",
       "zuk :: Map { key : 12913932095322966823u64 , disps : & [ ( 0u32 , 0u32 ) ] , "
       "entries : & [ ( «\"b\"» , «2» ) , ( «\"a\"» , «1» ) , ( «\"c\"» , «3» ) ] , }"},
      // A trailing comma changes nothing.
      {MacroKind::Map, R"("a" => 1, "b" => 2, "c" => 3,)",
       "zuk :: Map { key : 12913932095322966823u64 , disps : & [ ( 0u32 , 0u32 ) ] , "
       "entries : & [ ( «\"b\"» , «2» ) , ( «\"a\"» , «1» ) , ( «\"c\"» , «3» ) ] , }"},
      {MacroKind::OrderedMap, R"("a" => 1, "b" => 2, "c" => 3)",
       "zuk :: OrderedMap { key : 12913932095322966823u64 , disps : & [ ( 0u32 , 0u32 ) ] , "
       "idxs : & [ 1usize , 0usize , 2usize ] , "
       "entries : & [ ( «\"a\"» , «1» ) , ( «\"b\"» , «2» ) , ( «\"c\"» , «3» ) ] , }"},
      // Keys and values are never replaced by their values: escapes, signs,
      // attributes and invisible groups come back as written.
      {MacroKind::OrderedMap, R"(#[cfg(all())] "\x61" => vec![1], -⟪5i8⟫ => { 2 })",
       "zuk :: OrderedMap { key : 12913932095322966823u64 , disps : & [ ( 0u32 , 0u32 ) ] , "
       "idxs : & [ 1usize , 0usize ] , "
       "entries : & [ ( «# [ cfg ( all ( ) ) ] \"\\x61\"» , «vec ! [ 1 ]» ) , "
       "( «- ⟪ 5i8 ⟫» , «{ 2 }» ) ] , }"},
      {MacroKind::Set, R"('x')",
       "zuk :: Set { map : zuk :: Map { key : 12913932095322966823u64 , "
       "disps : & [ ( 0u32 , 0u32 ) ] , entries : & [ ( «'x'» , ( ) ) ] , } }"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(expand_text(c.kind, c.source), c.expected);
  }
}

// rustc drops an invisible group's delimiters where a proc macro places it
// into a stream of its own, but keeps the meaning of everything inside the
// trees it handed in. So only what stands at a value's top level is
// rewritten: a group read as an operand becomes parentheses around its
// untouched contents, and a cast whose type ends in a group goes out in
// parentheses before `<` or `<<`; the trees around them stay splices, and
// groups inside any delimited tree are left alone.
TEST(Pipeline, TopLevelGroupsThatWouldReadOtherwiseBecomeParentheses) {
  const struct {
    const char* value;
    const char* expected;
  } cases[] = {
      {"⟪1 + 1⟫ * 2", "(«1 + 1») «* 2»"},
      {"-⟪1 + 1⟫", "«-» («1 + 1»)"},
      {"⟪1 + 1⟫ * ⟪2 - 1⟫ - 1", "(«1 + 1») «*» («2 - 1») «- 1»"},
      {"#[allow(unused)] ⟪1 + 1⟫ .pow(2)", "«# [ allow ( unused ) ]» («1 + 1») «. pow ( 2 )»"},
      {"⟪-3i64⟫.pow(2)", "(«- 3i64») «. pow ( 2 )»"},
      // Inside a tree rustc handed in, nothing is touched.
      {"f(⟪1 + 1⟫ * 2, 3)", "«f ( ⟪ 1 + 1 ⟫ * 2 , 3 )»"},
      {"[⟪1 + 1⟫, id!(⟪1 + 1⟫ * 2)][1]", "«[ ⟪ 1 + 1 ⟫ , id ! ( ⟪ 1 + 1 ⟫ * 2 ) ] [ 1 ]»"},
      {"{ ⟪if true {}⟫ - 1 }", "«{ ⟪ if true { } ⟫ - 1 }»"},
      {"|| -> u8 { ⟪1 + 1⟫ / 2 }", "«|| -> u8 { ⟪ 1 + 1 ⟫ / 2 }»"},
      // A whole value, and the groups it is made of alone, read alike
      // without their delimiters, and so do the groups inside them.
      {"⟪⟪1 + 1⟫⟫", "«⟪ ⟪ 1 + 1 ⟫ ⟫»"},
      {"⟪⟪1 + 1⟫ * 2⟫", "«⟪ ⟪ 1 + 1 ⟫ * 2 ⟫»"},
      {"⟪S⟫ { v: 1 }", "«⟪ S ⟫ { v : 1 }»"},
      {"⟪m⟫!(⟪1 + 1⟫)", "«⟪ m ⟫ ! ( ⟪ 1 + 1 ⟫ )»"},
      {"|x: ⟪u8⟫| x", "«| x : ⟪ u8 ⟫ | x»"},
      // The cast in parentheses, with its operand group written as one too.
      {"⟪1 + 1⟫ as ⟪i64⟫ < 3", "( («1 + 1») «as ⟪ i64 ⟫» ) «< 3»"},
      {"x as ⟪u8⟫ << 1", "( «x as ⟪ u8 ⟫» ) «<< 1»"},
      {"-x as u8 as ⟪u32⟫ < 1", "( «- x as u8 as ⟪ u32 ⟫» ) «< 1»"},
      {"x as ⟪u8⟫ > 1", "«x as ⟪ u8 ⟫ > 1»"},
      // Patterns and types that read otherwise without their group, and
      // ones that read alike.
      {"|⟪(x, _) | (_, x)⟫: (i64, i64)| x", "«|» («( x , _ ) | ( _ , x )») «: ( i64 , i64 ) | x»"},
      {"|&⟪mut x⟫: &i64| x", "«|&» («mut x») «: & i64 | x»"},
      {"if let &⟪0..=5⟫ = &4 { 1 } else { 0 }", "«if let &» («0 ..= 5») «= & 4 { 1 } else { 0 }»"},
      {"if let ⟪1 | 2⟫ | 3 = x { 1 } else { 0 }", "«if let ⟪ 1 | 2 ⟫ | 3 = x { 1 } else { 0 }»"},
      {"|&⟪ref x⟫: &i64| 1", "«|& ⟪ ref x ⟫ : & i64 | 1»"},
      {"&C1 as &⟪dyn Tr + Sync⟫", "«& C1 as &» («dyn Tr + Sync»)"},
      {"|b: &⟪Box<dyn Tr + Sync>⟫| 1", "«| b : & ⟪ Box < dyn Tr + Sync > ⟫ | 1»"},
      {"|f: &⟪fn() -> u8⟫| 1", "«| f : & ⟪ fn ( ) -> u8 ⟫ | 1»"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string text = expand_text(MacroKind::Map, std::string("1u8 => ") + c.value);
    const std::string::size_type entries = text.find("entries");
    ASSERT_NE(entries, std::string::npos);
    EXPECT_EQ(text.substr(entries),
              std::string("entries : & [ ( «1u8» , ") + c.expected + " ) ] , }");
  }
}

TEST(Pipeline, AnErrorIsTheCompileErrorFormAlone) {
  const struct {
    MacroKind kind;
    const char* source;
    std::string_view message;
  } cases[] = {
      {MacroKind::Map, R"("a", "b")", messages::kExpectedFatArrow},
      {MacroKind::OrderedSet, R"("a" => 1)", messages::kExpectedComma},
      {MacroKind::Set, R"("a", 1u8, "a")", messages::kDuplicateKey},
      {MacroKind::OrderedMap, R"(x => 1)", messages::kUnsupportedKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const TokenStream input = testing::lex_ok(c.source).stream;
    const TokenStream out = expand(c.kind, input);
    EXPECT_EQ(dump(out, input), "core :: compile_error ! { " + testing::quoted(c.message) + " }");
    const std::optional<Error> error = error_of(c.kind, input);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, c.message);
  }
}

// A stop is a value, with the input that caused it, and leaves the sink
// untouched.
TEST(Pipeline, StopsNameTheCause) {
  const struct {
    MacroKind kind;
    const char* source;
    std::string message;
    // The keys of each group of the same hash input, or the literal whose
    // digits do not fit its type, written as `dump_input` writes them.
    std::vector<std::vector<std::string>> same_input;
    std::string literal;
    std::string type;
  } cases[] = {
      {MacroKind::Set, R"("a", "z", b"a")", "failed to solve ZUK", {{"\"a\"", "b\"a\""}}, "", ""},
      {MacroKind::OrderedMap,
       R"(true => (), 'a' => (), [97] => (), 1u8 => (), -1i8 => (), "a" => (), 255u8 => ())",
       "failed to solve ZUK",
       {{"true", "1u8"}, {"[ 97 ]", "\"a\""}, {"- 1i8", "255u8"}},
       "",
       ""},
      {MacroKind::Map,
       R"("a" => 1, 256u8 => 2, 300u16 => 3)",
       unwrap_failure(messages::kNumberTooLarge),
       {},
       "256u8",
       "u8"},
      {MacroKind::OrderedSet,
       "[1, 2, 0x100], x",
       unwrap_failure(messages::kNumberTooLarge),
       {},
       "0x100",
       "u8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const TokenStream input = testing::lex_ok(c.source).stream;
    TokenStream out;
    OutputWriter writer(out);
    const Expansion expansion = run(c.kind, input, writer);
    EXPECT_TRUE(out.tokens.empty()) << "a stop wrote tokens";
    const auto* stopped = std::get_if<Stopped>(&expansion);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->message, c.message);
    if (const auto* same = std::get_if<SameHashInput>(&stopped->cause)) {
      std::vector<std::vector<std::string>> keys;
      for (const auto& group : same->groups) {
        auto& texts = keys.emplace_back();
        for (const TokenRange range : group) texts.push_back(dump_input(input, range));
      }
      EXPECT_EQ(keys, c.same_input);
      EXPECT_TRUE(c.literal.empty());
    } else {
      const auto& failure = std::get<IntegerKeyFailure>(stopped->cause);
      EXPECT_EQ(input.text_of(failure.literal), c.literal);
      EXPECT_EQ(failure.type, c.type);
      EXPECT_EQ(failure.reason, messages::kNumberTooLarge);
    }
  }
}

// The items of the bracket group of field `name`, as token ranges
// [begin, end) of `out`. Keys and values are splices, so the only
// identifiers of the output are its own.
std::vector<std::pair<std::uint32_t, std::uint32_t>> field_items(const TokenStream& out,
                                                                 std::string_view name) {
  std::uint32_t open = 0;
  for (std::uint32_t i = 0; i + 3 < out.size(); ++i) {
    if (out.tokens[i].kind() == TokenKind::Ident && out.text_of(out.tokens[i]) == name) {
      open = i + 3;
      break;
    }
  }
  EXPECT_NE(open, 0U) << name;
  EXPECT_EQ(out.tokens[open].delimiter(), Delimiter::Bracket);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> items;
  const std::uint32_t close = out.tokens[open].partner();
  for (std::uint32_t begin = open + 1; begin < close;) {
    std::uint32_t end = begin;
    while (end < close &&
           !(out.tokens[end].kind() == TokenKind::Punct && out.tokens[end].punct() == ',')) {
      end = next_tree(out, end);
    }
    items.emplace_back(begin, end);
    begin = end + 1;
  }
  return items;
}

std::uint64_t number(const TokenStream& out, std::uint32_t index) {
  const std::string_view digits = out.text_of(out.tokens[index]);
  std::uint64_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

struct Table {
  std::uint64_t key = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> disps;
  std::vector<std::uint64_t> idxs;
  std::vector<std::string> entries;
};

Table read_table(const TokenStream& out, const TokenStream& input, bool ordered) {
  Table table;
  for (std::uint32_t i = 0; i + 2 < out.size(); ++i) {
    if (out.tokens[i].kind() == TokenKind::Ident && out.text_of(out.tokens[i]) == "key") {
      table.key = number(out, i + 2);
      break;
    }
  }
  for (const auto& [begin, end] : field_items(out, "disps")) {
    EXPECT_EQ(end - begin, 5U);
    table.disps.emplace_back(number(out, begin + 1), number(out, begin + 3));
  }
  if (ordered) {
    for (const auto& [begin, end] : field_items(out, "idxs")) {
      EXPECT_EQ(end - begin, 1U);
      EXPECT_EQ(out.tokens[begin].form(), LiteralForm::Usize);
      table.idxs.push_back(number(out, begin));
    }
  }
  for (const auto& [begin, end] : field_items(out, "entries")) {
    table.entries.push_back(dump(out, input, begin, end));
  }
  return table;
}

// Keys of every kind and enough of them for several buckets, as map input
// (`key => position,`) or set input (`key,`).
std::string mixed_keys(std::size_t string_keys, bool set = false) {
  std::vector<std::string> keys = {R"("a")",    R"(b"a\0")",
                                   "'c'",       "5u8",
                                   "-7i64",     "true",
                                   "[1, 2u8]",  R"(*b"xy")",
                                   "⟪-1isize⟫", "340282366920938463463374607431768211455u128"};
  for (std::size_t i = 0; i < string_keys; ++i) {
    keys.push_back("\"key" + std::to_string(i) + "\"");
  }
  std::string source;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    source += keys[i] + (set ? "" : " => " + std::to_string(i)) + ",\n";
  }
  return source;
}

// What a lookup does at run time, on the emitted numbers: every key must lead
// to its own entry, in all four forms, and the map and ordered forms of one
// input must agree.
TEST(Pipeline, EmittedTablesLeadEveryKeyToItsEntry) {
  for (const std::size_t extra : {0U, 3U, 40U, 300U}) {
    const std::string source = mixed_keys(extra);
    SCOPED_TRACE("string keys: " + std::to_string(extra));
    const TokenStream input = testing::lex_ok(source).stream;
    const Result<Map> parsed = test::without_stop(parse_map(input));
    ASSERT_TRUE(parsed) << parsed.error().message;
    const std::vector<Entry>& entries = parsed->entries;
    const std::size_t n = entries.size();

    const Table map = read_table(expand(MacroKind::Map, input), input, false);
    const Table ordered = read_table(expand(MacroKind::OrderedMap, input), input, true);
    EXPECT_EQ(map.disps.size(), (n + 4) / 5);
    ASSERT_EQ(map.entries.size(), n);
    ASSERT_EQ(ordered.entries.size(), n);
    ASSERT_EQ(ordered.idxs.size(), n);
    EXPECT_EQ(map.key, ordered.key);
    EXPECT_EQ(map.disps, ordered.disps);

    for (std::size_t p = 0; p < n; ++p) {
      const Entry& entry = entries[p];
      const std::string tuple = "( «" + dump_input(input, entry.key.expr) + "» , «" +
                                dump_input(input, *entry.value.tokens()) + "» )";
      const Hashes h = hash(entry, map.key);
      const auto [d1, d2] = map.disps[h.g % map.disps.size()];
      const std::size_t slot = displace(h.f1, h.f2, d1, d2) % n;
      EXPECT_EQ(map.entries[slot], tuple);
      EXPECT_EQ(ordered.idxs[slot], p);
      EXPECT_EQ(ordered.entries[p], tuple);
    }
  }
}

TEST(Pipeline, SetFormsHoldTheSameTableAsMapForms) {
  const TokenStream map_input = testing::lex_ok(R"("a" => (), 2u16 => (), 'z' => (), "key" => (),
                                        3u16 => (), "q" => (), [7] => ())")
                                    .stream;
  const TokenStream set_input = testing::lex_ok(R"("a", 2u16, 'z', "key", 3u16, "q", [7])").stream;
  const Table map = read_table(expand(MacroKind::Map, map_input), map_input, false);
  const Table set = read_table(expand(MacroKind::Set, set_input), set_input, false);
  const Table ordered = read_table(expand(MacroKind::OrderedMap, map_input), map_input, true);
  const Table ordered_set = read_table(expand(MacroKind::OrderedSet, set_input), set_input, true);
  // The map's values are spliced `()`, the set's are made at the call site.
  const auto as_set = [](std::vector<std::string> entries) {
    for (std::string& entry : entries) {
      entry.replace(entry.find("«( )»"), std::string_view("«( )»").size(), "( )");
    }
    return entries;
  };
  EXPECT_EQ(set.key, map.key);
  EXPECT_EQ(set.disps, map.disps);
  EXPECT_EQ(set.entries, as_set(map.entries));
  EXPECT_EQ(ordered_set.key, map.key);
  EXPECT_EQ(ordered_set.idxs, ordered.idxs);
  EXPECT_EQ(ordered_set.entries, as_set(ordered.entries));
}

TEST(Pipeline, OutputShapeIsFixed) {
  for (const std::size_t n : {0U, 10U, 35U}) {
    for (const MacroKind kind : kAllMacros) {
      SCOPED_TRACE(macro_name(kind));
      const bool set = kind == MacroKind::Set || kind == MacroKind::OrderedSet;
      const TokenStream input = testing::lex_ok(n == 0 ? "" : mixed_keys(n - 10, set)).stream;
      const TokenStream out = expand(kind, input);
      ASSERT_EQ(count_trees(out, 0, out.size()), 5U);
      const std::uint32_t body_trees = set ? 7 : kind == MacroKind::Map ? 14 : 19;
      EXPECT_EQ(count_trees(out, 5, out.tokens[4].partner()), body_trees);
    }
  }
}

TEST(Pipeline, MacroNames) {
  for (const MacroKind kind : kAllMacros) {
    EXPECT_EQ(macro_from_name(macro_name(kind)), kind);
  }
  EXPECT_EQ(macro_name(MacroKind::OrderedSet), "zuk_ordered_set");
  EXPECT_EQ(macro_name(MacroKind::UncasedOrderedMap), "zuk_uncased_ordered_map");
  EXPECT_EQ(macro_from_name("zuk_Map"), std::nullopt);
}

constexpr MacroKind kUncasedMacros[] = {MacroKind::UncasedMap, MacroKind::UncasedSet,
                                        MacroKind::UncasedOrderedMap, MacroKind::UncasedOrderedSet};

TEST(Pipeline, UncasedFormsNameTheirOwnTypes) {
  const struct {
    MacroKind kind;
    const char* expected;
  } cases[] = {
      {MacroKind::UncasedMap,
       "zuk :: UncasedMap { key : 12913932095322966823u64 , disps : & [ ] , entries : & [ ] , }"},
      {MacroKind::UncasedSet,
       "zuk :: UncasedSet { map : zuk :: UncasedMap { key : 12913932095322966823u64 , "
       "disps : & [ ] , entries : & [ ] , } }"},
      {MacroKind::UncasedOrderedMap,
       "zuk :: UncasedOrderedMap { key : 12913932095322966823u64 , disps : & [ ] , "
       "idxs : & [ ] , entries : & [ ] , }"},
      {MacroKind::UncasedOrderedSet,
       "zuk :: UncasedOrderedSet { map : zuk :: UncasedOrderedMap { "
       "key : 12913932095322966823u64 , disps : & [ ] , idxs : & [ ] , entries : & [ ] , } }"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(macro_name(c.kind));
    EXPECT_EQ(expand_text(c.kind, ""), c.expected);
  }
}

std::string ascii_lowercase(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return text;
}

// An uncased table is the table of its lowercased keys, the same hash key,
// pairs and slots, holding the keys as written.
TEST(Pipeline, UncasedTablesAreTheTablesOfTheFoldedKeys) {
  std::string source = R"("Content-Type" => 0, "ACCEPT" => 1, b"X-Zuk" => 2, r"ÉtÉ" => 3,)";
  for (int i = 0; i < 40; ++i) {
    source += "\"Key" + std::to_string(i) + (i % 2 == 0 ? "-A" : "-b") + "\" => " +
              std::to_string(i + 4) + ",";
  }
  const TokenStream written = testing::lex_ok(source).stream;
  const TokenStream folded = testing::lex_ok(ascii_lowercase(source)).stream;
  const std::pair<MacroKind, MacroKind> pairs[] = {
      {MacroKind::UncasedMap, MacroKind::Map},
      {MacroKind::UncasedOrderedMap, MacroKind::OrderedMap},
  };
  for (const auto& [uncased_kind, exact_kind] : pairs) {
    SCOPED_TRACE(macro_name(uncased_kind));
    const bool ordered = uncased_kind == MacroKind::UncasedOrderedMap;
    const Table uncased = read_table(expand(uncased_kind, written), written, ordered);
    const Table exact = read_table(expand(exact_kind, folded), folded, ordered);
    EXPECT_EQ(uncased.key, exact.key);
    EXPECT_EQ(uncased.disps, exact.disps);
    EXPECT_EQ(uncased.idxs, exact.idxs);
    ASSERT_EQ(uncased.entries.size(), exact.entries.size());
    for (std::size_t i = 0; i < exact.entries.size(); ++i) {
      EXPECT_EQ(ascii_lowercase(uncased.entries[i]), exact.entries[i]);
    }
    const std::string all = ::testing::PrintToString(uncased.entries);
    EXPECT_NE(all.find(R"(«"Content-Type"»)"), std::string::npos) << all;
    EXPECT_NE(all.find(R"(«b"X-Zuk"»)"), std::string::npos) << all;
  }
}

TEST(Pipeline, UncasedErrorsAreCompileErrors) {
  const struct {
    MacroKind kind;
    const char* source;
    std::string_view message;
  } cases[] = {
      {MacroKind::UncasedMap, R"("a" => 1, "A" => 2)", messages::kDuplicateKey},
      {MacroKind::UncasedSet, R"("a", 'b')", messages::kUncasedKeyKind},
      {MacroKind::UncasedOrderedMap, R"(1u8 => 1)", messages::kUncasedKeyKind},
      {MacroKind::UncasedOrderedSet, R"(b"Ab", b"aB")", messages::kDuplicateKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const TokenStream input = testing::lex_ok(c.source).stream;
    const std::optional<Error> error = error_of(c.kind, input);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, c.message);
  }
  // The same keys are fine where case counts.
  EXPECT_FALSE(error_of(MacroKind::Map, testing::lex_ok(R"("a" => 1, "A" => 2)").stream));
}

TEST(Pipeline, UncasedNamesReadBack) {
  for (const MacroKind kind : kUncasedMacros) {
    EXPECT_EQ(macro_from_name(macro_name(kind)), kind);
  }
}

}  // namespace
}  // namespace zuk

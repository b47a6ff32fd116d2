// The four expression forms and the compile-error form, token for token.
#include "emit/emit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/output_dump.h"
#include "zuk/shared/stop.h"

namespace zuk {
namespace {

using testing::count_trees;
using testing::created_spans;
using testing::dump;

// The same number as kFirstCandidate in generator_test.cpp, which gives it in hex. The expected
// dumps below spell out its decimal digits again, so a new value must be changed there too.
constexpr std::uint64_t kFirstCandidate = 12913932095322966823ULL;

// The expression of `form` over `entries` and `state`, stored.
TokenStream table(TableForm form, std::span<const Entry> entries, const HashState& state) {
  TokenStream out;
  OutputWriter writer(out);
  write_table(writer, form, entry_tokens(entries), state, KeyMatch::Exact);
  return out;
}

// An input stream built by hand, one entry at a time, with a distinct span
// per input token so a splice can never pass for a created token.
struct Input {
  // Entries name their tokens by index into this stream, so a copied Input, as each FormCase
  // holds, still fits its own entries.
  TokenStream stream;
  std::vector<Entry> entries;
  SpanId next_span = 100;

  // Appends the tokens `pieces` describes and returns their range. A piece is
  // a literal or identifier text, `-`, or `(`...`)` / `⟪`...`⟫` around more
  // pieces.
  TokenRange push(const std::vector<std::string>& pieces) {
    // Taken before anything is pushed, so it is the index of the first new token. Keys and values
    // share one stream, and a second entry starts well past 0.
    const std::uint32_t first = stream.size();
    // Indexes of the groups still open, innermost last. The pieces must balance: a closing piece
    // with nothing open would read back() of an empty vector.
    std::vector<std::uint32_t> open;
    for (const std::string& piece : pieces) {
      if (piece == "(" || piece == "⟪") {
        const Delimiter delimiter = piece == "(" ? Delimiter::Parenthesis : Delimiter::None;
        // Opening uses up two spans and closing a third, so the counter moves by two here and by
        // one at the close.
        open.push_back(stream.open_group(delimiter, next_span, next_span + 1));
        next_span += 2;
      } else if (piece == ")" || piece == "⟫") {
        stream.close_group(open.back(), next_span++);
        open.pop_back();
      } else if (piece == "-" || piece == ",") {
        stream.push_punct(piece[0], Spacing::Alone, next_span++);
      } else if (piece[0] >= 'a' && piece[0] <= 'z') {
        // Only a lowercase ASCII first letter makes an identifier; a piece starting with an
        // uppercase letter or an underscore would be pushed as a literal.
        stream.push_ident(piece, next_span++);
      } else {
        stream.push_literal(piece, next_span++);
      }
    }
    // The last index is inclusive: `-`, `5i8` on an empty stream gives {0, 1}. For this reason
    // `pieces` must not be empty, or the end would fall before the start.
    return TokenRange{first, stream.size() - 1};
  }

  // Appends `key => value,` to the stream and the entry list. The key's value
  // is its position: emission never looks at it.
  void add(const std::vector<std::string>& key, const std::vector<std::string>& value) {
    Entry entry;
    // Read before the entry is appended, so the first key gets 0, the next 1, and no two keys of
    // one Input are equal.
    entry.key.parsed = ParsedKey::make<KeyKind::Usize>(std::uint64_t{entries.size()});
    entry.key.expr = push(key);
    // Joint spacing makes `=` and `>` read as one `=>`. The separators are pushed between the two
    // ranges, so neither the key nor the value takes them in.
    stream.push_punct('=', Spacing::Joint, next_span++);
    stream.push_punct('>', Spacing::Alone, next_span++);
    entry.value = push(value);
    stream.push_punct(',', Spacing::Alone, next_span++);
    entries.push_back(entry);
  }

  // Appends `key,` with the set's unit value.
  void add_key(const std::vector<std::string>& key) {
    Entry entry;
    entry.key.parsed = ParsedKey::make<KeyKind::Usize>(std::uint64_t{entries.size()});
    entry.key.expr = push(key);
    // No tokens are pushed for the value. Emission has to create the `( )` itself, which is why
    // the expected set dumps show it without the « » around spliced tokens.
    entry.value = UnitExpr{};
    stream.push_punct(',', Spacing::Alone, next_span++);
    entries.push_back(entry);
  }
};

Input abc() {
  Input input;
  input.add({"\"a\""}, {"1"});
  input.add({"\"b\""}, {"2"});
  input.add({"\"c\""}, {"3"});
  return input;
}

// The table the generator finds for "a", "b", "c".
HashState abc_state() {
  // The slot map reads slot to entry: slot 0 holds entry 1, "b", slot 1 holds entry 0, "a", and
  // slot 2 holds entry 2, "c". KnownTables in generator_test.cpp expects this same table.
  return HashState{kFirstCandidate, {{0, 0}}, {1, 0, 2}};
}

// Expressions of more than one token: a negative number is two, the tuple is five, and the group
// without visible delimiters must keep its boundary when spliced.
Input odd_tokens() {
  Input input;
  input.add({"-", "5i8"}, {"(", "1", ",", "2", ")"});
  input.add({"⟪", "7u8", "⟫"}, {"x"});
  return input;
}

// Made by hand, not by the search, which would give two keys a single displacement pair. The
// largest 64-bit and 32-bit values show that numbers are written unsigned and in full.
HashState odd_state() {
  return HashState{std::numeric_limits<std::uint64_t>::max(),
                   {{std::numeric_limits<std::uint32_t>::max(), 0}, {7, 123}},
                   {1, 0}};
}

struct FormCase {
  const char* name;
  Input input;
  HashState state;
  std::string map;
  std::string ordered_map;
};

TEST(Emit, MapAndOrderedMapTokenForToken) {
  // With the slot map {1, 0, 2}, Map lays its entries out by slot, as b, a, c. OrderedMap keeps
  // them in source order and writes the slot map as `idxs` instead, so a lookup goes through one
  // more index.
  const FormCase cases[] = {
      {"empty", Input{}, HashState{kFirstCandidate, {}, {}},
       "zuk :: Map { key : 12913932095322966823u64 , disps : & [ ] , entries : & [ ] , }",
       "zuk :: OrderedMap { key : 12913932095322966823u64 , disps : & [ ] , idxs : & [ ] , "
       "entries : & [ ] , }"},
      {"three keys, slot order differs from source order", abc(), abc_state(),
       "zuk :: Map { key : 12913932095322966823u64 , disps : & [ ( 0u32 , 0u32 ) ] , "
       "entries : & [ ( «\"b\"» , «2» ) , ( «\"a\"» , «1» ) , ( «\"c\"» , «3» ) ] , }",
       "zuk :: OrderedMap { key : 12913932095322966823u64 , disps : & [ ( 0u32 , 0u32 ) ] , "
       "idxs : & [ 1usize , 0usize , 2usize ] , "
       "entries : & [ ( «\"a\"» , «1» ) , ( «\"b\"» , «2» ) , ( «\"c\"» , «3» ) ] , }"},
      {"multi-token keys and values, extreme numbers", odd_tokens(), odd_state(),
       "zuk :: Map { key : 18446744073709551615u64 , "
       "disps : & [ ( 4294967295u32 , 0u32 ) , ( 7u32 , 123u32 ) ] , "
       "entries : & [ ( «⟪ 7u8 ⟫» , «x» ) , ( «- 5i8» , «( 1 , 2 )» ) ] , }",
       "zuk :: OrderedMap { key : 18446744073709551615u64 , "
       "disps : & [ ( 4294967295u32 , 0u32 ) , ( 7u32 , 123u32 ) ] , "
       "idxs : & [ 1usize , 0usize ] , "
       "entries : & [ ( «- 5i8» , «( 1 , 2 )» ) , ( «⟪ 7u8 ⟫» , «x» ) ] , }"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dump(table(TableForm::Map, c.input.entries, c.state), c.input.stream), c.map);
    EXPECT_EQ(dump(table(TableForm::OrderedMap, c.input.entries, c.state), c.input.stream),
              c.ordered_map);
  }
}

TEST(Emit, SetsWrapTheMapFormsAndGiveUnitValues) {
  Input input;
  input.add_key({"\"a\""});
  input.add_key({"\"b\""});
  // Swaps the two keys, so the Set dump must start with "b" while the OrderedSet dump starts with
  // "a" and carries the swap in `idxs`.
  const HashState state{kFirstCandidate, {{0, 0}}, {1, 0}};
  EXPECT_EQ(dump(table(TableForm::Set, input.entries, state), input.stream),
            "zuk :: Set { map : zuk :: Map { key : 12913932095322966823u64 , "
            "disps : & [ ( 0u32 , 0u32 ) ] , entries : & [ ( «\"b\"» , ( ) ) , ( «\"a\"» , ( ) ) ] "
            ", } }");
  EXPECT_EQ(dump(table(TableForm::OrderedSet, input.entries, state), input.stream),
            "zuk :: OrderedSet { map : zuk :: OrderedMap { key : 12913932095322966823u64 , "
            "disps : & [ ( 0u32 , 0u32 ) ] , idxs : & [ 1usize , 0usize ] , "
            "entries : & [ ( «\"a\"» , ( ) ) , ( «\"b\"» , ( ) ) ] , } }");
}

// Group links must pair up, also after `append` shifted them.
void expect_linked_groups(const TokenStream& output) {
  for (std::uint32_t i = 0; i < output.size(); ++i) {
    const Token& token = output.tokens[i];
    if (token.kind() == TokenKind::Open) {
      // A fatal check, because the next line uses the partner as an index. It leaves only this
      // helper, not the test that called it.
      ASSERT_LT(token.partner(), output.size());
      const Token& close = output.tokens[token.partner()];
      EXPECT_EQ(close.kind(), TokenKind::Close);
      EXPECT_EQ(close.partner(), i);
      EXPECT_EQ(close.delimiter(), token.delimiter());
      // No list or tuple ends in a comma; only the brace bodies do.
      if (token.delimiter() != Delimiter::Brace && token.partner() > i + 1) {
        // The condition above leaves out empty groups, where the token before the close would be
        // the opening one.
        const Token& last = output.tokens[token.partner() - 1];
        EXPECT_FALSE(last.kind() == TokenKind::Punct && last.punct() == ',') << "group at " << i;
      }
    }
  }
}

TEST(Emit, ShapeHoldsForEverySize) {
  // 5 and 6 lie on either side of the step from one displacement pair to two: (n + 4) / 5 gives 0,
  // 1, 1, 2 and 3 for these sizes.
  for (const std::size_t n : {0U, 1U, 5U, 6U, 11U}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    Input map_input;
    Input set_input;
    HashState state{kFirstCandidate,
                    std::vector<std::pair<std::uint32_t, std::uint32_t>>((n + 4) / 5, {3, 9}),
                    {}};
    for (std::size_t i = 0; i < n; ++i) {
      map_input.add({std::to_string(i) + "u32"}, {"(", "v", ")"});
      set_input.add_key({std::to_string(i) + "u32"});
      // Reverses the entries, for n = 5 as 4, 3, 2, 1, 0. That is a permutation for every n, which
      // emission insists on.
      state.map.push_back(n - 1 - i);
    }
    const TokenStream map = table(TableForm::Map, map_input.entries, state);
    const TokenStream ordered = table(TableForm::OrderedMap, map_input.entries, state);
    const TokenStream set = table(TableForm::Set, set_input.entries, state);
    const TokenStream ordered_set = table(TableForm::OrderedSet, set_input.entries, state);

    struct Shape {
      const TokenStream& output;
      // Trees directly inside the outer braces, a whole group counting as one, so the number does
      // not depend on n. Map has 4 for `key : N ,` and 5 each for `disps` and `entries`, 14 in
      // all; `idxs` adds 5 more, and a set has only the 7 of `map : zuk :: Map {...}`.
      std::uint32_t body_trees;
    };
    for (const auto& [output, body_trees] :
         {Shape{map, 14}, Shape{ordered, 19}, Shape{set, 7}, Shape{ordered_set, 7}}) {
      EXPECT_EQ(count_trees(output, 0, output.size()), 5U);
      // The path `zuk :: Map` takes tokens 0 to 3, each colon being a token of its own, so the
      // body opens at 4 and its contents start at 5.
      const Token& body = output.tokens[4];
      ASSERT_EQ(body.kind(), TokenKind::Open);
      EXPECT_EQ(body.delimiter(), Delimiter::Brace);
      EXPECT_EQ(count_trees(output, 5, body.partner()), body_trees);
      EXPECT_EQ(created_spans(output), std::set<SpanId>{kCallSite});
      expect_linked_groups(output);
      for (const Token& token : output.tokens) {
        // Numbers are made by the host as suffixed integers, never re-lexed.
        EXPECT_FALSE(token.kind() == TokenKind::Literal && token.form() == LiteralForm::Source);
        EXPECT_FALSE(token.kind() == TokenKind::Ident && token.raw());
        if (token.kind() == TokenKind::Punct && token.spacing() == Spacing::Joint) {
          // `::` is the only operator of two characters in the output, so only its first colon may
          // be joined to what follows.
          EXPECT_EQ(token.punct(), ':');
        }
      }
    }
  }
}

TEST(Emit, SlotMapThatIsNotAPermutationStops) {
  // Each map is wrong for the three entries of abc(), whose valid positions are 0 to 2. {0, 0, 2}
  // has the right length and range but loses entry 1, so checking those two alone would not catch
  // it.
  const struct {
    const char* name;
    std::vector<std::size_t> map;
  } cases[] = {
      {"position past the end", {0, 3, 2}},
      {"position twice", {0, 0, 2}},
      {"too few slots", {0, 1}},
      {"too many slots", {0, 1, 2, 3}},
  };
  const Input input = abc();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HashState state{kFirstCandidate, {{0, 0}}, c.map};
    for (const TableForm form : {TableForm::Map, TableForm::OrderedMap}) {
      try {
        (void)table(form, input.entries, state);
        // Reached only when table() returns normally. An exception of another type passes the
        // handler below and fails the test through the framework.
        ADD_FAILURE() << "no stop";
      } catch (const Stop& stopped) {
        EXPECT_TRUE(stopped.message().starts_with("internal error: ")) << stopped.message();
      }
    }
  }
}

TEST(Emit, CompileErrorForm) {
  // The first span, 3, goes to the five tokens up to `!`, and the last, 7, to the braces and the
  // message.
  const TokenStream out = compile_error(Error{"duplicate key", 3, 7});
  EXPECT_EQ(dump(out, TokenStream{}), "core :: compile_error ! { \"duplicate key\" }");
  ASSERT_EQ(count_trees(out, 0, out.size()), 6U);
  for (std::uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(out.tokens[i].span(), 3U) << i;
  }
  const Token& open = out.tokens[5];
  const Token& message = out.tokens[6];
  const Token& close = out.tokens[7];
  EXPECT_EQ(open.span(), 7U);
  EXPECT_EQ(close.span(), 7U);
  EXPECT_EQ(message.span(), 7U);
  EXPECT_EQ(message.form(), LiteralForm::String);
  // The token stores the message without quotes or escapes; the quotes in the dump above are added
  // when it is printed.
  EXPECT_EQ(out.text_of(message), "duplicate key");
}

TEST(Emit, StringLiteralsAreEscaped) {
  // A single quote and non-ASCII text stay as they are. The control characters need the explicit
  // length 6, since the string holds a zero byte that would otherwise end it early.
  const struct {
    std::string value;
    std::string quoted;
  } cases[] = {
      {"plain `=>`", "\"plain `=>`\""},
      {"\"q\" \\ '", "\"\\\"q\\\" \\\\ '\""},
      {std::string("\n\r\t\0\x1f\x7f", 6), "\"\\n\\r\\t\\0\\u{1f}\\u{7f}\""},
      {"ünïcode ✓", "\"ünïcode ✓\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing::quoted(c.value), c.quoted);
  }
}

}  // namespace
}  // namespace zuk

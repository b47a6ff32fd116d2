// Spans: byte ranges, line:column, covered text; and the shape of big or
// deep streams.
#include "lex/source_map.h"

#include <gtest/gtest.h>

#include <string>

#include "support/lex_helpers.h"

namespace zuk {
namespace {

using testing::lex_ok;
using testing::span_text;

// The 13 bytes are `a` 0, `b` 1, newline 2, `é` 3 to 4, `😀` 5 to 8, `x` 9, newlines 10 and 11, and
// `z` 12. A newline still belongs to the line it ends, so offset 2 is 1:3. Offset 13 is the end of
// the source, and 99, past it, gives the same 4:2.
TEST(SourceMap, LinesAndCharacterColumns) {
  // Columns count characters, so `é` (two bytes) and `😀` (four) are one each.
  const SourceMap map(std::string("ab\né😀x\n\nz"));
  struct Case {
    std::uint32_t offset;
    LineColumn at;
  };
  for (const Case& c :
       {Case{0, {1, 1}}, Case{2, {1, 3}}, Case{3, {2, 1}}, Case{5, {2, 2}}, Case{9, {2, 3}},
        Case{10, {2, 4}}, Case{11, {3, 1}}, Case{12, {4, 1}}, Case{13, {4, 2}}, Case{99, {4, 2}},
        // Inside a multi-byte character: that character.
        Case{4, {2, 1}}, Case{7, {2, 2}}}) {
    EXPECT_EQ(map.locate(c.offset), c.at) << "offset " << c.offset;
  }
}

// An id that `add` has not handed out, such as `two + 1`, falls back to the whole source, just as
// the call site does.
TEST(SourceMap, CallSiteAndUnknownIdsCoverEverything) {
  SourceMap map(std::string("one two"));
  const SpanId two = map.add(ByteRange{4, 7});
  EXPECT_EQ(map.text(two), "two");
  EXPECT_EQ(map.text(kCallSite), "one two");
  EXPECT_EQ(map.text(two + 1), "one two");
  // The end is exclusive: seven characters end at column 8.
  EXPECT_EQ(map.end(kCallSite), (LineColumn{1, 8}));
  EXPECT_EQ(SourceMap().text(kCallSite), "");
}

TEST(SourceMap, EveryTokenHasItsOwnSpan) {
  const Lexed lexed = lex_ok("m! {\n  'a' => ⟪x⟫, // c\n  \"é\" => 'b,\n}");
  const TokenStream& s = lexed.stream;
  // m ! { Lit = > ⟪ x ⟫ , Lit = > ' b , }
  ASSERT_EQ(s.size(), 17U);
  EXPECT_EQ(span_text(lexed, s.tokens[3].span()), "'a'");
  EXPECT_EQ(lexed.source_map.start(s.tokens[3].span()), (LineColumn{2, 3}));
  EXPECT_EQ(span_text(lexed, s.tokens[4].span()), "=");
  EXPECT_EQ(span_text(lexed, s.tokens[6].span()), "⟪");
  // A delimiter token has two spans: its own character, and the whole group with both delimiters.
  EXPECT_EQ(span_text(lexed, s.tokens[6].whole_span()), "⟪x⟫");
  EXPECT_EQ(span_text(lexed, s.tokens[8].span()), "⟫");
  EXPECT_EQ(span_text(lexed, s.tokens[10].span()), "\"é\"");
  // Columns 3 to 5 hold the quote, `é` and quote, so the exclusive end is 6 although `é` takes two
  // bytes.
  EXPECT_EQ(lexed.source_map.end(s.tokens[10].span()), (LineColumn{3, 6}));
  // A lifetime's quote and name both carry the whole lifetime.
  EXPECT_EQ(span_text(lexed, s.tokens[13].span()), "'b");
  EXPECT_EQ(span_text(lexed, s.tokens[14].span()), "'b");
  // Token 2 is the `{` at byte 3, and its `}` is the last byte, so the tree covers the source from
  // byte 3 on.
  EXPECT_EQ(span_text(lexed, tree_span(s, 2)),
            std::string_view(lexed.source_map.source()).substr(3));
  EXPECT_EQ(lexed.source_map.start(s.tokens[16].span()), (LineColumn{4, 1}));
}

TEST(SourceMap, ErrorsLocateInTheSource) {
  const Lexed lexed = lex("a\n  b \"\\q\"");
  ASSERT_TRUE(lexed.error);
  // The span starts at the backslash of the bad escape, column 6, not at the opening quote in
  // column 5.
  EXPECT_EQ(lexed.source_map.start(lexed.error->start), (LineColumn{2, 6}));
  EXPECT_EQ(lexed.error->start, lexed.error->end);
}

// Nesting is an explicit stack: deep input neither recurses nor crashes.
TEST(Streams, HundredThousandNestedGroups) {
  constexpr std::uint32_t kDepth = 100000;
  const std::string source = std::string(kDepth, '[') + "x" + std::string(kDepth, ']');
  const Lexed lexed = lex_ok(source);
  const TokenStream& s = lexed.stream;
  ASSERT_EQ(s.size(), 2 * kDepth + 1);
  // Openers take 0 to kDepth - 1, `x` takes kDepth and closers follow, so partners add up to 2 *
  // kDepth: 0 pairs with 200000, 99999 with 100001. ASSERT stops at the first mismatch instead of
  // reporting thousands.
  for (std::uint32_t i = 0; i < kDepth; ++i) {
    ASSERT_EQ(s.tokens[i].partner(), 2 * kDepth - i);
    ASSERT_EQ(s.tokens[2 * kDepth - i].partner(), i);
  }
  EXPECT_EQ(span_text(lexed, s.tokens[kDepth - 1].whole_span()), "[x]");

  // With nothing closed, the error names the innermost opener, which is the last byte.
  const Lexed open = lex(std::string(kDepth, '('));
  ASSERT_TRUE(open.error);
  EXPECT_EQ(open.source_map.range(open.error->start), (ByteRange{kDepth - 1, kDepth}));
}

TEST(Streams, GroupsLinkTheirPartners) {
  const Lexed lexed = lex_ok("a (b [c] {}) ⟪d⟫");
  const TokenStream& s = lexed.stream;
  for (std::uint32_t i = 0; i < s.size(); ++i) {
    const Token& t = s.tokens[i];
    // This filter must come before `partner()`, which is a fault on a token that is no delimiter.
    if (t.kind() != TokenKind::Open) continue;
    const Token& close = s.tokens[t.partner()];
    EXPECT_EQ(close.kind(), TokenKind::Close);
    EXPECT_EQ(close.partner(), i);
    EXPECT_EQ(close.delimiter(), t.delimiter());
    EXPECT_EQ(close.whole_span(), t.whole_span());
  }
  EXPECT_EQ(next_tree(s, 1), 9U);  // past `(b [c] {})`
}

}  // namespace
}  // namespace zuk

// The token record: what each builder stores, and that a field is read only
// of a kind that has it.
#include "tokens/token.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "zuk/shared/stop.h"

namespace zuk {
namespace {

// One token of every kind: `r#a`, a joint `+`, a string literal the engine
// made, `{` `}` with their own and whole spans, a splice and a
// parenthesized splice.
TokenStream every_kind() {
  // The push order is relied on by both tests below: indices 0 to 6 must equal the numeric values
  // of the kinds, because the fault message prints the kind as a number.
  TokenStream stream;
  stream.push_ident("a", 1, true);
  stream.push_punct('+', Spacing::Joint, 2);
  stream.push_literal("x", 3, LiteralForm::String);
  // `open_group` returns the opener's index, here 3. `close_group` takes just that index and a
  // span, so the closer gets its delimiter and whole span (5) from the opener, and the two become
  // partners.
  const std::uint32_t open = stream.open_group(Delimiter::Brace, 4, 5);
  stream.close_group(open, 6);
  stream.push_splice({0, 2});
  stream.push_parenthesized({3, 4});
  return stream;
}

TEST(Token, BuildersStoreEachKindsFields) {
  const TokenStream stream = every_kind();
  const std::vector<Token>& t = stream.tokens;
  ASSERT_EQ(t.size(), 7U);
  const TokenKind kinds[] = {TokenKind::Ident,        TokenKind::Punct, TokenKind::Literal,
                             TokenKind::Open,         TokenKind::Close, TokenKind::Splice,
                             TokenKind::Parenthesized};
  // Splices are pushed without a span, so they report the call site. The group's whole span, 5, is
  // no token's own span.
  const SpanId spans[] = {1, 2, 3, 4, 6, kCallSite, kCallSite};
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].kind(), kinds[i]) << i;
    EXPECT_EQ(t[i].span(), spans[i]) << i;
    EXPECT_EQ(t[i].is_delimiter(), i == 3 || i == 4) << i;
    EXPECT_EQ(t[i].is_splice(), i >= 5) << i;
  }
  EXPECT_TRUE(t[0].raw());
  EXPECT_EQ(stream.text_of(t[0]), "a");
  EXPECT_EQ(t[1].punct(), '+');
  EXPECT_EQ(t[1].spacing(), Spacing::Joint);
  EXPECT_EQ(t[2].form(), LiteralForm::String);
  EXPECT_EQ(stream.text_of(2), "x");
  // The texts of a stream share one buffer: `a` took offset 0 and the `+` added nothing, so `x`
  // begins at 1.
  EXPECT_EQ(t[2].text_begin(), 1U);
  EXPECT_EQ(t[2].text_size(), 1U);
  EXPECT_EQ(t[3].partner(), 4U);
  EXPECT_EQ(t[4].partner(), 3U);
  for (const std::size_t i : {3, 4}) {
    EXPECT_EQ(t[i].delimiter(), Delimiter::Brace) << i;
    EXPECT_EQ(t[i].whole_span(), 5U) << i;
  }
  EXPECT_EQ(t[5].spliced(), (TokenRange{0, 2}));
  EXPECT_EQ(t[6].spliced(), (TokenRange{3, 4}));
  // Only identifiers and literals have a text.
  for (const std::uint32_t i : {1U, 3U, 4U, 5U, 6U}) EXPECT_EQ(stream.text_of(i), "") << i;
  // A lexed literal is its source text; an engine-made group has one span.
  TokenStream made;
  made.push_literal("7u8", 9);
  // Without further spans, the opener's 8 serves as the closer's own span and as the whole span.
  // The literal is token 0, so the closer is token 2.
  made.close_group(made.open_group(Delimiter::Parenthesis, 8));
  EXPECT_EQ(made.tokens[0].form(), LiteralForm::Source);
  EXPECT_EQ(made.tokens[2].span(), 8U);
  EXPECT_EQ(made.tokens[2].whole_span(), 8U);
}

TEST(Token, ReadingAnotherKindsFieldIsAFault) {
  const TokenStream stream = every_kind();
  using Read = void (*)(const Token&);
  // Both text accessors report the same field name, "text", hence the two rows with that name.
  const struct {
    const char* field;
    Read read;
    std::vector<std::size_t> kinds_with_it;  // indices into every_kind()
  } cases[] = {
      {"raw", [](const Token& t) { (void)t.raw(); }, {0}},
      {"punct", [](const Token& t) { (void)t.punct(); }, {1}},
      {"spacing", [](const Token& t) { (void)t.spacing(); }, {1}},
      {"form", [](const Token& t) { (void)t.form(); }, {2}},
      {"text", [](const Token& t) { (void)t.text_begin(); }, {0, 2}},
      {"text", [](const Token& t) { (void)t.text_size(); }, {0, 2}},
      {"delimiter", [](const Token& t) { (void)t.delimiter(); }, {3, 4}},
      {"partner", [](const Token& t) { (void)t.partner(); }, {3, 4}},
      {"whole span", [](const Token& t) { (void)t.whole_span(); }, {3, 4}},
      {"splice", [](const Token& t) { (void)t.spliced(); }, {5, 6}},
  };
  for (const auto& c : cases) {
    // Each reader is tried on all seven tokens, so a new accessor needs just one row here to be
    // checked against the kinds that lack its field.
    for (std::size_t i = 0; i < stream.tokens.size(); ++i) {
      SCOPED_TRACE(std::string(c.field) + " of token " + std::to_string(i));
      const bool has =
          std::find(c.kinds_with_it.begin(), c.kinds_with_it.end(), i) != c.kinds_with_it.end();
      if (has) {
        EXPECT_NO_THROW(c.read(stream.tokens[i]));
        continue;
      }
      // A plain try block is used because the message has to be compared too. An exception of
      // another type is not caught here and fails the test.
      try {
        c.read(stream.tokens[i]);
        ADD_FAILURE() << "no fault";
      } catch (const Stop& stop) {
        // The index doubles as the kind's number: reading `punct` of token 0 must say "a token's
        // punct read of a token of kind 0".
        EXPECT_EQ(stop.message(), "internal error: a token's " + std::string(c.field) +
                                      " read of a token of kind " + std::to_string(i));
      }
    }
  }
}

}  // namespace
}  // namespace zuk

// The C boundary: what arrives is validated, what leaves is tokens or a stop,
// and no exception ever crosses.
#include "abi/abi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "abi/convert.h"
#include "diagnostics/messages.h"
#include "keys/keys.h"
#include "lex/lexer.h"
#include "support/abi_records.h"
#include "zuk/shared/stop.h"

namespace zuk {
namespace {

using testing::AbiInput;
using testing::to_abi;

// Turns source text into input records by way of the engine's own lexer, so the tests can be
// written as macro input instead of hand-built tokens. The marker option lets a test write ⟪ and ⟫
// for an invisible group. A lex error marks the test as failed but does not end it, and the
// records are then built from whatever stream the lexer returned.
AbiInput lex_abi(std::string_view source) {
  const Lexed lexed = lex(source, LexOptions{.invisible_group_markers = true});
  // GoogleTest evaluates the streamed message after a failed check, so the error is dereferenced
  // when there is one.
  EXPECT_FALSE(lexed.error) << lexed.error->message;
  return to_abi(lexed.stream);
}

// The output records as one line: tokens separated by a space except after
// joint punctuation, a raw identifier as `r#name`, a splice as «trees
// start+len» (in parentheses for a group written as them), a source group as its delimiters around
// ‹its text›.
std::string dump_abi(const ZukOutput& out) {
  std::string result;
  // The text comes with a length, so nothing here depends on a terminating zero.
  const std::string_view text(out.text, out.text_len);
  // Both tables are indexed by a record's delimiter value, so their order has to follow that
  // numbering: parenthesis, brace, bracket, none. The value must lie between 0 and 3.
  static constexpr const char* kOpen[] = {"(", "{", "[", "⟪"};
  static constexpr const char* kClose[] = {")", "}", "]", "⟫"};
  for (std::size_t i = 0; i < out.token_count; ++i) {
    const ZukOutputToken& token = out.tokens[i];
    // For these four kinds start and len are a byte range in the text. A splice uses the same two
    // fields for a tree number and a tree count, which say nothing about the text, so it is left
    // out of the range check.
    const bool has_text = token.kind == ZUK_TOKEN_IDENT || token.kind == ZUK_TOKEN_RAW_IDENT ||
                          token.kind == ZUK_TOKEN_LITERAL || token.kind == ZUK_TOKEN_SOURCE_GROUP;
    if (has_text) {
      // The start is widened to 64 bits before the addition, so a large one cannot wrap round to a
      // small sum and pass. A failure here does not end the test, and `substr` below throws if the
      // start lies beyond the text.
      EXPECT_LE(std::uint64_t{token.start} + token.len, out.text_len);
    }
    const std::string_view token_text = has_text ? text.substr(token.start, token.len) : "";
    switch (token.kind) {
      case ZUK_TOKEN_IDENT:
      case ZUK_TOKEN_LITERAL:
        result.append(token_text);
        break;
      case ZUK_TOKEN_RAW_IDENT:
        // The record's text is the bare name and its kind alone says that it is raw, so the prefix
        // is put back here: `match` prints as `r#match`.
        result.append("r#").append(token_text);
        break;
      case ZUK_TOKEN_PUNCT:
        result.push_back(static_cast<char>(token.punct));
        break;
      case ZUK_TOKEN_OPEN:
        result.append(kOpen[token.delimiter]);
        break;
      case ZUK_TOKEN_CLOSE:
        result.append(kClose[token.delimiter]);
        break;
      case ZUK_TOKEN_SOURCE_GROUP:
        // The text is shown exactly as it was handed out, including the space after its last
        // token, which is why the expected strings read `‹0usize , 1usize ›`.
        result.append(kOpen[token.delimiter])
            .append("‹")
            .append(token_text)
            .append("›")
            .append(kClose[token.delimiter]);
        break;
      case ZUK_TOKEN_SPLICE:
        // A splice starts at the tree numbered start and covers len trees: `«0+2»` is trees 0 and
        // 1.
        result.append("«" + std::to_string(token.start) + "+" + std::to_string(token.len) + "»");
        break;
      case ZUK_TOKEN_PARENTHESIZED:
        result.append("(«" + std::to_string(token.start) + "+" + std::to_string(token.len) + "»)");
        break;
      default:
        // The braces widen the byte to an int, so it prints as a number and not as a character.
        ADD_FAILURE() << "unknown output kind " << int{token.kind};
    }
    // Joint punctuation sticks to what follows it: a joint `=` and a lone `>` print as `=>`, and a
    // joint `'` before `a` prints as `'a`. The missing space is how the expected strings test
    // spacing.
    if (token.kind != ZUK_TOKEN_PUNCT || token.spacing == ZUK_SPACING_ALONE) {
      result.push_back(' ');
    }
  }
  // An output without tokens leaves the string empty, and `pop_back` on an empty string is
  // undefined.
  if (!result.empty()) {
    result.pop_back();
  }
  return result;
}

// `dump_abi` of records the conversion made, not yet handed out.
std::string dump_storage(const internal::AbiStorage& storage) {
  // This output borrows the storage's buffers, so it is good for as long as the storage lives. The
  // owner stays null because the storage keeps ownership; this output must not outlive the call
  // and is not passed to `zuk_output_free`.
  const ZukOutput out{.status = ZUK_STATUS_TOKENS,
                      .tokens = storage.tokens.data(),
                      .token_count = storage.tokens.size(),
                      .text = storage.text.data(),
                      .text_len = storage.text.size(),
                      .owner = nullptr};
  return dump_abi(out);
}

// Runs `zuk_expand` and frees its output; the result is `dump_abi` of the
// output or the stop message prefixed with "STOP: ".
std::string expand_abi(ZukMacro kind, const AbiInput& input) {
  ZukOutput out = zuk_expand(kind, input.tokens.data(), input.tokens.size(), input.text.data(),
                             input.text.size());
  std::string result;
  // Both branches copy what they need into `result`, because the records and the text belong to
  // the output and must not be read after the free below.
  if (out.status == ZUK_STATUS_STOP) {
    result = "STOP: " + std::string(out.text, out.text_len);
  } else {
    EXPECT_EQ(out.status, ZUK_STATUS_TOKENS);
    result = dump_abi(out);
  }
  zuk_output_free(&out);
  // Freeing also has to clear the struct. That is what allows the second free of one output in
  // `BadArgumentsStop`.
  EXPECT_EQ(out.owner, nullptr);
  EXPECT_EQ(out.tokens, nullptr);
  return result;
}

// Pins whole outputs, spacing included. In the first case there are no groups, so tree numbers
// equal token numbers: `"a"` is 0, `"b"` is 5 and `"c"` is 10, and the entries come out as b, a,
// c, which is not the source order. `disps` holds the engine's own tokens and goes out as source
// text, while `entries` contains splices and stays a token group.
TEST(Abi, ExpandsThroughTheBoundary) {
  const struct {
    ZukMacro kind;
    std::string_view source;
    // An owned string, not a view, because the last case builds its text from temporaries that are
    // gone once the table is initialised.
    std::string expected;
  } cases[] = {
      {ZUK_MACRO_MAP, R"("a" => 1, "b" => 2, "c" => 3)",
       "zuk :: Map { key : 12913932095322966823u64 , disps : & [‹( 0u32 , 0u32 ) ›] , "
       "entries : & [ ( «5+1» , «8+1» ) , ( «0+1» , «3+1» ) , ( «10+1» , «13+1» ) ] , }"},
      {ZUK_MACRO_ORDERED_SET, "-5i8, ⟪1u8⟫,",
       "zuk :: OrderedSet { map : zuk :: OrderedMap { key : 12913932095322966823u64 , "
       "disps : & [‹( 0u32 , 0u32 ) ›] , idxs : & [‹0usize , 1usize ›] , "
       "entries : & [ ( «0+2» , ( ) ) , ( «3+1» , ( ) ) ] , } }"},
      // Splices number top-level trees: `(1, 2)` is tree 3 and `"b"`, token
      // 9, is tree 5.
      {ZUK_MACRO_MAP, R"("a" => (1, 2), "b" => r#fn)",
       "zuk :: Map { key : 12913932095322966823u64 , disps : & [‹( 0u32 , 0u32 ) ›] , "
       "entries : & [ ( «5+1» , «8+1» ) , ( «0+1» , «3+1» ) ] , }"},
      {ZUK_MACRO_MAP, R"("a" => 1, "a" => 2)", R"(core :: compile_error ! { "duplicate key" })"},
      {ZUK_MACRO_SET, R"("a", b"a")", "STOP: failed to solve ZUK"},
      {ZUK_MACRO_UNCASED_SET, R"("Ab")",
       "zuk :: UncasedSet { map : zuk :: UncasedMap { key : 12913932095322966823u64 , "
       "disps : & [‹( 0u32 , 0u32 ) ›] , entries : & [ ( «0+1» , ( ) ) ] , } }"},
      {ZUK_MACRO_UNCASED_ORDERED_MAP, R"("a" => 1, "A" => 2)",
       R"(core :: compile_error ! { "duplicate key" })"},
      {ZUK_MACRO_MAP, "256u8 => 1", "STOP: " + unwrap_failure(messages::kNumberTooLarge)},
  };
  // Failures leave in two ways. A duplicate key is a normal token output that spells a
  // `compile_error!` call, while an unsolvable key set or a number too large for its type is a
  // stop with a message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(expand_abi(c.kind, lex_abi(c.source)), c.expected);
  }
}

TEST(Abi, CompileErrorCarriesTheErrorsSpans) {
  // The repeated key runs from `-` (token 6) to `5i8` (token 7).
  const AbiInput input = lex_abi("-5i8 => 1, -5i8 => 2");
  const SpanId start = input.tokens[6].span;
  const SpanId end = input.tokens[7].span;
  // With equal spans the loops below could not tell which end of the key a token was given.
  ASSERT_NE(start, end);
  ZukOutput out = zuk_expand(ZUK_MACRO_MAP, input.tokens.data(), input.tokens.size(),
                             input.text.data(), input.text.size());
  ASSERT_EQ(out.status, ZUK_STATUS_TOKENS);
  // The first five tokens, `core`, two colons, `compile_error` and `!`, take the span where the
  // key starts; the last three, `{`, the string and `}`, take the span where it ends. The check is
  // fatal because the loops index up to 7.
  ASSERT_EQ(out.token_count, 8U);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(out.tokens[i].span, start) << i;
  }
  for (std::size_t i = 5; i < 8; ++i) {
    EXPECT_EQ(out.tokens[i].span, end) << i;
  }
  zuk_output_free(&out);
}

// Every input token comes back as a token of the same kind with the same
// text, character, spacing, delimiter and span; a group carries its whole
// span. Nothing is spliced and nothing becomes source text.
TEST(Abi, RoundTripRecreatesEveryToken) {
  // The source mixes a raw identifier, a lifetime, joint punctuation, an invisible group, a nested
  // group and an empty one, so a loss in the conversion of one of them shows up below.
  const Lexed lexed =
      lex("r#match 'a => ⟪-1i32⟫ [\"s\" (x)] {}", LexOptions{.invisible_group_markers = true});
  const AbiInput input = to_abi(lexed.stream);
  ZukOutput out = zuk_round_trip(input.tokens.data(), input.tokens.size(), input.text.data(),
                                 input.text.size());
  ASSERT_EQ(out.status, ZUK_STATUS_TOKENS);
  EXPECT_EQ(dump_abi(out), "r#match 'a => ⟪ - 1i32 ⟫ [ \"s\" ( x ) ] { }");
  // Fatal, because the loop uses one index for the lexed tokens, the input records and the output
  // records.
  ASSERT_EQ(out.token_count, input.tokens.size());
  for (std::size_t i = 0; i < out.token_count; ++i) {
    const Token& in = lexed.stream.tokens[i];
    const ZukOutputToken& token = out.tokens[i];
    SCOPED_TRACE(i);
    // The kind is tested first, so `raw` is asked of identifiers alone.
    const bool raw = in.kind() == TokenKind::Ident && in.raw();
    // A raw identifier has a kind of its own on the way out but not on the way in, where that kind
    // is refused as malformed. This is the one case in which the two kinds differ.
    EXPECT_EQ(token.kind, raw ? std::uint8_t{ZUK_TOKEN_RAW_IDENT} : input.tokens[i].kind);
    EXPECT_EQ(token.spacing, input.tokens[i].spacing);
    EXPECT_EQ(token.punct, input.tokens[i].punct);
    const bool group = in.kind() == TokenKind::Open || in.kind() == TokenKind::Close;
    if (group) {
      EXPECT_EQ(token.delimiter, input.tokens[i].delimiter);
    }
    // The opening and the closing record are both expected to carry the span of the whole group,
    // not that of their own delimiter.
    EXPECT_EQ(token.span, group ? in.whole_span() : in.span());
  }
  zuk_output_free(&out);
}

// Every field starts at zero, so a malformed record differs from a blank one just in the fields
// its case sets.
ZukInputToken record(std::uint8_t kind) {
  ZukInputToken token{};
  token.kind = kind;
  return token;
}

// Takes any byte, so a case can pass a letter or zero as the character.
ZukInputToken punct(std::uint8_t ch) {
  ZukInputToken token = record(ZUK_TOKEN_PUNCT);
  token.punct = ch;
  return token;
}

// The range is not checked against a text, which lets the cases build ranges that run past it or
// wrap around.
ZukInputToken with_text(std::uint8_t kind, std::uint32_t start, std::uint32_t length) {
  ZukInputToken token = record(kind);
  token.text_start = start;
  token.text_len = length;
  return token;
}

// The delimiter is a plain byte, so a value that names no delimiter, such as 7, can be passed.
ZukInputToken group(std::uint8_t kind, std::uint8_t delimiter) {
  ZukInputToken token = record(kind);
  token.delimiter = delimiter;
  return token;
}

// Each case breaks one rule of the input format and has to come back as a stop with the prefix for
// malformed tokens, which shows that it was refused at the boundary and not by the macro's own
// parser.
TEST(Abi, MalformedInputStopsInsteadOfCrashing) {
  const ZukInputToken open_paren = group(ZUK_TOKEN_OPEN, ZUK_DELIM_PARENTHESIS);
  const ZukInputToken close_paren = group(ZUK_TOKEN_CLOSE, ZUK_DELIM_PARENTHESIS);
  const struct {
    const char* name;
    std::vector<ZukInputToken> tokens;
  } cases[] = {
      {"unknown kind", {record(9)}},
      {"raw identifier kind in the input", {with_text(ZUK_TOKEN_RAW_IDENT, 0, 1)}},
      {"splice in the input", {record(ZUK_TOKEN_SPLICE)}},
      {"source group in the input", {with_text(ZUK_TOKEN_SOURCE_GROUP, 0, 1)}},
      {"close without open", {close_paren}},
      {"open never closed", {open_paren, open_paren, close_paren}},
      {"mismatched delimiters", {open_paren, group(ZUK_TOKEN_CLOSE, ZUK_DELIM_BRACKET)}},
      {"unknown delimiter", {group(ZUK_TOKEN_OPEN, 7), group(ZUK_TOKEN_CLOSE, 7)}},
      {"text past the end", {with_text(ZUK_TOKEN_LITERAL, 2, 2)}},
      {"text offset wrapping around", {with_text(ZUK_TOKEN_IDENT, 0xffffffffU, 2)}},
      {"empty identifier", {with_text(ZUK_TOKEN_IDENT, 0, 0)}},
      {"letter as punctuation", {punct('a')}},
      {"punctuation the host could not give", {punct(0)}},
      {"punctuation with unknown spacing", {[] {
         // A comma is valid punctuation, so the spacing value 2 is the one thing wrong with this
         // record.
         ZukInputToken token = punct(',');
         token.spacing = 2;
         return token;
       }()}},
  };
  // Two bytes long, so the range 0+1 is valid and those cases fail for their kind. The range 2+2
  // ends at 4, past the text. 0xffffffff+2 would wrap to 1 in 32 bits and look as if it fitted.
  const std::string text = "1x";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZukOutput out =
        zuk_expand(ZUK_MACRO_MAP, c.tokens.data(), c.tokens.size(), text.data(), text.size());
    ASSERT_EQ(out.status, ZUK_STATUS_STOP);
    // Just the prefix is compared, so the detail after it can be reworded without touching this
    // test.
    EXPECT_TRUE(std::string_view(out.text, out.text_len)
                    .starts_with("internal error: malformed input tokens: "))
        << std::string_view(out.text, out.text_len);
    zuk_output_free(&out);
  }
}

TEST(Abi, BadArgumentsStop) {
  // Names one byte of text, so with a null text pointer and a length of 1 the text really would be
  // needed.
  const ZukInputToken token = with_text(ZUK_TOKEN_LITERAL, 0, 1);
  const struct {
    const char* name;
    // A plain integer and not `ZukMacro`, so that a number outside the enum can be passed. That
    // case has null buffers with zero counts, which are allowed by themselves, so the macro number
    // is what gets refused.
    std::uint32_t kind;
    const ZukInputToken* tokens;
    std::size_t count;
    const char* text;
    std::size_t text_len;
  } cases[] = {
      {"unknown macro", ZUK_MACRO_UNCASED_ORDERED_SET + 1, nullptr, 0, nullptr, 0},
      {"null tokens", ZUK_MACRO_MAP, nullptr, 3, "1", 1},
      {"null text", ZUK_MACRO_MAP, &token, 1, nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZukOutput out = zuk_expand(c.kind, c.tokens, c.count, c.text, c.text_len);
    ASSERT_EQ(out.status, ZUK_STATUS_STOP);
    EXPECT_TRUE(std::string_view(out.text, out.text_len).starts_with("internal error: "));
    zuk_output_free(&out);
  }
  // The round trip has an entry point of its own and must refuse a null token pointer with a
  // nonzero count too.
  ZukOutput out = zuk_round_trip(nullptr, 2, nullptr, 0);
  EXPECT_EQ(out.status, ZUK_STATUS_STOP);
  zuk_output_free(&out);
  // Empty input may come with null buffers.
  out = zuk_expand(ZUK_MACRO_SET, nullptr, 0, nullptr, 0);
  EXPECT_EQ(out.status, ZUK_STATUS_TOKENS);
  zuk_output_free(&out);
  zuk_output_free(&out);  // a zeroed output is safe to free again
  // There is no result to check here: the call passes if it returns.
  zuk_output_free(nullptr);
}

// The four ranges overlap in one text: 0+7 is `r#match`, 2+5 is `match`, 7+3 is `r#r` and 9+1 is
// `r`. Rawness must come from the `r#` inside a token's own range: the second token is not raw
// although `r#` stands right before it, and a lone `r` is a plain name.
TEST(Abi, RawIdentifiersArriveAsTheHostPrintsThem) {
  const std::string text = "r#matchr#r";
  const std::vector<ZukInputToken> tokens = {
      with_text(ZUK_TOKEN_IDENT, 0, 7), with_text(ZUK_TOKEN_IDENT, 2, 5),
      with_text(ZUK_TOKEN_IDENT, 7, 3), with_text(ZUK_TOKEN_IDENT, 9, 1)};
  const TokenStream stream = internal::input_from_abi(tokens, text);
  const struct {
    bool raw;
    std::string_view text;
  } expected[] = {{true, "match"}, {false, "match"}, {true, "r"}, {false, "r"}};
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(stream.tokens[i].raw(), expected[i].raw) << i;
    // The stored name has lost its prefix; the raw flag alone keeps the difference.
    EXPECT_EQ(stream.text_of(i), expected[i].text) << i;
  }
}

TEST(Abi, SplicesMustNameWholeTopLevelTreesOnce) {
  const Lexed lexed = lex("a (b c) d");  // tokens: a ( b c ) d; trees: a (b c) d
  const struct {
    const char* name;
    // Ranges count tokens and include both ends, so `{1, 4}` is the whole group `(b c)`, which
    // goes out as tree 1. The first case lists the trees out of order, which is allowed; naming
    // tree 1 in two ranges is not.
    std::vector<TokenRange> splices;
    std::string trees;  // the splices as tree runs, or empty if they are refused
  } cases[] = {
      {"every tree once", {{5, 5}, {0, 0}, {1, 4}}, "«2+1» «0+1» «1+1»"},
      {"a run of trees", {{0, 5}}, "«0+3»"},
      {"inside a group", {{2, 2}}, ""},
      {"half a group", {{0, 1}}, ""},
      {"ending inside a group", {{1, 3}}, ""},
      {"reversed", {{5, 0}}, ""},
      {"past the end", {{6, 6}}, ""},
      {"the same tree twice", {{1, 4}, {0, 4}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TokenStream output;
    for (const TokenRange range : c.splices) {
      output.push_splice(range);
    }
    if (c.trees.empty()) {
      // The cast discards the result, since the exception is all that matters here.
      EXPECT_THROW((void)internal::output_to_abi(output, lexed.stream), Stop);
      continue;
    }
    // The converted storage is a temporary that lives to the end of this statement, long enough
    // for the borrowed view inside `dump_storage`.
    EXPECT_EQ(dump_storage(internal::output_to_abi(output, lexed.stream)), c.trees);
  }
}

// A group written as parentheses is one top-level invisible group, and it
// counts as spliced like any other tree.
TEST(Abi, ParenthesizedSplicesAreOneInvisibleGroup) {
  const Lexed lexed = lex("a ⟪b c⟫ (d)", LexOptions{.invisible_group_markers = true});
  // tokens: a ⟪ b c ⟫ ( d ); trees: a ⟪b c⟫ (d)
  const struct {
    const char* name;
    // Inclusive token ranges again. `{1, 4}` is the invisible group and is accepted; `{5, 7}` is a
    // whole tree as well but has real parentheses, so it is refused.
    std::vector<TokenRange> parenthesized;
    std::string trees;  // as tree runs, or empty if they are refused
  } cases[] = {
      {"an invisible group", {{1, 4}}, "(«1+1»)"},
      {"a parenthesis group", {{5, 7}}, ""},
      {"a token", {{0, 0}}, ""},
      {"more than one tree", {{0, 4}}, ""},
      {"inside a group", {{2, 2}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TokenStream output;
    for (const TokenRange range : c.parenthesized) {
      output.push_parenthesized(range);
    }
    if (c.trees.empty()) {
      EXPECT_THROW((void)internal::output_to_abi(output, lexed.stream), Stop);
      continue;
    }
    EXPECT_EQ(dump_storage(internal::output_to_abi(output, lexed.stream)), c.trees);
  }
  // Tree 1 is named twice, once as a parenthesized group and once inside the run of trees 0 and 1,
  // so both kinds of splice must share one record of what was used.
  TokenStream twice;
  twice.push_parenthesized({1, 4});
  twice.push_splice({0, 4});
  EXPECT_THROW((void)internal::output_to_abi(twice, lexed.stream), Stop);
}

// A group goes out as source text when it and everything in it are the
// engine's own tokens at the call site and the text reads back as exactly
// those tokens; otherwise as tokens, the groups inside it judged alike.
TEST(Abi, OnlyGroupsThatReadBackExactlyGoOutAsText) {
  // The input is a single token, there to give the splice case a tree 0 to name.
  const Lexed lexed = lex("k");
  // Its value matters just in that it differs from `kCallSite`.
  constexpr SpanId kOwnSpan = 1;
  const struct {
    const char* name;
    Delimiter delimiter;  // of the group around the contents
    SpanId span;          // the group's
    // The lambdas capture nothing and so convert to a plain function pointer. Each one fills the
    // group that the loop below opens and closes around it.
    void (*contents)(TokenStream&);
    std::string expected;
  } cases[] = {
      {"plain tokens", Delimiter::Bracket, kCallSite,
       [](TokenStream& out) {
         // The last argument makes the identifier raw, so the text must spell it `r#a`.
         out.push_ident("a", kCallSite, true);
         out.push_path_separator(kCallSite);
         out.push_literal("7", kCallSite, LiteralForm::U32);
         // The string form takes the value, not its spelling: quotes and the escape are added on
         // the way out, giving `"q\""`.
         out.push_literal("q\"", kCallSite, LiteralForm::String);
         out.push_punct('-', Spacing::Joint, kCallSite);
         out.push_punct('>', Spacing::Alone, kCallSite);
         out.close_group(out.open_group(Delimiter::Parenthesis, kCallSite));
       },
       R"([‹r#a :: 7u32 "q\"" -> ( ) ›])"},
      {"empty group", Delimiter::Brace, kCallSite, [](TokenStream&) {}, "{ }"},
      {"a token with a span of its own", Delimiter::Parenthesis, kCallSite,
       [](TokenStream& out) {
         // One token with a foreign span forces the outer group out as tokens. The empty groups
         // inside it stay tokens as well, as in the case before.
         out.push_ident("a", kOwnSpan);
         out.close_group(out.open_group(Delimiter::Brace, kCallSite));
         out.push_ident("b", kCallSite);
         out.close_group(out.open_group(Delimiter::Bracket, kCallSite));
       },
       "( a { } b [ ] )"},
      {"a group with a span of its own", Delimiter::Parenthesis, kOwnSpan,
       [](TokenStream& out) { out.push_ident("a", kCallSite); }, "( a )"},
      {"a splice inside", Delimiter::Parenthesis, kCallSite,
       [](TokenStream& out) {
         // The inner group qualifies by itself and goes out as text, although the splice after it
         // keeps the outer group as tokens.
         const std::uint32_t inner = out.open_group(Delimiter::Parenthesis, kCallSite);
         out.push_ident("a", kCallSite);
         out.close_group(inner);
         out.push_splice({0, 0});
       },
       "( (‹a ›) «0+1» )"},
      {"an invisible group", Delimiter::None, kCallSite,
       [](TokenStream& out) { out.push_ident("a", kCallSite); }, "⟪ a ⟫"},
      {"a literal in source form", Delimiter::Parenthesis, kCallSite,
       [](TokenStream& out) { out.push_literal("-1i32", kCallSite, LiteralForm::Source); },
       "( -1i32 )"},
      {"a lifetime", Delimiter::Parenthesis, kCallSite,
       [](TokenStream& out) {
         out.push_punct('\'', Spacing::Joint, kCallSite);
         out.push_ident("a", kCallSite);
       },
       "( 'a )"},
      {"joint punctuation before a non-punctuation token", Delimiter::Parenthesis, kCallSite,
       [](TokenStream& out) {
         // Read back from text, a `-` directly before a name would not be joint, so the text would
         // not give the same tokens.
         out.push_punct('-', Spacing::Joint, kCallSite);
         out.push_ident("a", kCallSite);
       },
       "( -a )"},
      {"punctuation that would open a line comment", Delimiter::Parenthesis, kCallSite,
       [](TokenStream& out) {
         // Written as text the two slashes would start a comment and swallow what follows them.
         out.push_punct('/', Spacing::Joint, kCallSite);
         out.push_punct('/', Spacing::Alone, kCallSite);
       },
       "( // )"},
      {"punctuation that would open a block comment", Delimiter::Parenthesis, kCallSite,
       [](TokenStream& out) {
         // As text this would open a block comment with no end.
         out.push_punct('/', Spacing::Joint, kCallSite);
         out.push_punct('*', Spacing::Alone, kCallSite);
       },
       "( /* )"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TokenStream output;
    // The returned index ties the closing token to this opening one, so the contents may open and
    // close groups of their own in between.
    const std::uint32_t open = output.open_group(c.delimiter, c.span);
    c.contents(output);
    output.close_group(open);
    EXPECT_EQ(dump_storage(internal::output_to_abi(output, lexed.stream)), c.expected);
  }
}

}  // namespace
}  // namespace zuk

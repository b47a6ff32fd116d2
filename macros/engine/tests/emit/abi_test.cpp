// The C boundary: what arrives is validated, what leaves is tokens or a stop,
// and no exception ever crosses.
#include "zuk/macros/abi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "emit/abi_convert.h"
#include "zuk/macros/keys.h"
#include "zuk/macros/lexer.h"
#include "zuk/macros/messages.h"
#include "zuk/shared/stop.h"

namespace zuk {
namespace {

// ABI input records, as the Rust adapter flattens the host's tokens.
struct AbiInput {
  std::vector<ZukToken> tokens;
  // The records hold offsets into this buffer, so the two members have to be passed to the engine
  // together.
  std::string text;
};

// Builds one record for each token, in order, so an index into the stream is also an index into
// the records. The tests use this to pick spans by token number.
AbiInput to_abi(const TokenStream& stream) {
  AbiInput input;
  // The whole text is copied, so the tokens' offsets hold without adjustment.
  input.text = stream.text;
  for (const Token& token : stream.tokens) {
    ZukToken record{};
    record.span = token.span;
    record.whole_span = token.whole_span;
    record.text_offset = token.text_begin;
    record.text_len = token.text_size;
    // A plain cast, so `Delimiter` and the ABI's delimiter numbers must agree. It is set for every
    // kind, groups or not.
    record.delimiter = static_cast<std::uint8_t>(token.delimiter);
    switch (token.kind) {
      case TokenKind::Ident:
        record.kind = ZUK_TOKEN_IDENT;
        // The flag marks a raw identifier whose text has no `r#`.
        record.flags = token.raw ? 1 : 0;
        break;
      case TokenKind::Punct:
        record.kind = ZUK_TOKEN_PUNCT;
        // Going through `unsigned char` keeps a negative `char` from being sign-extended into the
        // wider field.
        record.punct = static_cast<unsigned char>(token.punct);
        record.spacing = token.spacing == Spacing::Joint ? 1 : 0;
        break;
      case TokenKind::Literal:
        record.kind = ZUK_TOKEN_LITERAL;
        break;
      case TokenKind::Open:
        record.kind = ZUK_TOKEN_OPEN;
        break;
      case TokenKind::Close:
        record.kind = ZUK_TOKEN_CLOSE;
        break;
    }
    input.tokens.push_back(record);
  }
  return input;
}

// Lets the tests write macro input as source text, with ⟪ and ⟫ marking an invisible group. A lex
// error fails the test without ending it.
AbiInput lex_abi(std::string_view source) {
  const Lexed lexed = lex(source, LexOptions{.invisible_group_markers = true});
  EXPECT_FALSE(lexed.error) << lexed.error->message;
  return to_abi(lexed.stream);
}

// Runs `zuk_expand` and frees its output; the result is the output as one
// line (like the emit tests' dump, splices as «first..last») or the stop
// message prefixed with "STOP: ".
std::string expand_abi(ZukMacro kind, const AbiInput& input) {
  ZukOutput out = zuk_expand(kind, input.tokens.data(), input.tokens.size(), input.text.data(),
                             input.text.size());
  std::string result;
  // This view points into the output's own buffer, so it must not be used after the free at the
  // end; both branches copy from it into `result`.
  const std::string_view text(out.text, out.text_len);
  if (out.status == ZUK_STATUS_STOP) {
    result = "STOP: " + std::string(text);
  } else {
    EXPECT_EQ(out.status, ZUK_STATUS_TOKENS);
    for (std::size_t i = 0; i < out.token_count; ++i) {
      const ZukToken& token = out.tokens[i];
      // Checked for tokens of every kind, so records without text also need a range that fits. The
      // 64-bit sum cannot wrap.
      EXPECT_LE(std::uint64_t{token.text_offset} + token.text_len, out.text_len);
      const std::string_view token_text = text.substr(token.text_offset, token.text_len);
      switch (token.kind) {
        case ZUK_TOKEN_IDENT:
          result.append(token_text);
          break;
        case ZUK_TOKEN_PUNCT:
          result.push_back(static_cast<char>(token.punct));
          break;
        case ZUK_TOKEN_LITERAL: {
          // Indexed by the literal's flags, so the order follows the numbering of the literal
          // forms. The text of a number is just its digits and the form carries the type: `u32:0`.
          static constexpr const char* kForm[] = {"src:", "str:", "u64:", "u32:", "usize:"};
          result.append(kForm[token.flags]).append(token_text);
          break;
        }
        case ZUK_TOKEN_OPEN:
        case ZUK_TOKEN_CLOSE: {
          // Indexed by the delimiter value: parenthesis, brace, bracket, none.
          static constexpr const char* kOpen[] = {"(", "{", "[", "⟪"};
          static constexpr const char* kClose[] = {")", "}", "]", "⟫"};
          result.append((token.kind == ZUK_TOKEN_OPEN ? kOpen : kClose)[token.delimiter]);
          break;
        }
        case ZUK_TOKEN_INPUT:
          // Both ends are input token indices and belong to the range: `«3..5»` is the three
          // tokens of `⟪1u8⟫`.
          result.append("«" + std::to_string(token.first) + ".." + std::to_string(token.last) +
                        "»");
          break;
        default:
          ADD_FAILURE() << "unknown output kind " << int{token.kind};
      }
      // Spacing 0 means the character stands alone; a joint one is printed against its successor,
      // so `::` stays together.
      if (token.kind != ZUK_TOKEN_PUNCT || token.spacing == 0) {
        result.push_back(' ');
      }
    }
    // `pop_back` on an empty string is undefined, and an output may have no tokens.
    if (!result.empty()) {
      result.pop_back();
    }
  }
  zuk_output_free(&out);
  // Freeing must also reset the struct, which is what makes a repeated free harmless.
  EXPECT_EQ(out.owner, nullptr);
  EXPECT_EQ(out.tokens, nullptr);
  return result;
}

TEST(Abi, ExpandsThroughTheBoundary) {
  const struct {
    ZukMacro kind;
    std::string_view source;
    // Owned, because the last case is built from temporaries that a view would outlive.
    std::string expected;
  } cases[] = {
      {ZUK_MACRO_MAP, R"("a" => 1, "b" => 2, "c" => 3)",
       "zuk :: Map { key : u64:12913932095322966823 , disps : & [ ( u32:0 , u32:0 ) ] , "
       "entries : & [ ( «5..5» , «8..8» ) , ( «0..0» , «3..3» ) , ( «10..10» , «13..13» ) ] , }"},
      {ZUK_MACRO_ORDERED_SET, "-5i8, ⟪1u8⟫,",
       "zuk :: OrderedSet { map : zuk :: OrderedMap { key : u64:12913932095322966823 , "
       "disps : & [ ( u32:0 , u32:0 ) ] , idxs : & [ usize:0 , usize:1 ] , "
       "entries : & [ ( «0..1» , ( ) ) , ( «3..5» , ( ) ) ] , } }"},
      {ZUK_MACRO_MAP, R"("a" => 1, "a" => 2)", ":: core :: compile_error ! { str:duplicate key }"},
      {ZUK_MACRO_SET, R"("a", b"a")", "STOP: failed to solve ZUK"},
      {ZUK_MACRO_MAP, "256u8 => 1", "STOP: " + unwrap_failure(messages::kNumberTooLarge)},
  };
  // A duplicate key comes back as tokens that spell a `compile_error!` call, while an unsolvable
  // key set or a number too large for its type comes back as a stop.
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
  // The loops below can tell the two ends of the key apart just because these spans differ.
  ASSERT_NE(start, end);
  ZukOutput out = zuk_expand(ZUK_MACRO_MAP, input.tokens.data(), input.tokens.size(),
                             input.text.data(), input.text.size());
  ASSERT_EQ(out.status, ZUK_STATUS_TOKENS);
  // Seven tokens for `::core::compile_error!`, with each colon counted by itself, then `{`, the
  // string and `}`. The check is fatal because the code below indexes up to 9.
  ASSERT_EQ(out.token_count, 10U);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(out.tokens[i].span, start) << i;
  }
  for (std::size_t i = 7; i < 10; ++i) {
    EXPECT_EQ(out.tokens[i].span, end) << i;
  }
  // Both delimiters of the braces must carry the end span as their whole span too, not just as
  // their own.
  EXPECT_EQ(out.tokens[7].whole_span, end);
  EXPECT_EQ(out.tokens[9].whole_span, end);
  zuk_output_free(&out);
}

// All fields start at zero, so a case is wrong just in what it sets.
ZukToken record(std::uint8_t kind) {
  ZukToken token{};
  token.kind = kind;
  return token;
}

// Takes 32 bits, so a character beyond ASCII such as 0x2192 can be passed without being cut off.
ZukToken punct(std::uint32_t ch) {
  ZukToken token = record(ZUK_TOKEN_PUNCT);
  token.punct = ch;
  return token;
}

// The range is deliberately unchecked. Flags of 0 mean an identifier not marked raw, or a literal
// in source form.
ZukToken with_text(std::uint8_t kind, std::uint32_t offset, std::uint32_t length,
                   std::uint8_t flags = 0) {
  ZukToken token = record(kind);
  token.text_offset = offset;
  token.text_len = length;
  token.flags = flags;
  return token;
}

ZukToken group(std::uint8_t kind, std::uint8_t delimiter) {
  ZukToken token = record(kind);
  token.delimiter = delimiter;
  return token;
}

// Each case breaks one rule, and the common prefix shows that it was refused while the input was
// converted, before the macro's own parsing.
TEST(Abi, MalformedInputStopsInsteadOfCrashing) {
  const ZukToken open_paren = group(ZUK_TOKEN_OPEN, ZUK_DELIM_PARENTHESIS);
  const ZukToken close_paren = group(ZUK_TOKEN_CLOSE, ZUK_DELIM_PARENTHESIS);
  const struct {
    const char* name;
    std::vector<ZukToken> tokens;
  } cases[] = {
      {"unknown kind", {record(9)}},
      {"splice in the input", {record(ZUK_TOKEN_INPUT)}},
      {"close without open", {close_paren}},
      {"open never closed", {open_paren, open_paren, close_paren}},
      {"mismatched delimiters", {open_paren, group(ZUK_TOKEN_CLOSE, ZUK_DELIM_BRACKET)}},
      {"unknown delimiter", {group(ZUK_TOKEN_OPEN, 7), group(ZUK_TOKEN_CLOSE, 7)}},
      {"text past the end", {with_text(ZUK_TOKEN_LITERAL, 2, 2)}},
      {"text offset wrapping around", {with_text(ZUK_TOKEN_IDENT, 0xffffffffU, 2)}},
      {"empty identifier", {with_text(ZUK_TOKEN_IDENT, 0, 0)}},
      {"unknown identifier flags", {with_text(ZUK_TOKEN_IDENT, 0, 1, 2)}},
      {"literal not in source form", {with_text(ZUK_TOKEN_LITERAL, 0, 1, ZUK_LITERAL_U64)}},
      {"letter as punctuation", {punct('a')}},
      {"non-ASCII punctuation", {punct(0x2192)}},
      {"punctuation with unknown spacing", {[] {
         // The comma itself is valid, so the spacing is what gets refused.
         ZukToken token = punct(',');
         token.spacing = 2;
         return token;
       }()}},
  };
  // With two bytes of text the range 0+1 is valid, so the flag cases fail for their flags. The
  // range 2+2 runs past the end, and 0xffffffff+2 would wrap to 1 in 32 bits.
  const std::string text = "1x";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZukOutput out =
        zuk_expand(ZUK_MACRO_MAP, c.tokens.data(), c.tokens.size(), text.data(), text.size());
    ASSERT_EQ(out.status, ZUK_STATUS_STOP);
    EXPECT_TRUE(std::string_view(out.text, out.text_len)
                    .starts_with("internal error: malformed input tokens: "))
        << std::string_view(out.text, out.text_len);
    zuk_output_free(&out);
  }
}

TEST(Abi, BadArgumentsStop) {
  const ZukToken token = with_text(ZUK_TOKEN_LITERAL, 0, 1);
  const struct {
    const char* name;
    // A plain integer, so that a number which is no `ZukMacro` can be passed.
    std::uint32_t kind;
    const ZukToken* tokens;
    std::size_t count;
    const char* text;
    std::size_t text_len;
  } cases[] = {
      {"unknown macro", 4, nullptr, 0, nullptr, 0},
      {"null tokens", ZUK_MACRO_MAP, nullptr, 3, "1", 1},
      {"null text", ZUK_MACRO_MAP, &token, 1, nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZukOutput out = zuk_expand(c.kind, c.tokens, c.count, c.text, c.text_len);
    ASSERT_EQ(out.status, ZUK_STATUS_STOP);
    // The prefix is shorter than for malformed tokens, because these calls fail on their arguments
    // and not on a record.
    EXPECT_TRUE(std::string_view(out.text, out.text_len).starts_with("internal error: "));
    zuk_output_free(&out);
  }
  // Empty input may come with null buffers.
  ZukOutput out = zuk_expand(ZUK_MACRO_SET, nullptr, 0, nullptr, 0);
  EXPECT_EQ(out.status, ZUK_STATUS_TOKENS);
  zuk_output_free(&out);
  zuk_output_free(&out);  // a zeroed output is safe to free again
  zuk_output_free(nullptr);
}

TEST(Abi, RawIdentifiersArriveEitherWay) {
  // 0+7 is `r#match` with the prefix in the text, 7+5 is a bare `match` with the raw flag set, and
  // 2+5 is a `match` with neither. The first two must end up the same; the third stays a plain
  // name even though `r#` stands right before its range.
  const std::string text = "r#matchmatch";
  const std::vector<ZukToken> tokens = {with_text(ZUK_TOKEN_IDENT, 0, 7),
                                        with_text(ZUK_TOKEN_IDENT, 7, 5, 1),
                                        with_text(ZUK_TOKEN_IDENT, 2, 5)};
  const TokenStream stream = internal::input_from_abi(tokens, text);
  for (std::uint32_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(stream.tokens[i].raw) << i;
    EXPECT_EQ(stream.text_of(i), "match") << i;
  }
  EXPECT_FALSE(stream.tokens[2].raw);
  EXPECT_EQ(stream.text_of(2), "match");
}

TEST(Abi, SplicesMustNameWholeTopLevelTreesOnce) {
  const Lexed lexed = lex("a (b c) d");  // tokens: a ( b c ) d
  const struct {
    const char* name;
    // Inclusive token ranges: `{1, 4}` is the whole group, while `{0, 1}` and `{1, 3}` cut it.
    std::vector<TokenRange> splices;
    bool ok;
  } cases[] = {
      {"every tree once", {{0, 0}, {1, 4}, {5, 5}}, true},
      {"a run of trees", {{0, 5}}, true},
      {"inside a group", {{2, 2}}, false},
      {"half a group", {{0, 1}}, false},
      {"ending inside a group", {{1, 3}}, false},
      {"reversed", {{5, 0}}, false},
      {"past the end", {{6, 6}}, false},
      {"the same tree twice", {{1, 4}, {0, 4}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Output output;
    for (const TokenRange range : c.splices) {
      output.push_splice(range);
    }
    if (c.ok) {
      // One record for each splice, however many trees it covers: the run `{0, 5}` gives a single
      // one.
      EXPECT_EQ(internal::output_to_abi(output, lexed.stream)->tokens.size(), c.splices.size());
    } else {
      // The last case overlaps on the group, which both ranges cover, so a tree counts as used
      // even when it is part of a longer run.
      EXPECT_THROW((void)internal::output_to_abi(output, lexed.stream), Stop);
    }
  }
}

}  // namespace
}  // namespace zuk

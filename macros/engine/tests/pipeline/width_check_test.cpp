// Tables with `usize`/`isize` keys that mean another number on a target with
// narrower pointers carry a check that fails such a build; all others expand
// as before.
#include "emit/width_check.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "emit/emit.h"
#include "keys/input.h"
#include "lex/lexer.h"
#include "pipeline.h"
#include "support/key_support.h"
#include "support/lex_helpers.h"
#include "support/output_dump.h"

namespace zuk {
namespace {

using testing::dump;
using testing::dump_input;

// The expression `kind` expands `input` to; an error or a stop fails the
// test.
TokenStream expand(MacroKind kind, const TokenStream& input) {
  TokenStream out;
  OutputWriter writer(out);
  EXPECT_TRUE(std::holds_alternative<Expanded>(run(kind, input, writer)));
  return out;
}

// "64 key, 32 key" for the checks of a set's keys.
std::string checks_of(std::string_view keys) {
  const TokenStream input = testing::lex_ok(keys).stream;
  Result<Set> set = test::without_stop(parse_set(input));
  EXPECT_TRUE(set.ok()) << set.error().message;
  if (!set) return "<error>";
  std::string out;
  for (const WidthCheck& check : width_checks(set->entries)) {
    if (!out.empty()) out += ", ";
    out += std::to_string(check.bits) + " " + dump_input(input, check.key);
  }
  return out;
}

TEST(WidthCheck, KeysOutsideANarrowerRangeNeedWiderPointers) {
  const struct {
    std::string_view keys;
    std::string_view checks;
  } cases[] = {
      // The same number on every width: no check.
      {R"("a", 1u64, 4294967296u64, 4294967296i64)", ""},
      {"0usize, 65535usize, -5isize, 32767isize, -32768isize", ""},
      // All 64 bits set is -1 at every width.
      {"0xffffffffffffffffisize", ""},
      // Just outside 16 bits.
      {"65536usize", "32 65536usize"},
      {"32768isize", "32 32768isize"},
      {"-32769isize", "32 - 32769isize"},
      // At and just outside 32 bits.
      {"4294967295usize", "32 4294967295usize"},
      {"4294967296usize", "64 4294967296usize"},
      {"2147483647isize, -2147483648isize", "32 2147483647isize"},
      {"2147483648isize", "64 2147483648isize"},
      {"-2147483649isize", "64 - 2147483649isize"},
      // A bit pattern of 32 ones is -1 on a 32-bit target, not 4294967295.
      {"0xffffffffisize", "64 0xffffffffisize"},
      {"18446744073709551615usize", "64 18446744073709551615usize"},
      // The first key of each width, in source order; the 64-bit check first.
      {"1usize, 70000usize, 5000000000usize, 80000usize, 6000000000usize",
       "64 5000000000usize, 32 70000usize"},
      // Through invisible groups.
      {"⟪-⟪70000isize⟫⟫", "32 ⟪ - ⟪ 70000isize ⟫ ⟫"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(checks_of(c.keys), c.checks);
  }
}

TEST(WidthCheck, TheExpressionCarriesTheCheckOnlyWhenNeeded) {
  const TokenStream input = testing::lex_ok("1usize, ⟪-70000isize⟫").stream;
  const TokenStream out = expand(MacroKind::Set, input);
  const std::string text = dump(out, input);
  const std::string message = messages::fill(kKeyNeedsWidth, {"-70000isize", "32", "isize"});
  const std::string check =
      "{ const _ : ( ) = if core :: primitive :: usize :: BITS < 32u32 { "
      "core :: panic ! ( \"" +
      message + "\" ) } ; ";
  ASSERT_TRUE(text.starts_with(check)) << text;
  EXPECT_TRUE(text.starts_with(check + "zuk :: Set { map : zuk :: Map {")) << text;
  EXPECT_TRUE(text.ends_with("} } }")) << text;
  // The check's tokens carry the key's first span and its panic's
  // parentheses the last, so the build that fails points at the key.
  const SpanId minus = input.tokens[3].span();
  const SpanId literal = input.tokens[4].span();
  ASSERT_EQ(input.text_of(4), "70000isize");
  EXPECT_EQ(out.tokens[1].span(), minus);  // `const`
  std::size_t parentheses = 0;
  for (const Token& token : out.tokens) {
    if (token.kind() == TokenKind::Open && token.delimiter() == Delimiter::Parenthesis &&
        token.span() == literal) {
      ++parentheses;
    }
  }
  EXPECT_EQ(parentheses, 1U);

  // Without such a key, not a token more: the table alone.
  const TokenStream narrow = testing::lex_ok("1usize, ⟪-32768isize⟫").stream;
  EXPECT_TRUE(dump(expand(MacroKind::Set, narrow), narrow).starts_with("zuk :: Set {"));
}

}  // namespace
}  // namespace zuk

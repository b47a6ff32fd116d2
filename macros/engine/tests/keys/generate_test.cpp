// The table search runs directly on parsed records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <variant>
#include <vector>

#include "generate/generator.h"
#include "keys/input.h"
#include "support/key_support.h"

namespace zuk {
namespace {

using test::lex_input;

TEST(Generate, ParsedEntriesGetATableTheirLookupsAgreeWith) {
  const Lexed lexed =
      lex_input(R"("a" => 1, b"b" => 2, 'c' => 3, -4i8 => 4, 5u128 => 5, [6, 7] => 6, true => 7,)");
  Result<Map> map = test::without_stop(parse_map(lexed.stream));
  ASSERT_TRUE(map.ok()) << map.error().message;
  const std::vector<Entry>& entries = map->entries;

  const HashState state = std::get<HashState>(generate_hash(std::span<const Entry>(entries)));
  std::vector<std::size_t> slots = state.map;
  std::sort(slots.begin(), slots.end());
  std::vector<std::size_t> positions(entries.size());
  std::iota(positions.begin(), positions.end(), 0);
  ASSERT_EQ(slots, positions);

  // A lookup hashes the key value and lands on the slot holding its entry.
  for (std::size_t slot = 0; slot < entries.size(); ++slot) {
    const Hashes h = hash(entries[state.map[slot]].key.parsed, state.key);
    const auto [d1, d2] = state.disps[h.g % state.disps.size()];
    EXPECT_EQ(displace(h.f1, h.f2, d1, d2) % entries.size(), slot);
  }
}

// Distinct keys with the same hash input pass the duplicate check, and no
// hash key can ever give them separate slots.
TEST(Generate, SameHashInputOfDifferentKindsCannotBeSolved) {
  for (const std::string_view source : {R"("a", b"a")", "1u8, true", "'a', 97u32", "[], \"\""}) {
    SCOPED_TRACE(source);
    const Lexed lexed = lex_input(source);
    Result<Set> set = test::without_stop(parse_set(lexed.stream));
    ASSERT_TRUE(set.ok()) << set.error().message;
    const Generated generated = generate_hash(std::span<const Entry>(set->entries));
    const auto* unsolvable = std::get_if<Unsolvable>(&generated);
    ASSERT_NE(unsolvable, nullptr);
    EXPECT_EQ(unsolvable->same_input, (std::vector<std::vector<std::uint32_t>>{{0, 1}}));
  }
}

}  // namespace
}  // namespace zuk

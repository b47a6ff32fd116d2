// Lists that no hash key can solve end with the generator's one stop; lists
// whose hashes only look alike do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "generate/generator.h"
#include "generate/internal/generate.h"
#include "generate/internal/seed_stream.h"
#include "reference.h"

namespace zuk::testing {

// A key of any of the kinds whose hash inputs can coincide.
struct AnyKey {
  std::variant<std::string, std::vector<std::uint8_t>, std::uint8_t, bool, std::uint16_t> value;
};

template <HashSink Sink>
void zuk_hash(const AnyKey& key, Sink& sink) {
  std::visit([&sink](const auto& v) { zuk::zuk_hash(v, sink); }, key.value);
}

namespace {

bool solved(const std::vector<AnyKey>& keys) {
  return std::holds_alternative<HashState>(generate_hash(std::span<const AnyKey>(keys)));
}

// The entries the search names as sharing an input, or nothing when the list
// is solved.
using Groups = std::vector<std::vector<std::uint32_t>>;
template <class Generate>
Groups same_input_named_by(Generate&& generate) {
  const Generated generated = generate();
  if (const auto* unsolvable = std::get_if<Unsolvable>(&generated)) return unsolvable->same_input;
  return {};
}

Groups same_input_of(const std::vector<AnyKey>& keys) {
  return same_input_named_by([&keys] { return generate_hash(std::span<const AnyKey>(keys)); });
}

std::vector<std::uint8_t> bytes_of(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(FailureExit, SameHashInputStopsNamingTheEntries) {
  struct Case {
    std::vector<AnyKey> keys;
    Groups same;
  };
  const std::vector<Case> cases = {
      {{{std::string("a")}, {bytes_of("a")}}, {{0, 1}}},
      {{{std::uint8_t{1}}, {true}}, {{0, 1}}},
      {{{false}, {std::string("x")}, {std::uint8_t{0}}}, {{0, 2}}},
      {{{std::string()}, {std::vector<std::uint8_t>{}}}, {{0, 1}}},
      // Two inputs shared, one of them three times; an unshared key between.
      {{{true},
        {std::string("a")},
        {std::string("z")},
        {bytes_of("a")},
        {std::uint8_t{1}},
        {std::uint8_t{'a'}}},
       {{0, 4}, {1, 3, 5}}},
  };
  for (const Case& c : cases) EXPECT_EQ(same_input_of(c.keys), c.same);
}

TEST(FailureExit, OnePairAmongThousands) {
  for (const std::size_t n : {1000U, 3000U}) {
    std::vector<AnyKey> keys;
    for (const std::string& text : numbered_keys(n)) keys.push_back({text});
    keys.push_back({bytes_of("key" + std::to_string(n / 3))});
    for (const std::string& text : numbered_keys(n / 2, "more")) keys.push_back({text});
    const auto n32 = static_cast<std::uint32_t>(n);
    EXPECT_EQ(same_input_of(keys), Groups({{n32 / 3, n32}})) << n;
  }
}

TEST(FailureExit, EntriesTheCallerCallsTheSameInputStop) {
  // The caller's hash reads only the last two decimal digits, and says so.
  const std::vector<std::uint64_t> entries = {105, 7, 205, 9, 107, 5};
  const auto generate = [&entries] {
    return generate_hash_with_hash_fn(
        std::span<const std::uint64_t>(entries),
        [](std::uint64_t entry, std::uint64_t hash_key) { return hash(entry % 100, hash_key); },
        [](std::uint64_t a, std::uint64_t b) { return a % 100 == b % 100; });
  };
  EXPECT_EQ(same_input_named_by(generate), Groups({{0, 2, 5}, {1, 4}}));
}

TEST(FailureExit, AlikeButDifferentInputsAreSolved) {
  // Neither kind nor length is part of the hash input, but the bytes differ.
  const std::vector<AnyKey> keys = {{std::string("a")}, {std::vector<std::uint8_t>{'a', 0}},
                                    {std::uint8_t{1}},  {std::uint16_t{1}},
                                    {bytes_of("ab")},   {std::string("ba")}};
  EXPECT_TRUE(solved(keys));
}

TEST(FailureExit, EqualHashesOfDifferentInputsAreSolved) {
  // Under the first candidates the hash gives entries 0 and 1, and 2 and 3,
  // the same values, or gives all entries those of entry 0: every attempt
  // fails until the hash tells them apart.
  const std::vector<std::uint64_t> entries = random_integer_keys(500, 5);
  CandidateStream stream;
  const std::vector<std::uint64_t> early = {stream.next(), stream.next(), stream.next()};
  const auto is_early = [&early](std::uint64_t hash_key) {
    return std::find(early.begin(), early.end(), hash_key) != early.end();
  };
  const auto pairs_alike = [&](const std::uint64_t& entry, std::uint64_t hash_key) {
    if (is_early(hash_key) && (entry == entries[1] || entry == entries[3])) {
      return hash(entry == entries[1] ? entries[0] : entries[2], hash_key);
    }
    return hash(entry, hash_key);
  };
  const auto all_alike = [&](const std::uint64_t& entry, std::uint64_t hash_key) {
    return hash(is_early(hash_key) ? entries[0] : entry, hash_key);
  };
  const std::span<const std::uint64_t> span(entries);
  for (const auto& hash_fn :
       {std::function<Hashes(const std::uint64_t&, std::uint64_t)>(pairs_alike),
        std::function<Hashes(const std::uint64_t&, std::uint64_t)>(all_alike)}) {
    const HashState state = std::get<HashState>(generate_hash_with_hash_fn(span, hash_fn));
    EXPECT_GE(candidate_number(state.key), 4U);
    EXPECT_EQ(reference_generate_hash(span, hash_fn), state);
  }
}

}  // namespace
}  // namespace zuk::testing

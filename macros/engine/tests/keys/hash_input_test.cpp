// The bytes each key value feeds into the table's hash: the contract with the
// runtime, which hashes the compiled key the same way.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "keys/records.h"
#include "support/key_support.h"
#include "zuk/shared/hash.h"

namespace zuk {
namespace {

struct ByteCollector {
  std::vector<std::uint8_t> bytes;
  void write(const std::uint8_t* data, std::size_t size) {
    bytes.insert(bytes.end(), data, data + size);
  }
};

std::vector<std::uint8_t> hash_input(const ParsedKey& key) {
  ByteCollector sink;
  zuk_hash(key, sink);
  return sink.bytes;
}

TEST(HashInput, EachVariantFeedsItsPayloadBytesWithoutATag) {
  struct Case {
    ParsedKey key;
    std::vector<std::uint8_t> expected;
  };
  const std::vector<Case> cases = {
      {ParsedKey::make<KeyKind::String>(std::string("ab")), {0x61, 0x62}},
      {ParsedKey::make<KeyKind::String>(std::string()), {}},
      {ParsedKey::make<KeyKind::Bytes>(std::vector<std::uint8_t>{0x61, 0x62}), {0x61, 0x62}},
      {ParsedKey::make<KeyKind::Char>(U'\U0001F600'), {0x00, 0xf6, 0x01, 0x00}},
      {ParsedKey::make<KeyKind::I8>(-1), {0xff}},
      {ParsedKey::make<KeyKind::I16>(-2), {0xfe, 0xff}},
      {ParsedKey::make<KeyKind::I32>(0x01020304), {0x04, 0x03, 0x02, 0x01}},
      {ParsedKey::make<KeyKind::I64>(1), {1, 0, 0, 0, 0, 0, 0, 0}},
      {ParsedKey::make<KeyKind::I128>(Int128{-1}), std::vector<std::uint8_t>(16, 0xff)},
      {ParsedKey::make<KeyKind::Isize>(-1), std::vector<std::uint8_t>(8, 0xff)},
      {ParsedKey::make<KeyKind::U8>(1), {1}},
      {ParsedKey::make<KeyKind::U16>(1), {1, 0}},
      {ParsedKey::make<KeyKind::U32>(97), {97, 0, 0, 0}},
      {ParsedKey::make<KeyKind::U64>(0x0102030405060708ULL), {8, 7, 6, 5, 4, 3, 2, 1}},
      {ParsedKey::make<KeyKind::U128>(Uint128{1} << 64U),
       {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {ParsedKey::make<KeyKind::Usize>(2), {2, 0, 0, 0, 0, 0, 0, 0}},
      {ParsedKey::make<KeyKind::Bool>(true), {1}},
      {ParsedKey::make<KeyKind::Bool>(false), {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.key));
    EXPECT_EQ(hash_input(c.key), c.expected);
    // The one-shot path the table search takes must hash the same bytes.
    for (const std::uint64_t hash_key : {0ULL, 0x9e3779b97f4a7c15ULL}) {
      EXPECT_EQ(hash(c.key, hash_key), hash_bytes(c.expected.data(), c.expected.size(), hash_key));
    }
  }
}

// The generator hashes entries; only the key's value counts, never the
// tokens of the key or the value.
TEST(HashInput, EntriesHashAsTheirKeyValue) {
  static_assert(ZukHash<Entry>);
  const Entry first{Key{ParsedKey::make<KeyKind::String>(std::string("a")), TokenRange{0, 0}},
                    TokenRange{2, 2}};
  const Entry second{
      Key{ParsedKey::make<KeyKind::Bytes>(std::vector<std::uint8_t>{0x61}), TokenRange{4, 9}},
      UnitExpr{}};
  for (const std::uint64_t hash_key : {0ULL, 1ULL, 12913932095322966823ULL}) {
    EXPECT_EQ(hash(first, hash_key), hash(std::string_view("a"), hash_key));
    EXPECT_EQ(hash(second, hash_key), hash(std::string_view("a"), hash_key));
  }
  // The known vector of the text "a" under hash key 0.
  EXPECT_EQ(hash(first, 0), (Hashes{0x3710b5e8, 0x72fbf647, 0x55370408}));
}

}  // namespace
}  // namespace zuk

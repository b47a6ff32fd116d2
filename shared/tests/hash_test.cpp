#include "zuk/shared/hash.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstddef>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using zuk::Hashes;
using zuk::Int128;
using zuk::Uint128;

// Only exact standard types count as text or bytes; anything that would need
// a conversion must be spelled out by the caller.
static_assert(!zuk::ZukHash<const char*>);
static_assert(!zuk::ZukHash<char>);
static_assert(!zuk::ZukHash<std::vector<char>>);
static_assert(!zuk::ZukHash<double>);
static_assert(zuk::ZukHash<long> && zuk::ZukHash<long long> && zuk::ZukHash<std::size_t>);
static_assert(zuk::ZukHash<signed char> && zuk::ZukHash<unsigned char>);
static_assert(zuk::ZukHash<Int128> && zuk::ZukHash<Uint128>);
static_assert(zuk::ZukHash<std::span<const std::uint8_t, 3>> &&
              zuk::ZukHash<std::span<std::uint8_t>>);

// Collects hash input, to see the bytes a value feeds in.
struct ByteCollector {
  std::vector<std::uint8_t> bytes;
  void write(const std::uint8_t* data, std::size_t size) {
    bytes.insert(bytes.end(), data, data + size);
  }
};

struct Row {
  std::string line;
  std::string kind;
  std::string value;
  std::uint64_t hash_key = 0;
  std::uint64_t h1 = 0;
  std::uint64_t h2 = 0;
  Hashes hashes{};
};

template <class T>
T parse_number(std::string_view text, int base) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc{} || end != text.data() + text.size()) {
    throw std::runtime_error("bad number: " + std::string(text));
  }
  return value;
}

// Decimal, with a leading '-' for negative; returns the magnitude and sign so
// that every 128-bit value fits.
std::pair<Uint128, bool> parse_decimal128(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) throw std::runtime_error("empty number");
  Uint128 magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') throw std::runtime_error("bad digit in " + std::string(text));
    const Uint128 next = magnitude * 10 + static_cast<unsigned>(c - '0');
    if (next / 10 != magnitude) throw std::runtime_error("number too large: " + std::string(text));
    magnitude = next;
  }
  return {magnitude, negative};
}

Row parse_row(const std::string& line) {
  Row row;
  row.line = line;
  std::string_view rest = line;
  const auto take = [&rest](char until) {
    const auto end = rest.find(until);
    if (end == std::string_view::npos) throw std::runtime_error("truncated row");
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return std::string(field);
  };
  row.kind = take(' ');
  if (row.kind == "text") {
    if (rest.empty() || rest.front() != '"') throw std::runtime_error("text must be quoted");
    rest.remove_prefix(1);
    row.value = take('"');
    if (rest.empty() || rest.front() != ' ') throw std::runtime_error("junk after text");
    rest.remove_prefix(1);
  } else {
    row.value = take(' ');
  }
  std::istringstream fields{std::string(rest)};
  std::string key, h1, h2, g, f1, f2, extra;
  if (!(fields >> key >> h1 >> h2 >> g >> f1 >> f2) || (fields >> extra)) {
    throw std::runtime_error("expected six numbers after the value");
  }
  row.hash_key = parse_number<std::uint64_t>(key, 10);
  row.h1 = parse_number<std::uint64_t>(h1, 16);
  row.h2 = parse_number<std::uint64_t>(h2, 16);
  row.hashes = {parse_number<std::uint32_t>(g, 16), parse_number<std::uint32_t>(f1, 16),
                parse_number<std::uint32_t>(f2, 16)};
  return row;
}

std::vector<Row> load_vectors() {
  const std::string path = std::string(ZUK_SOURCE_DIR) + "/shared/tests/vectors.txt";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    rows.push_back(parse_row(line));
  }
  return rows;
}

// Every way of computing a value's hash must agree with the row: `hash`, the
// streaming hasher fed by `zuk_hash`, and the one-shot function over the
// bytes the value feeds in.
template <class T>
void check(const T& value, const Row& row) {
  SCOPED_TRACE(row.line);
  EXPECT_EQ(zuk::hash(value, row.hash_key), row.hashes);

  zuk::SipHasher13 hasher(row.hash_key);
  zuk::zuk_hash(value, hasher);
  const auto out = hasher.finish();
  EXPECT_EQ(out.h1, row.h1);
  EXPECT_EQ(out.h2, row.h2);

  ByteCollector input;
  zuk::zuk_hash(value, input);
  EXPECT_EQ(zuk::hash_bytes(input.bytes.data(), input.bytes.size(), row.hash_key), row.hashes);
}

template <class T>
void check_integer(const Row& row) {
  const auto [magnitude, negative] = parse_decimal128(row.value);
  const Uint128 bits = negative ? Uint128{0} - magnitude : magnitude;
  const T value = static_cast<T>(bits);
  // A value out of range for its kind would wrap silently; refuse it instead.
  // (std::is_signed is false for 128-bit integers in strict mode.)
  constexpr bool is_signed = static_cast<T>(~T{0}) < T{1};
  const Uint128 widened = static_cast<Uint128>(static_cast<Int128>(value));
  const bool in_range = negative ? is_signed && widened == bits
                                 : static_cast<Uint128>(value) == magnitude &&
                                       !(is_signed && static_cast<Int128>(value) < 0);
  ASSERT_TRUE(in_range) << "value out of range: " << row.line;
  check(value, row);
}

std::vector<std::uint8_t> parse_hex_bytes(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  if (text == "-") return bytes;
  if (text.size() % 2 != 0) throw std::runtime_error("odd hex length: " + text);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    bytes.push_back(parse_number<std::uint8_t>(std::string_view(text).substr(i, 2), 16));
  }
  return bytes;
}

void check_row(const Row& row) {
  const std::string& k = row.kind;
  if (k == "text") {
    check(row.value, row);
    check(std::string_view(row.value), row);
  } else if (k == "bytes") {
    const auto bytes = parse_hex_bytes(row.value);
    check(bytes, row);
    check(std::span<const std::uint8_t>(bytes), row);
  } else if (k == "bool") {
    ASSERT_TRUE(row.value == "true" || row.value == "false") << row.line;
    check(row.value == "true", row);
  } else if (k == "char") {
    const auto scalar = parse_number<std::uint32_t>(row.value, 10);
    ASSERT_TRUE(scalar <= 0x10FFFF && (scalar < 0xD800 || scalar > 0xDFFF)) << row.line;
    check(static_cast<char32_t>(scalar), row);
  } else if (k == "u8") {
    check_integer<std::uint8_t>(row);
  } else if (k == "u16") {
    check_integer<std::uint16_t>(row);
  } else if (k == "u32") {
    check_integer<std::uint32_t>(row);
  } else if (k == "u64") {
    check_integer<std::uint64_t>(row);
  } else if (k == "u128") {
    check_integer<Uint128>(row);
  } else if (k == "usize") {
    check_integer<std::size_t>(row);
  } else if (k == "i8") {
    check_integer<std::int8_t>(row);
  } else if (k == "i16") {
    check_integer<std::int16_t>(row);
  } else if (k == "i32") {
    check_integer<std::int32_t>(row);
  } else if (k == "i64") {
    check_integer<std::int64_t>(row);
  } else if (k == "i128") {
    check_integer<Int128>(row);
  } else if (k == "isize") {
    check_integer<std::ptrdiff_t>(row);
  } else {
    ADD_FAILURE() << "unknown kind: " << row.line;
  }
}

TEST(HashVectors, EveryRowMatches) {
  const auto rows = load_vectors();
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) check_row(row);
}

// Fixed-size byte arrays have no row kind of their own (their size is a type
// parameter), so check them against the equal byte vector.
TEST(HashVectors, ByteArraysHashLikeTheirBytes) {
  const std::array<std::uint8_t, 9> array{1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<std::uint8_t> vector(array.begin(), array.end());
  for (const std::uint64_t key : {0ULL, 1ULL, ~0ULL}) {
    EXPECT_EQ(zuk::hash(array, key), zuk::hash(vector, key));
  }
}

// The tail handling is where streaming goes wrong: split inputs of every
// length around the word size at every pair of points.
TEST(SipHasher13, PiecesGiveTheSameResultAsOneShot) {
  std::vector<std::uint8_t> data(40);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 37));
  for (std::size_t size = 0; size <= data.size(); ++size) {
    const Hashes whole = zuk::hash_bytes(data.data(), size, 0x0123456789ABCDEF);
    for (std::size_t a = 0; a <= size; ++a) {
      for (std::size_t b = a; b <= size; ++b) {
        zuk::SipHasher13 hasher(0x0123456789ABCDEF);
        hasher.write(data.data(), a);
        hasher.write(data.data() + a, b - a);
        hasher.write(nullptr, 0);
        hasher.write(data.data() + b, size - b);
        const auto out = hasher.finish();
        const Hashes pieces{static_cast<std::uint32_t>(out.h1 >> 32),
                            static_cast<std::uint32_t>(out.h1), static_cast<std::uint32_t>(out.h2)};
        ASSERT_EQ(pieces, whole) << "size " << size << " split at " << a << ", " << b;
      }
    }
  }
}

}  // namespace

namespace keys_for_test {

// A composite key found by argument-dependent lookup, the way the engine's
// own key types plug in: it feeds its parts in two pieces, which must hash
// exactly like their concatenation.
struct Pair {
  std::string name;
  std::uint32_t id;
};
template <class Sink>
void zuk_hash(const Pair& pair, Sink& sink) {
  zuk::zuk_hash(pair.name, sink);
  zuk::zuk_hash(pair.id, sink);
}

TEST(Hash, CompositeKeysHashTheirConcatenatedInput) {
  static_assert(zuk::ZukHash<Pair>);
  const Pair pair{"abcde", 0x04030201};
  const std::vector<std::uint8_t> joined{'a', 'b', 'c', 'd', 'e', 1, 2, 3, 4};
  for (const std::uint64_t key : {0ULL, 1ULL, ~0ULL}) {
    EXPECT_EQ(zuk::hash(pair, key), zuk::hash(joined, key));
  }
}

// A variant key that also provides the one-shot hook, the pattern of the
// engine's key value: `hash` must take the hook, and the hook must agree with
// what the streaming `zuk_hash` writes for every alternative.
struct VariantKey {
  std::variant<std::string, std::vector<std::uint8_t>, std::int16_t, Uint128, bool, char32_t>
      payload;
};
template <class Sink>
void zuk_hash(const VariantKey& key, Sink& sink) {
  std::visit([&sink](const auto& value) { zuk::zuk_hash(value, sink); }, key.payload);
}
zuk::Hashes zuk_hash_with(const VariantKey& key, std::uint64_t hash_key) {
  return std::visit([hash_key](const auto& value) { return zuk::hash(value, hash_key); },
                    key.payload);
}

TEST(Hash, OneShotHookAgreesWithStreaming) {
  static_assert(zuk::internal::HasOwnHashWith<VariantKey>);
  const VariantKey keys[] = {
      {std::string("nine byte")},
      {std::vector<std::uint8_t>{0xff, 0}},
      {std::int16_t{-2}},
      {~Uint128{0} >> 1},
      {true},
      {U'\U0001F980'},
  };
  for (const VariantKey& key : keys) {
    for (const std::uint64_t hash_key : {0ULL, 1ULL, ~0ULL}) {
      zuk::SipHasher13 hasher(hash_key);
      zuk_hash(key, hasher);
      const auto out = hasher.finish();
      const zuk::Hashes streamed{static_cast<std::uint32_t>(out.h1 >> 32),
                                 static_cast<std::uint32_t>(out.h1),
                                 static_cast<std::uint32_t>(out.h2)};
      EXPECT_EQ(zuk::hash(key, hash_key), streamed) << key.payload.index();
    }
  }
}

}  // namespace keys_for_test

namespace {

TEST(Displace, WrapsModulo2To32) {
  struct Case {
    std::uint32_t f1, f2, d1, d2, expected;
  };
  const Case cases[] = {
      {0xffffffff, 0, 2, 0, 0xfffffffe},
      {0x72fbf647, 0x55370408, 1, 1, 0xc832fa50},
      {0, 0, 0, 0, 0},
      {7, 5, 3, 2, 28},
      {0x80000000, 0x80000000, 1, 0, 0},  // the sum wraps too
      {0x10000, 0x10000, 0x10000, 0xffffffff, 0xffff},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zuk::displace(c.f1, c.f2, c.d1, c.d2), c.expected)
        << c.f1 << " " << c.f2 << " " << c.d1 << " " << c.d2;
  }
  static_assert(zuk::displace(0xffffffff, 0, 2, 0) == 0xfffffffe);
}

}  // namespace

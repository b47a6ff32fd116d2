#include "zuk/macros/parsed_key.h"

#include <functional>
#include <string_view>
#include <type_traits>

namespace zuk {

namespace {

// SplitMix64's finaliser: spreads every input bit over the whole word, so
// small integers that differ in one bit land in unrelated buckets.
std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30U;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27U;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31U;
  return x;
}

template <class T>
std::uint64_t payload_hash(const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    return std::hash<std::string_view>{}(value);
  } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
    const std::string_view bytes(reinterpret_cast<const char*>(value.data()), value.size());
    return std::hash<std::string_view>{}(bytes);
  } else {
    // Every scalar payload fits in 128 bits; sign extension is harmless
    // because keys of different variants never compare equal anyway.
    const auto wide = static_cast<Uint128>(value);  // NOLINT(bugprone-signed-char-misuse)
    return mix(static_cast<std::uint64_t>(wide) ^ mix(static_cast<std::uint64_t>(wide >> 64U)));
  }
}

template <class Bytes>
void lowercase_ascii(Bytes& bytes) {
  using Byte = typename Bytes::value_type;
  for (Byte& byte : bytes) {
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<Byte>(byte | 0x20);
  }
}

}  // namespace

bool fold_ascii_case(ParsedKey& key) noexcept {
  if (auto* text = std::get_if<static_cast<std::size_t>(KeyKind::String)>(&key.payload)) {
    lowercase_ascii(*text);
    return true;
  }
  if (auto* bytes = std::get_if<static_cast<std::size_t>(KeyKind::Bytes)>(&key.payload)) {
    lowercase_ascii(*bytes);
    return true;
  }
  return false;
}

std::size_t ParsedKeyHash::operator()(const ParsedKey& key) const noexcept {
  const std::uint64_t payload =
      std::visit([](const auto& value) { return payload_hash(value); }, key.payload);
  return static_cast<std::size_t>(mix(payload ^ key.payload.index()));
}

}  // namespace zuk

// The compile-time value of a key: one of sixteen typed constants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zuk/shared/hash.h"
#include "zuk/shared/int128.h"

namespace zuk {

// The variants, in declaration order; the order is part of the key's
// identity (two keys of different kinds are never equal).
enum class KeyKind : std::uint8_t {
  String,
  Bytes,
  Char,
  I8,
  I16,
  I32,
  I64,
  I128,
  Isize,
  U8,
  U16,
  U32,
  U64,
  U128,
  Usize,
  Bool,
};

// A key value. Owns its text and bytes; does not refer to the expression it
// came from. `Isize`/`Usize` are 64 bits, the pointer width of the host.
struct ParsedKey {
  // Alternative i is the payload of `KeyKind(i)`; I64/Isize and U64/Usize
  // share a C++ type and are told apart by index alone.
  using Payload =
      std::variant<std::string, std::vector<std::uint8_t>, char32_t, std::int8_t, std::int16_t,
                   std::int32_t, std::int64_t, Int128, std::int64_t, std::uint8_t, std::uint16_t,
                   std::uint32_t, std::uint64_t, Uint128, std::uint64_t, bool>;
  Payload payload;

  [[nodiscard]] KeyKind kind() const { return static_cast<KeyKind>(payload.index()); }

  template <KeyKind K, class T>
  static ParsedKey make(T&& value) {
    return ParsedKey{
        Payload(std::in_place_index<static_cast<std::size_t>(K)>, std::forward<T>(value))};
  }

  // Key identity: the same variant and a byte-identical payload. No
  // normalisation: `"a"` and `b"a"` differ, and so do `1u8` and `1u16`.
  friend bool operator==(const ParsedKey&, const ParsedKey&) = default;
};

// Lowercases the ASCII letters A-Z of a `String` or `Bytes` key in place; all
// other bytes stay as they are, so UTF-8 text stays valid. Keys equal but for
// ASCII case become equal values, and hash as the runtime hashes a query it
// folds the same way. Returns false, leaving `key` unchanged, for every other
// kind.
[[nodiscard]] bool fold_ascii_case(ParsedKey& key) noexcept;

// A general-purpose hash that agrees with `==`, for hash containers of keys.
// Not the table's key hash (that is `zuk_hash`, which ignores the variant).
struct ParsedKeyHash {
  [[nodiscard]] std::size_t operator()(const ParsedKey& key) const noexcept;
};

// The table's hash input of a key: its payload's bytes alone, with no
// variant tag, exactly what the runtime hashes for the compiled key. So `"a"`
// and `b"a"`, or `1u8` and `true`, feed the same bytes.
template <HashSink Sink>
void zuk_hash(const ParsedKey& key, Sink& sink) {
  std::visit([&sink](const auto& value) { zuk_hash(value, sink); }, key.payload);
}

// The same hash in one shot: the payload's own fast path (text and bytes
// where they lie, numbers from their value) instead of the streaming hasher.
// The table search calls this once per key and candidate.
[[nodiscard]] inline Hashes zuk_hash_with(const ParsedKey& key, std::uint64_t hash_key) noexcept {
  return std::visit([hash_key](const auto& value) { return hash(value, hash_key); }, key.payload);
}

}  // namespace zuk

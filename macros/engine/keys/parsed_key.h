// The compile-time value of a key: one of sixteen typed constants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "zuk/shared/hash.h"
#include "zuk/shared/int128.h"

namespace zuk {

// The key kinds. The kind is part of the key's identity (two keys of
// different kinds are never equal).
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

// The C++ type a scalar kind's value has; `Isize`/`Usize` are 64 bits, the
// pointer width of the host.
template <KeyKind K>
constexpr auto key_scalar_value() {
  if constexpr (K == KeyKind::Char) {
    return char32_t{};
  } else if constexpr (K == KeyKind::I8) {
    return std::int8_t{};
  } else if constexpr (K == KeyKind::I16) {
    return std::int16_t{};
  } else if constexpr (K == KeyKind::I32) {
    return std::int32_t{};
  } else if constexpr (K == KeyKind::I64 || K == KeyKind::Isize) {
    return std::int64_t{};
  } else if constexpr (K == KeyKind::I128) {
    return Int128{};
  } else if constexpr (K == KeyKind::U8) {
    return std::uint8_t{};
  } else if constexpr (K == KeyKind::U16) {
    return std::uint16_t{};
  } else if constexpr (K == KeyKind::U32) {
    return std::uint32_t{};
  } else if constexpr (K == KeyKind::U64 || K == KeyKind::Usize) {
    return std::uint64_t{};
  } else if constexpr (K == KeyKind::U128) {
    return Uint128{};
  } else if constexpr (K == KeyKind::Bool) {
    return bool{};
  }
}
template <KeyKind K>
using KeyScalar = decltype(key_scalar_value<K>());

// A key value: its kind and its hash input, the bytes the runtime hashes for
// the compiled key (a text's UTF-8, a byte string's bytes, a number's
// little-endian two's complement bytes of its width, a char's scalar value as
// 4 bytes, a bool as one byte). Those bytes determine the value, so they are
// all a key stores: one record for every kind, which hashes without a
// dispatch on its kind. Owns its bytes; does not refer to the expression it
// came from.
class ParsedKey {
 public:
  // The empty text.
  ParsedKey() = default;

  // A text (`String`), a byte string (`Bytes`, from a std::string or a byte
  // vector), or a scalar of the kind's type.
  template <KeyKind K, class T>
  static ParsedKey make(T&& value) {
    if constexpr (K == KeyKind::String ||
                  (K == KeyKind::Bytes && std::is_convertible_v<T, std::string>)) {
      return ParsedKey(K, std::string(std::forward<T>(value)));
    } else if constexpr (K == KeyKind::Bytes) {
      return ParsedKey(K, std::string(value.begin(), value.end()));
    } else {
      const KeyScalar<K> scalar(value);
      ParsedKey key(K, {});
      AppendTo sink{key.bytes_};
      zuk_hash(scalar, sink);
      return key;
    }
  }

  // A number of an integer kind whose bytes are the low bytes of `bits`
  // (already known to fit the kind's width). Signed kinds read the pattern
  // as two's complement, so `255i8` is -1, as the compiled literal is.
  [[nodiscard]] static ParsedKey from_bits(KeyKind kind, Uint128 bits);

  [[nodiscard]] KeyKind kind() const noexcept { return kind_; }

  // The hash input, as above.
  [[nodiscard]] std::string_view bytes() const noexcept { return bytes_; }

  // A scalar kind's bytes as an unsigned number, zero-extended.
  [[nodiscard]] Uint128 bits() const noexcept;

  // Key identity: the same kind and the same bytes. No normalisation: `"a"`
  // and `b"a"` differ, and so do `1u8` and `1u16`.
  friend bool operator==(const ParsedKey&, const ParsedKey&) = default;
  // A total order that agrees with `==` (by kind, then bytes); not the
  // numbers' order.
  friend bool operator<(const ParsedKey& a, const ParsedKey& b) noexcept {
    return a.kind_ != b.kind_ ? a.kind_ < b.kind_ : a.bytes_ < b.bytes_;
  }

  // Lowercases the ASCII letters A-Z of a `String` or `Bytes` key in place;
  // all other bytes stay as they are, so UTF-8 text stays valid. Keys equal
  // but for ASCII case become equal values, and hash as the runtime hashes a
  // query it folds the same way. Returns false, leaving the key unchanged,
  // for every other kind.
  [[nodiscard]] bool fold_ascii_case() noexcept;

  // Two's-complement negation of a signed kind's value that wraps, as `-v`
  // does in the compiled program: the minimum stays the minimum. Returns
  // false, leaving the key unchanged, for every other kind.
  [[nodiscard]] bool negate() noexcept;

 private:
  struct AppendTo {
    std::string& out;
    void write(const std::uint8_t* data, std::size_t size) {
      out.append(reinterpret_cast<const char*>(data), size);
    }
  };

  ParsedKey(KeyKind kind, std::string bytes) : bytes_(std::move(bytes)), kind_(kind) {}

  std::string bytes_;
  KeyKind kind_ = KeyKind::String;
};

// A general-purpose hash that agrees with `==`, for hash containers of keys.
// Not the table's key hash (that is `zuk_hash`, which ignores the kind).
struct ParsedKeyHash {
  [[nodiscard]] std::size_t operator()(const ParsedKey& key) const noexcept;
};

// The table's hash input of a key: its bytes alone, with no kind, exactly
// what the runtime hashes for the compiled key. So `"a"` and `b"a"`, or
// `1u8` and `true`, feed the same bytes.
template <HashSink Sink>
void zuk_hash(const ParsedKey& key, Sink& sink) {
  zuk_hash(key.bytes(), sink);
}

// The same hash in one shot, from the bytes where they lie, instead of the
// streaming hasher. The table search calls this once per key and candidate.
[[nodiscard]] inline Hashes zuk_hash_with(const ParsedKey& key, std::uint64_t hash_key) noexcept {
  const std::string_view bytes = key.bytes();
  return hash_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), hash_key);
}

}  // namespace zuk

// The key hash: SipHash-1-3 with 128-bit output, keyed by (0, hash_key), over
// the bytes a key value feeds into it, cut into the three numbers that place
// the key in a table. The runtime crate repeats every byte of this in Rust, so
// widths, byte order and the cut are a contract, pinned by
// shared/tests/vectors.txt.
//
// Header-only on purpose: the table search hashes every key under every
// candidate, and this must inline into that loop.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zuk/shared/int128.h"

namespace zuk {

// The three numbers of a key under one hash key: `g` picks the bucket, `f1`
// and `f2` feed `displace`.
struct Hashes {
  std::uint32_t g;
  std::uint32_t f1;
  std::uint32_t f2;
  friend bool operator==(const Hashes&, const Hashes&) = default;
};

namespace internal {

[[nodiscard]] constexpr std::uint64_t rotl(std::uint64_t x, int b) noexcept {
  return (x << b) | (x >> (64 - b));
}

[[nodiscard]] constexpr std::uint64_t byteswap64(std::uint64_t x) noexcept {
  x = ((x & 0x00ff00ff00ff00ffULL) << 8) | ((x >> 8) & 0x00ff00ff00ff00ffULL);
  x = ((x & 0x0000ffff0000ffffULL) << 16) | ((x >> 16) & 0x0000ffff0000ffffULL);
  return (x << 32) | (x >> 32);
}

[[nodiscard]] constexpr std::uint32_t byteswap32(std::uint32_t x) noexcept {
  x = ((x & 0x00ff00ffU) << 8) | ((x >> 8) & 0x00ff00ffU);
  return (x << 16) | (x >> 16);
}

// Unaligned little-endian loads; memcpy compiles to a single move.
[[nodiscard]] inline std::uint64_t load_le64(const std::uint8_t* p) noexcept {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  if constexpr (std::endian::native == std::endian::big) x = byteswap64(x);
  return x;
}

[[nodiscard]] inline std::uint64_t load_le32(const std::uint8_t* p) noexcept {
  std::uint32_t x;
  std::memcpy(&x, p, sizeof x);
  if constexpr (std::endian::native == std::endian::big) x = byteswap32(x);
  return x;
}

// The 0..7 bytes at `p` as a little-endian number, without a byte loop: two
// overlapping 4-byte loads for 4..7 bytes, three single-byte loads for 1..3.
[[nodiscard]] inline std::uint64_t load_le_partial(const std::uint8_t* p, std::size_t n) noexcept {
  if (n >= 4) {
    return load_le32(p) | (load_le32(p + n - 4) << (8 * (n - 4)));
  }
  if (n == 0) return 0;
  return std::uint64_t{p[0]} | (std::uint64_t{p[n / 2]} << (8 * (n / 2))) |
         (std::uint64_t{p[n - 1]} << (8 * (n - 1)));
}

// The four SipHash state words.
struct SipState {
  std::uint64_t v0, v1, v2, v3;

  static constexpr SipState keyed(std::uint64_t k0, std::uint64_t k1) noexcept {
    // 0xee in v1 selects the 128-bit output variant.
    return {k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL ^ 0xee,
            k0 ^ 0x6c7967656e657261ULL, k1 ^ 0x7465646279746573ULL};
  }

  constexpr void round() noexcept {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  }

  constexpr void compress(std::uint64_t m) noexcept {
    v3 ^= m;
    round();
    v0 ^= m;
  }

  // `tail` holds the 0..7 bytes after the last whole word; only the low byte
  // of the length is part of the final block.
  struct Output128 {
    std::uint64_t h1;
    std::uint64_t h2;
  };
  [[nodiscard]] constexpr Output128 finish(std::uint64_t tail, std::uint64_t length) noexcept {
    const std::uint64_t b = tail | (length << 56);
    compress(b);
    v2 ^= 0xee;
    round();
    round();
    round();
    const std::uint64_t h1 = v0 ^ v1 ^ v2 ^ v3;
    v1 ^= 0xdd;
    round();
    round();
    round();
    const std::uint64_t h2 = v0 ^ v1 ^ v2 ^ v3;
    return {h1, h2};
  }
};

[[nodiscard]] constexpr Hashes split(std::uint64_t h1, std::uint64_t h2) noexcept {
  return {static_cast<std::uint32_t>(h1 >> 32), static_cast<std::uint32_t>(h1),
          static_cast<std::uint32_t>(h2)};
}

// The bytes of the unsigned `value`, little-endian. On a little-endian host
// that is the object representation, which compilers store in one move; a
// byte loop here would be stored bytewise and then stall the wide reload.
template <class U>
[[nodiscard]] constexpr std::array<std::uint8_t, sizeof(U)> le_bytes(U value) noexcept {
  if constexpr (std::endian::native == std::endian::little) {
    return std::bit_cast<std::array<std::uint8_t, sizeof(U)>>(value);
  } else {
    std::array<std::uint8_t, sizeof(U)> out{};
    for (std::size_t i = 0; i < sizeof(U); ++i)
      out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return out;
  }
}

template <class T>
inline constexpr bool is_char_type_v =
    std::same_as<T, char> || std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
    std::same_as<T, char16_t> || std::same_as<T, char32_t>;

// The integers that hash as 1..8 little-endian bytes: bool and the character
// types are excluded (they are not numbers, or hash differently), and 128-bit
// integers have their own overload since whether they count as `integral`
// depends on the compiler mode.
template <class T>
concept SmallInteger =
    std::integral<T> && !std::same_as<T, bool> && !is_char_type_v<T> && (sizeof(T) <= 8);

template <class T>
concept Integer128 = std::same_as<T, Int128> || std::same_as<T, Uint128>;

template <class T>
inline constexpr bool is_text_v = std::same_as<T, std::string_view> || std::same_as<T, std::string>;

template <class T>
inline constexpr bool is_byte_span_v = false;
template <std::size_t E>
inline constexpr bool is_byte_span_v<std::span<const std::uint8_t, E>> = true;
template <std::size_t E>
inline constexpr bool is_byte_span_v<std::span<std::uint8_t, E>> = true;

template <class T>
inline constexpr bool is_byte_array_v = false;
template <std::size_t N>
inline constexpr bool is_byte_array_v<std::array<std::uint8_t, N>> = true;

template <class T>
concept Text = is_text_v<T>;

template <class T>
concept ByteSequence =
    is_byte_span_v<T> || is_byte_array_v<T> || std::same_as<T, std::vector<std::uint8_t>>;

// Values whose whole hash input is one contiguous run of bytes in memory;
// `hash` hashes these in one shot.
template <class T>
inline constexpr bool is_contiguous_bytes_v = Text<T> || ByteSequence<T>;

}  // namespace internal

// SipHash-1-3 with 128-bit output under the key (k0 = 0, k1 = hash_key).
// Streaming: bytes may arrive in any number of pieces and only their
// concatenation counts. Allocates nothing; whole words are read where they
// lie, only the up to 7 bytes of an unfinished word are kept.
class SipHasher13 {
 public:
  explicit SipHasher13(std::uint64_t hash_key) noexcept
      : state_(internal::SipState::keyed(0, hash_key)) {}

  // Appends `size` bytes at `data` (`data` may be null when `size` is 0).
  void write(const std::uint8_t* data, std::size_t size) noexcept {
    if (size == 0) return;
    const std::size_t pending = length_ % 8;
    length_ += size;
    std::size_t i = 0;
    if (pending != 0) {
      const std::size_t take = std::min(8 - pending, size);
      tail_ |= internal::load_le_partial(data, take) << (8 * pending);
      if (pending + take < 8) return;
      state_.compress(tail_);
      i = take;
    }
    for (; size - i >= 8; i += 8) state_.compress(internal::load_le64(data + i));
    tail_ = internal::load_le_partial(data + i, size - i);
  }

  // The two output words, h1 first. Leaves the hasher unchanged.
  struct Output {
    std::uint64_t h1;
    std::uint64_t h2;
  };
  [[nodiscard]] Output finish() const noexcept {
    internal::SipState s = state_;
    const auto out = s.finish(tail_, length_);
    return {out.h1, out.h2};
  }

 private:
  internal::SipState state_;
  std::uint64_t tail_ = 0;    // pending bytes of the unfinished word, little-endian
  std::uint64_t length_ = 0;  // all bytes written so far
};

// A Sink receives hash input: SipHasher13, or e.g. a test's byte collector.
template <class S>
concept HashSink = requires(S& sink, const std::uint8_t* data, std::size_t size) {
  sink.write(data, size);
};

// The hash input of each built-in key kind. All are declared before the
// `ZukHash` concept so that it sees them for fundamental and standard types,
// which bring no namespace of their own to argument-dependent lookup; for the
// same reason code outside namespace zuk calls them as `zuk::zuk_hash`.

// Text: its UTF-8 bytes. Only std::string_view and std::string, exactly: a
// `const char*` would otherwise convert silently, and whether a char pointer
// means text is not ours to guess.
template <internal::Text T, HashSink Sink>
void zuk_hash(const T& text, Sink& sink) {
  sink.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Byte sequences: the bytes, in order.
template <internal::ByteSequence T, HashSink Sink>
void zuk_hash(const T& bytes, Sink& sink) {
  sink.write(bytes.data(), bytes.size());
}

// Integers of 8 to 64 bits: their width in bytes, little-endian, two's
// complement for signed types.
template <internal::SmallInteger T, HashSink Sink>
void zuk_hash(const T& value, Sink& sink) {
  const auto bytes = internal::le_bytes(static_cast<std::make_unsigned_t<T>>(value));
  sink.write(bytes.data(), bytes.size());
}

// 128-bit integers: 16 bytes, little-endian, so the low half comes first.
template <internal::Integer128 T, HashSink Sink>
void zuk_hash(const T& value, Sink& sink) {
  const auto bytes = internal::le_bytes(static_cast<Uint128>(value));
  sink.write(bytes.data(), bytes.size());
}

// Booleans: one byte, 1 or 0. Like every overload here it takes its type
// exactly, so that an integer or a pointer never converts to bool unseen.
template <class T, HashSink Sink>
requires std::same_as<T, bool>
void zuk_hash(const T& value, Sink& sink) {
  const std::uint8_t byte = value ? 1 : 0;
  sink.write(&byte, 1);
}

// Characters: the scalar value as 4 little-endian bytes.
template <class T, HashSink Sink>
requires std::same_as<T, char32_t>
void zuk_hash(const T& value, Sink& sink) {
  const auto bytes = internal::le_bytes(static_cast<std::uint32_t>(value));
  sink.write(bytes.data(), bytes.size());
}

// A type is ZukHash when `zuk_hash(const T&, Sink&)` — found here or by
// argument-dependent lookup — appends its hash input to any Sink.
template <class T>
concept ZukHash = requires(const T& value, SipHasher13& hasher) {
  zuk_hash(value, hasher);
};

// The one-shot hash of `size` bytes at `data` (null allowed when `size` is 0).
[[nodiscard]] inline Hashes hash_bytes(const std::uint8_t* data, std::size_t size,
                                       std::uint64_t hash_key) noexcept {
  auto state = internal::SipState::keyed(0, hash_key);
  std::size_t i = 0;
  for (; size - i >= 8; i += 8) state.compress(internal::load_le64(data + i));
  const std::uint64_t tail = size == i ? 0 : internal::load_le_partial(data + i, size - i);
  const auto out = state.finish(tail, size);
  return internal::split(out.h1, out.h2);
}

namespace internal {

// A number's hash input is its N little-endian bytes, so its SipHash words can
// be taken from the value itself instead of from memory. `bits` is the value
// zero-extended from N bytes.
template <std::size_t N>
[[nodiscard]] constexpr Hashes hash_number(Uint128 bits, std::uint64_t hash_key) noexcept {
  static_assert(N == 1 || N == 2 || N == 4 || N == 8 || N == 16);
  auto state = SipState::keyed(0, hash_key);
  std::uint64_t tail = static_cast<std::uint64_t>(bits);
  if constexpr (N >= 8) {
    state.compress(tail);
    tail = 0;
  }
  if constexpr (N == 16) state.compress(static_cast<std::uint64_t>(bits >> 64));
  const auto out = state.finish(tail, N);
  return split(out.h1, out.h2);
}

// Types that compute their whole `Hashes` themselves, typically by handing a
// contiguous payload to `hash` (see `hash`).
template <class T>
concept HasOwnHashWith = requires(const T& value, std::uint64_t hash_key) {
  { zuk_hash_with(value, hash_key) } -> std::same_as<Hashes>;
};

}  // namespace internal

// The `Hashes` of `value` under `hash_key`: g = h1 >> 32, f1 = low half of h1,
// f2 = low half of h2.
//
// Text, bytes and numbers take a one-shot path without the streaming hasher.
// A type of another namespace may take it too by providing, next to its
// `zuk_hash`, a `Hashes zuk_hash_with(const T&, std::uint64_t hash_key)` found
// by argument-dependent lookup (a variant, say, calling `zuk::hash` on its
// payload); it must equal hashing what `zuk_hash` writes, and must not call
// `hash` on its own type.
template <ZukHash T>
[[nodiscard]] Hashes hash(const T& value, std::uint64_t hash_key) noexcept {
  if constexpr (internal::HasOwnHashWith<T>) {
    return zuk_hash_with(value, hash_key);
  } else if constexpr (internal::is_contiguous_bytes_v<T>) {
    return hash_bytes(reinterpret_cast<const std::uint8_t*>(value.data()), value.size(), hash_key);
  } else if constexpr (internal::SmallInteger<T>) {
    return internal::hash_number<sizeof(T)>(static_cast<std::make_unsigned_t<T>>(value), hash_key);
  } else if constexpr (internal::Integer128<T>) {
    return internal::hash_number<16>(static_cast<Uint128>(value), hash_key);
  } else if constexpr (std::same_as<T, bool>) {
    return internal::hash_number<1>(value ? 1 : 0, hash_key);
  } else if constexpr (std::same_as<T, char32_t>) {
    return internal::hash_number<4>(static_cast<std::uint32_t>(value), hash_key);
  } else {
    SipHasher13 hasher(hash_key);
    zuk_hash(value, hasher);
    const auto out = hasher.finish();
    return internal::split(out.h1, out.h2);
  }
}

// The slot formula, before the remainder: d2 + f1 * d1 + f2, wrapping modulo 2^32.
[[nodiscard]] constexpr std::uint32_t displace(std::uint32_t f1, std::uint32_t f2, std::uint32_t d1,
                                               std::uint32_t d2) noexcept {
  return d2 + f1 * d1 + f2;
}

}  // namespace zuk

#include "keys/parsed_key.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "zuk/shared/stop.h"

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

// The width in bytes of an integer kind's values; 0 for every other kind.
std::size_t integer_width(KeyKind kind) {
  switch (kind) {
    case KeyKind::I8:
    case KeyKind::U8:
      return 1;
    case KeyKind::I16:
    case KeyKind::U16:
      return 2;
    case KeyKind::I32:
    case KeyKind::U32:
      return 4;
    case KeyKind::I64:
    case KeyKind::U64:
    case KeyKind::Isize:
    case KeyKind::Usize:
      return 8;
    case KeyKind::I128:
    case KeyKind::U128:
      return 16;
    default:
      return 0;
  }
}

bool is_signed(KeyKind kind) {
  switch (kind) {
    case KeyKind::I8:
    case KeyKind::I16:
    case KeyKind::I32:
    case KeyKind::I64:
    case KeyKind::I128:
    case KeyKind::Isize:
      return true;
    default:
      return false;
  }
}

// The low `width` bytes of `bits`, little-endian.
std::string le_bytes(Uint128 bits, std::size_t width) {
  std::string out(width, '\0');
  for (std::size_t i = 0; i < width; ++i) out[i] = static_cast<char>(bits >> (8 * i));
  return out;
}

}  // namespace

ParsedKey ParsedKey::from_bits(KeyKind kind, Uint128 bits) {
  const std::size_t width = integer_width(kind);
  if (width == 0) stop("internal fault: integer key of a non-integer kind");
  return ParsedKey(kind, le_bytes(bits, width));
}

Uint128 ParsedKey::bits() const noexcept {
  Uint128 bits = 0;
  for (std::size_t i = bytes_.size(); i-- > 0;) {
    bits = bits << 8U | static_cast<std::uint8_t>(bytes_[i]);
  }
  return bits;
}

bool ParsedKey::fold_ascii_case() noexcept {
  if (kind_ != KeyKind::String && kind_ != KeyKind::Bytes) return false;
  for (char& byte : bytes_) {
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte | 0x20);
  }
  return true;
}

bool ParsedKey::negate() noexcept {
  if (!is_signed(kind_)) return false;
  bytes_ = le_bytes(Uint128{0} - bits(), bytes_.size());
  return true;
}

std::size_t ParsedKeyHash::operator()(const ParsedKey& key) const noexcept {
  // Every 8-byte word of the bytes mixed into the state in turn, the last
  // one zero-padded, then the length and the kind: a scalar's bytes are one
  // or two words, so small numbers spread as well as text does.
  const std::string_view bytes = key.bytes();
  std::uint64_t state = 0;
  for (std::size_t at = 0; at < bytes.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, std::min<std::size_t>(8, bytes.size() - at));
    state = mix(state ^ word);
  }
  state = mix(state ^ (std::uint64_t{bytes.size()} << 8U | static_cast<std::uint64_t>(key.kind())));
  return static_cast<std::size_t>(state);
}

}  // namespace zuk

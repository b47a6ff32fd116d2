/*
 * Turns the text of one literal into its kind, value and suffix. `decode_literal` checks the
 * UTF-8, then picks a decoder for numbers, quoted strings, single characters or raw strings from
 * the first one or two bytes. Each decoder finds where the literal proper ends and requires the
 * rest to pass `is_suffix`. Quoted bodies then go through `internal::unescape`, while numbers are
 * scanned and converted to base 10 here. Every refusal returns a fresh default value, so no caller
 * sees a half-filled result.
 */
#include "tokens/literal.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "tokens/escape.h"
#include "tokens/unicode.h"

namespace zuk {

namespace {

using internal::QuoteMode;

// Non-decimal literals are converted to base 10 by repeated division, which
// is quadratic in their length; past this many significant bits (far beyond
// any integer type) they are not converted at all, only marked.
constexpr std::size_t kMaxConvertedBits = 65536;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The 99 for a non-digit is above every base, so `< 16` and `>= base` reject it without a separate
// test.
int digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Whether `text` is empty or one identifier, which is what rustc's lexer
// takes as a literal suffix (`_` alone it refuses).
bool is_suffix(std::string_view text) {
  if (text.empty()) return true;
  if (text == "_") return false;
  internal::Decoded d = internal::decode_utf8(text, 0);
  if (!internal::is_id_start(d.c)) return false;
  // Steps by whole characters, not bytes. This relies on the UTF-8 check in `decode_literal`, made
  // before any text gets here.
  for (std::size_t i = d.size; i < text.size(); i += d.size) {
    d = internal::decode_utf8(text, i);
    if (!internal::is_id_continue(d.c)) return false;
  }
  return true;
}

LiteralValue unclassified() {
  return LiteralValue{};
}

// Base-10 digits of a literal in base 2, 8 or 16 (digits without
// underscores, most significant first, no leading zeros, not empty).
std::string power_of_two_to_decimal(std::string_view digits, int base) {
  const unsigned bits_per_digit = base == 2 ? 1 : base == 8 ? 3 : 4;
  // Little-endian 32-bit limbs of the value.
  std::vector<std::uint32_t> limbs((digits.size() * bits_per_digit + 31) / 32 + 1, 0);
  std::size_t bit = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    const auto value = static_cast<std::uint64_t>(digit_value(digits[i]));
    const std::size_t limb = bit / 32;
    const unsigned shift = bit % 32;
    // An octal digit can straddle two limbs, hence the 64-bit shift. The eleventh digit from the
    // right starts at bit 30: 7 << 30 is 0x1C0000000, which leaves 0xC0000000 in this limb and
    // carries 1 into the next.
    const std::uint64_t placed = value << shift;
    limbs[limb] |= static_cast<std::uint32_t>(placed);
    if ((placed >> 32) != 0) limbs[limb + 1] |= static_cast<std::uint32_t>(placed >> 32);
    bit += bits_per_digit;
  }
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  if (limbs.empty()) return "0";
  // Repeated division by 10^9 yields nine decimal digits at a time, least
  // significant chunk first.
  constexpr std::uint32_t kChunk = 1000000000;
  std::vector<std::uint32_t> chunks;
  while (!limbs.empty()) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs.size(); i-- > 0;) {
      // The remainder stays below 10^9, so `current / kChunk` is below 2^32 and fits back into the
      // limb.
      const std::uint64_t current = (remainder << 32) | limbs[i];
      limbs[i] = static_cast<std::uint32_t>(current / kChunk);
      remainder = current % kChunk;
    }
    chunks.push_back(static_cast<std::uint32_t>(remainder));
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  }
  std::string out = std::to_string(chunks.back());
  // Chunks below the top one need their zeros back: 0x3B9ACA07 gives the chunks 7 and 1, which
  // join as "1" and "000000007". The top chunk is never padded.
  for (std::size_t i = chunks.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(chunks[i]);
    out.append(9 - part.size(), '0');
    out += part;
  }
  return out;
}

// Numbers, by the same rules as the lexer: digits, an optional fraction and
// exponent, an optional identifier suffix.
LiteralValue decode_number(std::string_view text) {
  std::size_t pos = 0;
  const auto at = [&](std::size_t p) { return p < text.size() ? text[p] : '\0'; };
  // Returns whether a real digit was seen; underscores are consumed but do not count, so `0x_`
  // fails. For bases 2 and 8 it takes any decimal digit, and `0b12` is refused later, when the
  // digits are checked against the base.
  const auto eat_digits = [&](int base) {
    bool any = false;
    while (pos < text.size()) {
      const char c = text[pos];
      if (c == '_') {
        ++pos;
      } else if (base == 16 ? digit_value(c) < 16 : is_digit(c)) {
        any = true;
        ++pos;
      } else {
        break;
      }
    }
    return any;
  };

  int base = 10;
  bool may_have_fraction = true;
  if (at(0) == '0' && (at(1) == 'b' || at(1) == 'o' || at(1) == 'x')) {
    base = at(1) == 'b' ? 2 : at(1) == 'o' ? 8 : 16;
    pos = 2;
    if (!eat_digits(base)) return unclassified();
  } else {
    // The caller has already made sure the first character is a digit.
    ++pos;
    if (at(0) == '0' && !is_digit(at(1)) && at(1) != '_' && at(1) != '.' && at(1) != 'e' &&
        at(1) != 'E') {
      may_have_fraction = false;
    } else {
      eat_digits(10);
    }
  }
  const std::size_t digits_end = pos;
  bool is_float = false;
  if (may_have_fraction) {
    const auto eat_exponent = [&] {
      ++pos;
      if (at(pos) == '+' || at(pos) == '-') ++pos;
      return eat_digits(10);
    };
    const char c = at(pos);
    // A dot is no fraction before another dot or an identifier, as in `1..2` or `1.foo`. It then
    // stays in the suffix, which `is_suffix` refuses. In `1.` the dot ends the text and belongs to
    // the number, giving a float written "1.".
    const bool fraction =
        c == '.' && at(pos + 1) != '.' &&
        (pos + 1 >= text.size() || !internal::is_id_start(internal::decode_utf8(text, pos + 1).c));
    if (fraction) {
      ++pos;
      is_float = true;
      if (is_digit(at(pos))) {
        eat_digits(10);
        if ((at(pos) == 'e' || at(pos) == 'E') && !eat_exponent()) return unclassified();
      }
    } else if (c == 'e' || c == 'E') {
      // An `e` right after the digits commits to an exponent, so `1em` is refused rather than read
      // with the suffix `em`.
      is_float = true;
      if (!eat_exponent()) return unclassified();
    }
  }

  LiteralValue out;
  out.suffix = text.substr(pos);
  if (!is_suffix(out.suffix)) return unclassified();
  const bool float_suffix = out.suffix == "f32" || out.suffix == "f64";
  if (is_float || float_suffix) {
    // Catches forms such as `0x1.5` and `0b1f32`. `0x1f32` does not get here: its `f32` was eaten
    // as hex digits, making it the integer 7986.
    if (base != 10) return unclassified();
    out.kind = LiteralKind::Float;
    // Underscores stay in a float's value: `1_0.5f32` gives "1_0.5".
    out.value = std::string(text.substr(0, pos));
    return out;
  }

  const std::string_view written =
      text.substr(base == 10 ? 0 : 2, digits_end - (base == 10 ? 0 : 2));
  std::string digits;
  digits.reserve(written.size());
  for (const char c : written) {
    if (c == '_') continue;
    if (digit_value(c) >= base) return unclassified();
    if (digits.empty() && c == '0') continue;  // leading zeros
    digits.push_back(c);
  }
  out.kind = LiteralKind::Integer;
  // Only zeros were written, and all were skipped as leading ones.
  if (digits.empty()) {
    out.value.push_back('0');
  } else if (base == 10) {
    out.value = std::move(digits);
  } else {
    const std::size_t bits_per_digit = base == 2 ? 1 : base == 8 ? 3 : 4;
    const auto leading = static_cast<unsigned>(digit_value(digits[0]));
    // The top digit counts only the bits it uses: 0x1F has 4 + 1 = 5. It is nonzero because
    // leading zeros were dropped.
    const std::size_t bits =
        (digits.size() - 1) * bits_per_digit + static_cast<std::size_t>(std::bit_width(leading));
    if (bits > kMaxConvertedBits) {
      out.too_long_to_convert = true;
    } else {
      out.value = power_of_two_to_decimal(digits, base);
    }
  }
  return out;
}

// Finds the end of a quoted body: the quote that is not escaped.
std::size_t closing_double_quote(std::string_view text, std::size_t body) {
  for (std::size_t p = body; p < text.size(); ++p) {
    if (text[p] == '"') return p;
    // Skips the byte after a backslash, so `\"` does not end the body, while in `\\"` the quote
    // does.
    if (text[p] == '\\' && p + 1 < text.size()) ++p;
  }
  return std::string_view::npos;
}

LiteralValue decode_quoted(std::string_view text, std::size_t body, QuoteMode mode,
                           LiteralKind kind) {
  const std::size_t close = closing_double_quote(text, body);
  if (close == std::string_view::npos) return unclassified();
  LiteralValue out;
  out.suffix = text.substr(close + 1);
  if (!is_suffix(out.suffix)) return unclassified();
  // A returned problem means failure; anything already decoded into `out` is dropped with it.
  if (internal::unescape(text.substr(body, close - body), mode, {&out.value, nullptr})) {
    return unclassified();
  }
  out.kind = kind;
  return out;
}

LiteralValue decode_single(std::string_view text, std::size_t body, QuoteMode mode) {
  // The body is one character or one escape; the escape check rejects
  // anything longer, so the first unescaped quote after it ends it.
  std::size_t p = body;
  // Steps over the first character or escape before looking for a quote, so in `'\''` the search
  // starts at the last quote. The step can pass the end of the text; the bounds check below
  // catches that.
  if (p < text.size() && text[p] == '\\')
    p += 2;
  else if (p < text.size())
    p += internal::decode_utf8(text, p).size;
  while (p < text.size() && text[p] != '\'') ++p;
  if (p >= text.size()) return unclassified();
  LiteralValue out;
  out.suffix = text.substr(p + 1);
  if (!is_suffix(out.suffix)) return unclassified();
  if (internal::unescape(text.substr(body, p - body), mode, {nullptr, &out.code_point})) {
    return unclassified();
  }
  out.kind = mode == QuoteMode::Byte ? LiteralKind::Byte : LiteralKind::Char;
  return out;
}

LiteralValue decode_raw(std::string_view text, std::size_t after_r, QuoteMode mode,
                        LiteralKind kind) {
  std::size_t p = after_r;
  while (p < text.size() && text[p] == '#') ++p;
  const std::size_t hashes = p - after_r;
  // Requiring the quote also turns away raw identifiers such as `r#name`.
  if (hashes > 255 || p >= text.size() || text[p] != '"') return unclassified();
  const std::size_t body = p + 1;
  const std::string closing = '"' + std::string(hashes, '#');
  // The closing needs as many `#` as the opening, so `"#` inside `r##"..."##` is body text. A
  // surplus `#` after the closing lands in the suffix and is refused there.
  const std::size_t close = text.find(closing, body);
  if (close == std::string_view::npos) return unclassified();
  LiteralValue out;
  out.suffix = text.substr(close + closing.size());
  if (!is_suffix(out.suffix)) return unclassified();
  if (internal::unescape(text.substr(body, close - body), mode, {&out.value, nullptr})) {
    return unclassified();
  }
  out.kind = kind;
  return out;
}

}  // namespace

LiteralValue decode_literal(std::string_view text) {
  // The decoders step through the text with `decode_utf8`, so the whole text is validated first.
  if (text.empty() || internal::find_invalid_utf8(text) != text.size()) return unclassified();
  const char first = text[0];
  const char second = text.size() > 1 ? text[1] : '\0';
  if (first == '-' || is_digit(first)) {
    // A leading minus only comes from a token another macro built
    // (`Literal::i32_suffixed(-5)`); it stays in front of the digits.
    const bool negative = first == '-';
    // Only a number may follow the minus; `-"a"` and `--5` are refused.
    if (negative && !is_digit(second)) return unclassified();
    // Dropping the minus only narrows the view, so the suffix still points into the caller's text.
    LiteralValue out = decode_number(negative ? text.substr(1) : text);
    if (negative && out.kind != LiteralKind::Unclassified) out.value = '-' + out.value;
    return out;
  }
  switch (first) {
    case '"':
      return decode_quoted(text, 1, QuoteMode::Str, LiteralKind::String);
    case '\'':
      return decode_single(text, 1, QuoteMode::Char);
    case 'r':
      return decode_raw(text, 1, QuoteMode::RawStr, LiteralKind::String);
    case 'b':
      if (second == '\'') return decode_single(text, 2, QuoteMode::Byte);
      if (second == '"') return decode_quoted(text, 2, QuoteMode::ByteStr, LiteralKind::ByteString);
      if (second == 'r') return decode_raw(text, 2, QuoteMode::RawByteStr, LiteralKind::ByteString);
      return unclassified();
    case 'c':
      if (second == '"') return decode_quoted(text, 2, QuoteMode::CStr, LiteralKind::CString);
      if (second == 'r') return decode_raw(text, 2, QuoteMode::RawCStr, LiteralKind::CString);
      return unclassified();
    default:
      return unclassified();
  }
}

}  // namespace zuk

/*
 * Decodes the body of a quoted literal into its value, or reports the first problem with the byte
 * range it covers. `unescape` sends character and byte literals to `unescape_single`, copies a
 * string body that needs no decoding in one piece, and walks any other body unit by unit. Both
 * walks share the `Reader` cursor, whose position supplies the next character and also the end of
 * a reported range. Decoded units leave through `emit`, which chooses between a single byte and
 * UTF-8.
 */
#include "tokens/escape.h"

#include "diagnostics/messages.h"
#include "tokens/unicode.h"

namespace zuk::internal {

namespace {

bool is_byte_mode(QuoteMode mode) {
  return mode == QuoteMode::Byte || mode == QuoteMode::ByteStr || mode == QuoteMode::RawByteStr;
}
bool is_raw(QuoteMode mode) {
  return mode == QuoteMode::RawStr || mode == QuoteMode::RawByteStr || mode == QuoteMode::RawCStr;
}
bool is_c_mode(QuoteMode mode) {
  return mode == QuoteMode::CStr || mode == QuoteMode::RawCStr;
}
bool is_single(QuoteMode mode) {
  return mode == QuoteMode::Char || mode == QuoteMode::Byte;
}

// Called only for byte kinds, so the default case stands for a non-raw byte string.
std::string_view non_ascii_message(QuoteMode mode) {
  switch (mode) {
    case QuoteMode::Byte:
      return messages::kNonAsciiByte;
    case QuoteMode::RawByteStr:
      return messages::kNonAsciiRawByteString;
    default:
      return messages::kNonAsciiByteString;
  }
}

// Gives -1 for anything but a hex digit; callers must test for that before they cast to an
// unsigned type.
int hex_value(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// One decoded unit: a scalar value, or (from `\xHH` in a C string) a raw
// byte that must not be re-encoded as UTF-8.
struct Unit {
  char32_t value = 0;
  bool raw_byte = false;
};

// A cursor over the body. `pos_` is a byte offset that moves by whole decoded characters, and
// callers check `done()` before they peek or read.
class Reader {
 public:
  Reader(std::string_view body, QuoteMode mode) : body_(body), mode_(mode) {}

  [[nodiscard]] bool done() const { return pos_ >= body_.size(); }
  [[nodiscard]] std::uint32_t pos() const { return static_cast<std::uint32_t>(pos_); }
  [[nodiscard]] Decoded peek() const { return decode_utf8(body_, pos_); }
  Decoded next() {
    const Decoded d = peek();
    pos_ += d.size;
    return d;
  }

  // The range runs from `begin` to the cursor, so an offending character has to be consumed first
  // to be covered. For the body `a\q`, `begin` is 1 and the cursor stands at 3 once `q` is read,
  // giving bytes 1 to 3.
  EscapeProblem problem(std::string_view message, std::uint32_t begin) const {
    return EscapeProblem{std::string(message), begin, pos()};
  }
  EscapeProblem problem_with_char(std::string_view message, char32_t c, std::uint32_t begin) const {
    return EscapeProblem{messages::fill(messages::kWithCharacter, {message, escape_for_message(c)}),
                         begin, pos()};
  }

  // After a `\`: reads the rest of one escape into `unit`.
  std::optional<EscapeProblem> escape(std::uint32_t begin, Unit& unit) {
    if (done()) return problem(messages::kTrailingSlash, begin);
    const char32_t c = next().c;
    switch (c) {
      case 'n':
        unit.value = '\n';
        return std::nullopt;
      case 'r':
        unit.value = '\r';
        return std::nullopt;
      case 't':
        unit.value = '\t';
        return std::nullopt;
      case '\\':
      case '\'':
      case '"':
        unit.value = c;
        return std::nullopt;
      // Accepted here in every mode; `unescape` turns the resulting zero down afterwards for C
      // strings.
      case '0':
        unit.value = 0;
        return std::nullopt;
      case 'x':
        return hex_escape(begin, unit);
      case 'u':
        return unicode_escape(begin, unit);
      default:
        return problem_with_char(
            is_byte_mode(mode_) ? messages::kUnknownByteEscape : messages::kUnknownCharacterEscape,
            c, begin);
    }
  }

 private:
  std::optional<EscapeProblem> hex_escape(std::uint32_t begin, Unit& unit) {
    int value = 0;
    for (int i = 0; i < 2; ++i) {
      if (done()) return problem(messages::kNumericEscapeTooShort, begin);
      const char32_t d = next().c;
      const int digit = hex_value(d);
      if (digit < 0) {
        return problem_with_char(messages::kInvalidNumericEscapeCharacter, d, begin);
      }
      value = value * 16 + digit;
    }
    // Two digits reach at most 0xFF. In a character or ordinary string `\x7f` passes, while `\x80`
    // (8 * 16 + 0 = 128) is refused; byte and C kinds take the full range.
    if (value > 0x7F && !is_byte_mode(mode_) && !is_c_mode(mode_)) {
      return problem(messages::kOutOfRangeHexEscape, begin);
    }
    unit.value = static_cast<char32_t>(value);
    unit.raw_byte = is_c_mode(mode_);
    return std::nullopt;
  }

  std::optional<EscapeProblem> unicode_escape(std::uint32_t begin, Unit& unit) {
    if (done() || peek().c != '{') return problem(messages::kIncorrectUnicodeEscape, begin);
    next();
    if (done()) return problem(messages::kUnterminatedUnicodeEscape, begin);
    // The first character is read apart from the loop because an underscore or a closing brace
    // here is an error of its own, while later underscores are skipped.
    const char32_t first = next().c;
    if (first == '_') return problem(messages::kUnicodeEscapeUnderscore, begin);
    if (first == '}') return problem(messages::kEmptyUnicodeEscape, begin);
    if (hex_value(first) < 0) {
      return problem_with_char(messages::kInvalidUnicodeEscapeCharacter, first, begin);
    }
    std::uint32_t value = static_cast<std::uint32_t>(hex_value(first));
    int digits = 1;
    while (true) {
      if (done()) return problem(messages::kUnterminatedUnicodeEscape, begin);
      const char32_t c = next().c;
      if (c == '_') continue;
      if (c == '}') break;
      const int digit = hex_value(c);
      if (digit < 0) return problem_with_char(messages::kInvalidUnicodeEscapeCharacter, c, begin);
      // Past six digits the value is wrong anyway; stop before it overflows.
      if (++digits <= 6) value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    // Checked only after the closing brace, so the range covers the whole escape, and a bad
    // character or a missing brace is reported ahead of the length.
    if (digits > 6) return problem(messages::kOverlongUnicodeEscape, begin);
    if (is_byte_mode(mode_)) return problem(messages::kUnicodeEscapeInByteString, begin);
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
      return problem(messages::kInvalidUnicodeEscape, begin);
    }
    unit.value = value;
    return std::nullopt;
  }

  std::string_view body_;
  QuoteMode mode_;
  std::size_t pos_ = 0;
};

// Either output pointer may be null. The code point is stored before the test of `bytes`, so a
// caller can ask for it alone.
void emit(const Unit& unit, QuoteMode mode, const Unescaped& into) {
  if (into.code_point != nullptr) *into.code_point = unit.value;
  if (into.bytes == nullptr) return;
  if (unit.raw_byte || is_byte_mode(mode)) {
    into.bytes->push_back(static_cast<char>(static_cast<unsigned char>(unit.value)));
  } else {
    append_utf8(*into.bytes, unit.value);
  }
}

// Emits only after the whole body has been checked, so a failure leaves the outputs untouched.
std::optional<EscapeProblem> unescape_single(std::string_view body, QuoteMode mode,
                                             const Unescaped& into) {
  Reader reader(body, mode);
  if (reader.done()) return EscapeProblem{std::string(messages::kEmptyCharacterLiteral), 0, 0};
  Unit unit;
  const std::uint32_t begin = reader.pos();
  const char32_t c = reader.next().c;
  if (c == '\\') {
    if (auto problem = reader.escape(begin, unit)) return problem;
  } else if (c == '\n' || c == '\t' || c == '\'') {
    return reader.problem_with_char(
        mode == QuoteMode::Byte ? messages::kByteMustBeEscaped : messages::kCharacterMustBeEscaped,
        c, begin);
  } else if (c == '\r') {
    return reader.problem(messages::kCarriageReturnMustBeEscaped, begin);
  } else if (c >= 0x80 && mode == QuoteMode::Byte) {
    return reader.problem(non_ascii_message(mode), begin);
  } else {
    unit.value = c;
  }
  // One unit must use up the body. `\n` is two bytes but one unit and passes; `ab` leaves `b`
  // unread, and the range then covers the entire body.
  if (!reader.done()) {
    return EscapeProblem{std::string(messages::kMoreThanOneCodepoint), 0,
                         static_cast<std::uint32_t>(body.size())};
  }
  emit(unit, mode, into);
  return std::nullopt;
}

// Whether a string body means exactly its bytes: nothing escaped, no CR,
// nothing its kind forbids. Nearly every key of a real table is like this.
bool is_plain(std::string_view body, QuoteMode mode) {
  const bool ascii_only = is_byte_mode(mode);
  const bool no_nul = is_c_mode(mode);
  for (const char c : body) {
    const auto byte = static_cast<unsigned char>(c);
    // A backslash rules out the shortcut even in raw strings, where the slow path then copies it
    // unchanged. Non-ASCII text passes in kinds that allow it.
    if (byte == '\\' || byte == '\r' || (ascii_only && byte >= 0x80) || (no_nul && byte == 0)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<EscapeProblem> unescape(std::string_view body, QuoteMode mode, Unescaped into) {
  // Must come before the plain shortcut, which would accept an empty body or several characters.
  if (is_single(mode)) return unescape_single(body, mode, into);
  if (is_plain(body, mode)) {
    if (into.bytes != nullptr) into.bytes->append(body);
    return std::nullopt;
  }
  // Units are written as they are decoded, so on a problem the bytes before it have already been
  // appended.
  Reader reader(body, mode);
  while (!reader.done()) {
    const std::uint32_t begin = reader.pos();
    const char32_t c = reader.next().c;
    Unit unit;
    unit.value = c;
    // Skipping the CR leaves the LF for the next round, so CR LF comes out as a single LF, in raw
    // strings too.
    if (c == '\r') {
      // CRLF is a line break (rustc normalises it before lexing); a lone CR
      // is not allowed anywhere in a literal.
      if (!reader.done() && reader.peek().c == '\n') continue;
      return reader.problem(is_raw(mode) ? messages::kBareCrRawString : messages::kBareCrString,
                            begin);
    }
    if (c == '\\' && !is_raw(mode)) {
      // The cursor is already past the backslash. With a CR next, the byte after it must be LF,
      // and the size test keeps that lookup inside the body; a backslash before a lone CR goes to
      // `escape` and fails as unknown.
      const bool continuation =
          !reader.done() &&
          (reader.peek().c == '\n' || (reader.peek().c == '\r' && reader.pos() + 1 < body.size() &&
                                       body[reader.pos() + 1] == '\n'));
      if (continuation) {
        // A line continuation drops the line break and the ASCII whitespace
        // after it.
        while (!reader.done()) {
          const char32_t w = reader.peek().c;
          if (w != ' ' && w != '\t' && w != '\n' && w != '\r') break;
          reader.next();
        }
        continue;
      }
      if (auto problem = reader.escape(begin, unit)) return problem;
    } else if (c >= 0x80 && is_byte_mode(mode)) {
      return reader.problem(non_ascii_message(mode), begin);
    }
    if (is_c_mode(mode) && unit.value == 0) return reader.problem(messages::kNulInCString, begin);
    emit(unit, mode, into);
  }
  return std::nullopt;
}

}  // namespace zuk::internal

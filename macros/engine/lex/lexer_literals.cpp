// Literal tokens: numbers, quoted and raw literals. The scanning rules are
// rustc's own, including where a literal ends and where rustc's lexer reports
// an error, because a proc macro only ever sees what they accept.
#include <string>

#include "diagnostics/messages.h"
#include "lex/internal/lexer_internal.h"

namespace zuk::internal {

namespace {

bool is_digit(char32_t c) {
  return c >= '0' && c <= '9';
}
bool is_hex_digit(char32_t c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string_view unterminated_message(QuoteMode mode) {
  switch (mode) {
    case QuoteMode::Char:
      return messages::kUnterminatedCharacter;
    case QuoteMode::Byte:
      return messages::kUnterminatedByte;
    case QuoteMode::Str:
      return messages::kUnterminatedString;
    case QuoteMode::ByteStr:
      return messages::kUnterminatedByteString;
    case QuoteMode::CStr:
      return messages::kUnterminatedCString;
    default:
      return messages::kUnterminatedRawString;
  }
}

}  // namespace

void Lexer::number() {
  const std::size_t begin = pos_;
  const auto byte_at = [&](std::size_t p) -> char32_t {
    return p < src_.size() ? static_cast<unsigned char>(src_[p]) : kEof;
  };
  const auto eat_digits = [&](auto&& is_valid) {
    bool any = false;
    while (true) {
      const char32_t c = byte_at(pos_);
      if (c == '_') {
        ++pos_;
      } else if (is_valid(c)) {
        any = true;
        ++pos_;
      } else {
        return any;
      }
    }
  };
  const auto decimal = [](char32_t c) { return is_digit(c); };

  int base = 10;
  bool empty_int = false;
  bool may_have_fraction = true;
  const char32_t first = byte_at(pos_);
  ++pos_;
  if (first == '0') {
    const char32_t c = byte_at(pos_);
    if (c == 'b' || c == 'o') {
      base = c == 'b' ? 2 : 8;
      ++pos_;
      // Binary and octal take every decimal digit here; the wrong ones are
      // reported below, as rustc does.
      empty_int = !eat_digits(decimal);
    } else if (c == 'x') {
      base = 16;
      ++pos_;
      empty_int = !eat_digits(is_hex_digit);
    } else if (is_digit(c) || c == '_') {
      eat_digits(decimal);
    } else if (c != '.' && c != 'e' && c != 'E') {
      may_have_fraction = false;  // just `0`
    }
  } else {
    eat_digits(decimal);
  }

  bool is_float = false;
  bool empty_exponent = false;
  if (!empty_int && may_have_fraction) {
    const auto eat_exponent = [&] {
      ++pos_;  // e or E
      if (byte_at(pos_) == '+' || byte_at(pos_) == '-') ++pos_;
      return eat_digits(decimal);
    };
    const char32_t c = byte_at(pos_);
    // `1..2`, `1.foo()` and `x.0.1`-style field access keep the integer.
    if (c == '.' && byte_at(pos_ + 1) != '.' && !is_id_start(at(pos_ + 1).c)) {
      ++pos_;
      is_float = true;
      if (is_digit(byte_at(pos_))) {
        eat_digits(decimal);
        if (byte_at(pos_) == 'e' || byte_at(pos_) == 'E') empty_exponent = !eat_exponent();
      }
    } else if (c == 'e' || c == 'E') {
      is_float = true;
      empty_exponent = !eat_exponent();
    }
  }
  const std::size_t suffix_begin = pos_;
  pos_ = eat_suffix(pos_);

  if (empty_int) {
    fail(std::string(messages::kNoValidDigits), begin, pos_);
    return;
  }
  if (is_float) {
    if (empty_exponent) {
      fail(std::string(messages::kExponentWithoutDigits), begin, pos_);
      return;
    }
    if (base != 10) {
      fail(std::string(base == 16  ? messages::kHexadecimalFloat
                       : base == 8 ? messages::kOctalFloat
                                   : messages::kBinaryFloat),
           begin, pos_);
      return;
    }
  } else if (base == 2 || base == 8) {
    for (std::size_t i = begin + 2; i < suffix_begin; ++i) {
      const char digit = src_[i];
      if (digit != '_' && digit - '0' >= base) {
        fail(std::string(base == 2 ? messages::kInvalidBase2Digit : messages::kInvalidBase8Digit),
             i, i + 1);
        return;
      }
    }
  }
  push_literal_text(begin, pos_);
}

bool Lexer::quoted_suffix(std::size_t pos) {
  pos_ = eat_suffix(pos);
  if (pos_ - pos == 1 && src_[pos] == '_') {
    fail(std::string(messages::kUnderscoreSuffix), pos, pos_);
    return false;
  }
  return true;
}

void Lexer::check_quoted(std::size_t begin, std::size_t body, std::size_t body_end,
                         QuoteMode mode) {
  auto problem = unescape(src_.substr(body, body_end - body), mode);
  if (!problem) return;
  if (problem->begin == problem->end) {
    // Nothing in particular (an empty `''`): the whole literal.
    fail(std::move(problem->message), begin, body_end + 1);
  } else {
    fail(std::move(problem->message), body + problem->begin, body + problem->end);
  }
}

void Lexer::quoted_double(std::size_t begin, std::size_t body, QuoteMode mode) {
  std::size_t p = body;
  // A plain string body (no backslash, no CR) is valid as it stands, so
  // the escape check has nothing to find in it.
  bool plain = mode == QuoteMode::Str;
  while (true) {
    if (p >= src_.size()) {
      fail(std::string(unterminated_message(mode)), begin, src_.size());
      return;
    }
    const char c = src_[p];
    if (c == '"') break;
    if (c == '\r') plain = false;
    // Only `\\` and `\"` matter for finding the end; the escape check
    // below reads the rest.
    if (c == '\\') {
      plain = false;
      if (p + 1 < src_.size() && (src_[p + 1] == '\\' || src_[p + 1] == '"')) ++p;
    }
    ++p;
  }
  const std::size_t body_end = p;
  if (!quoted_suffix(p + 1)) return;
  if (!plain) check_quoted(begin, body, body_end, mode);
  if (!failed()) push_literal_text(begin, pos_);
}

void Lexer::quoted_single(std::size_t begin, std::size_t body, QuoteMode mode) {
  std::size_t p = body;
  bool terminated = false;
  const Decoded first = at(p);
  if (first.c != '\\' && first.size != 0 && at(p + first.size).c == '\'') {
    // The one-character form, where even `/` or a newline is the content.
    p += first.size + 1;
    terminated = true;
  } else {
    while (true) {
      const Decoded d = at(p);
      if (d.c == '\'') {
        ++p;
        terminated = true;
        break;
      }
      // rustc stops at what is probably a comment, a newline not followed
      // by a quote, or the end of input: the literal is unterminated.
      if (d.c == '/' || d.c == kEof) break;
      if (d.c == '\n' && at(p + 1).c != '\'') break;
      if (d.c == '\\') {
        p += 1;
        p += at(p).size;
      } else {
        p += d.size;
      }
    }
  }
  if (!terminated) {
    fail(std::string(unterminated_message(mode)), begin, p);
    return;
  }
  if (!quoted_suffix(p)) return;
  check_quoted(begin, body, p - 1, mode);
  if (!failed()) push_literal_text(begin, pos_);
}

void Lexer::quoted_raw(std::size_t begin, std::size_t after_r, QuoteMode mode) {
  std::size_t p = after_r;
  while (p < src_.size() && src_[p] == '#') ++p;
  const std::size_t hashes = p - after_r;
  Decoded starter = at(p);
  // CRLF reaches rustc's lexer as LF.
  if (starter.c == '\r' && at(p + 1).c == '\n') starter = Decoded{'\n', 2};
  if (starter.c != '"') {
    fail(messages::fill(messages::kRawStringDelimiter,
                        {escape_for_message(starter.c == kEof ? 0 : starter.c)}),
         begin, p + starter.size);
    return;
  }
  const std::size_t body = p + 1;
  std::size_t body_end = std::string_view::npos;
  for (std::size_t q = body; q < src_.size(); ++q) {
    if (src_[q] != '"') continue;
    std::size_t n = 0;
    while (n < hashes && q + 1 + n < src_.size() && src_[q + 1 + n] == '#') ++n;
    if (n == hashes) {
      body_end = q;
      break;
    }
  }
  if (body_end == std::string_view::npos) {
    fail(std::string(unterminated_message(mode)), begin, src_.size());
    return;
  }
  if (hashes > 255) {
    fail(messages::fill(messages::kTooManyHashes, {std::to_string(hashes)}), begin,
         body_end + 1 + hashes);
    return;
  }
  if (!quoted_suffix(body_end + 1 + hashes)) return;
  check_quoted(begin, body, body_end, mode);
  if (!failed()) push_literal_text(begin, pos_);
}

}  // namespace zuk::internal

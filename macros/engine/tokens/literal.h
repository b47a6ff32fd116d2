// The kind and decoded value of one literal token, from its source text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zuk {

enum class LiteralKind : std::uint8_t {
  String,      // "..." and r#"..."#
  ByteString,  // b"..." and br#"..."#
  CString,     // c"..." and cr#"..."#
  Byte,        // b'x'
  Char,        // 'x'
  Integer,     // 12, 0x1F_u8, 0b1010, 7i32
  Float,       // 1.5, 1e3, 2f32 (a decimal integer with an f32/f64 suffix)
  Unclassified,
};

struct LiteralValue {
  LiteralKind kind = LiteralKind::Unclassified;
  // String: the decoded text (UTF-8). ByteString, CString: the decoded bytes
  // (a C string without its terminating NUL). Integer: the value in base 10,
  // canonical (no underscores, no leading zeros, "0" for zero), with a
  // leading '-' when the token text itself starts with one. Float: the
  // number as written, suffix excluded. Byte, Char: empty.
  std::string value;
  // Char: the Unicode scalar value. Byte: the byte, 0..255.
  char32_t code_point = 0;
  // The literal's suffix ("u8", "i128", "f32", or any identifier rustc's
  // lexer accepts there); "" without one. A view into the text passed to
  // `decode_literal`. Whether a suffix is allowed on a kind is the caller's
  // business (rustc's lexer accepts `"a"x`, its parser does not).
  std::string_view suffix;
  // Integer: a non-decimal literal of more than 65536 significant bits,
  // whose base-10 digits would cost too much to write out; `value` is then
  // empty. No integer type holds it.
  bool too_long_to_convert = false;
};

// Decodes the source text of one literal token: every escape resolved, raw
// forms taken as written, CRLF read as LF. Text that is not exactly one
// literal rustc's lexer accepts without error gives `Unclassified`. Never
// throws on bad input (only std::bad_alloc).
[[nodiscard]] LiteralValue decode_literal(std::string_view literal_token_text);

}  // namespace zuk

// Escapes of quoted literals: one routine both validates (for the lexer's
// error messages) and decodes (for decode_literal), so the two never
// disagree about what a literal means.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zuk::internal {

enum class QuoteMode : std::uint8_t {
  Char,        // '...'
  Byte,        // b'...'
  Str,         // "..."
  ByteStr,     // b"..."
  CStr,        // c"..."
  RawStr,      // r"..."
  RawByteStr,  // br"..."
  RawCStr,     // cr"..."
};

// What is wrong with a literal body: rustc's message and the offending bytes
// [begin, end) as offsets into the body.
struct EscapeProblem {
  std::string message;
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
};

// Where to put the decoded value; both may be null to only validate.
struct Unescaped {
  std::string* bytes = nullptr;    // strings: the decoded UTF-8 or bytes
  char32_t* code_point = nullptr;  // Char, Byte: the one value
};

// Checks (and decodes into `into`) the body of a quoted literal, the text
// between its quotes (a raw literal's `#`s excluded). The body must be valid
// UTF-8. CRLF reads as LF; a CR elsewhere is an error, as in rustc.
std::optional<EscapeProblem> unescape(std::string_view body, QuoteMode mode, Unescaped into = {});

}  // namespace zuk::internal

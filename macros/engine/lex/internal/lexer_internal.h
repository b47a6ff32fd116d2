// The lexer's state machine, shared by the files of lex/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lex/internal/unicode.h"
#include "lex/lexer.h"
#include "tokens/escape.h"

namespace zuk::internal {

// Past the last character; never a scalar value.
inline constexpr char32_t kEof = 0x110000;
inline constexpr char32_t kInvisibleOpen = 0x27EA;   // ⟪
inline constexpr char32_t kInvisibleClose = 0x27EB;  // ⟫

// Classes of ASCII bytes, one table entry each, so that the loops over
// every byte test a class with one load: source text is mostly ASCII, and a
// big macro input mostly short tokens.
enum AsciiClass : std::uint8_t {
  kIdStart = 1,     // `_` and letters
  kIdContinue = 2,  // `_`, letters and digits
  kPunct = 4,       // what Rust's token model has as punctuation (`'` aside,
                    // which only appears as part of a lifetime)
  kWhitespace = 8,  // the ASCII characters of Pattern_White_Space
};
inline constexpr std::array<std::uint8_t, 256> kAsciiClasses = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = kIdStart | kIdContinue;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = kIdStart | kIdContinue;
  for (int c = '0'; c <= '9'; ++c) table[c] = kIdContinue;
  table['_'] = kIdStart | kIdContinue;
  for (const char c : std::string_view("=<>!~+-*/%^&|@.,;:#$?")) {
    table[static_cast<unsigned char>(c)] = kPunct;
  }
  for (const char c : std::string_view(" \n\t\r\v\f")) {
    table[static_cast<unsigned char>(c)] = kWhitespace;
  }
  return table;
}();
inline bool has_class(char c, AsciiClass ascii_class) {
  return (kAsciiClasses[static_cast<unsigned char>(c)] & ascii_class) != 0;
}

inline bool is_punct_char(char c) {
  return has_class(c, kPunct);
}
inline bool is_ascii_whitespace(char c) {
  return has_class(c, kWhitespace);
}

// Scans valid UTF-8 source left to right in one pass, pushing tokens into
// `out.stream` and spans into `out.source_map`. Nesting is an explicit stack,
// never recursion. Stops at the first error (`out.error`).
class Lexer {
 public:
  Lexer(std::string_view src, LexOptions options, Lexed& out)
      : src_(src), options_(options), out_(out), has_cr_(src.find('\r') != std::string_view::npos) {
    // A byte-order mark at the very start is not part of the text.
    if (src_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }

  void run();

 private:
  struct OpenGroup {
    std::uint32_t token;  // index of the Open token
    std::uint32_t begin;  // byte offset of the opening delimiter
  };

  [[nodiscard]] bool failed() const { return out_.error.has_value(); }
  // The character at `pos`, or {kEof, 0} past the end. Inline: every
  // token asks it at least once.
  [[nodiscard]] Decoded at(std::size_t pos) const {
    if (pos >= src_.size()) return {kEof, 0};
    const auto byte = static_cast<unsigned char>(src_[pos]);
    if (byte < 0x80) return {byte, 1};
    return decode_utf8(src_, pos);
  }
  SpanId span(std::size_t begin, std::size_t end) {
    return out_.source_map.add(
        ByteRange{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
  }
  void fail(std::string message, std::size_t begin, std::size_t end);
  // Pushes the source bytes [begin, end) as a literal token.
  void push_literal_text(std::size_t begin, std::size_t end);

  // Whether a punctuation token starts at `pos` (for joint spacing).
  [[nodiscard]] bool starts_punct(std::size_t pos) const {
    if (pos >= src_.size()) return false;
    const char c = src_[pos];
    if (!is_punct_char(c)) return false;
    // `//` and `/*` start comments, which count as whitespace.
    return !starts_comment(pos);
  }
  // Whether `//` or `/*` starts at `pos`.
  [[nodiscard]] bool starts_comment(std::size_t pos) const {
    return src_[pos] == '/' && pos + 1 < src_.size() &&
           (src_[pos + 1] == '/' || src_[pos + 1] == '*');
  }
  [[nodiscard]] std::size_t eat_identifier_rest(std::size_t pos) const;
  // Inline because nearly every literal asks and nearly none has a suffix.
  [[nodiscard]] std::size_t eat_suffix(std::size_t pos) const {
    const Decoded d = at(pos);
    if (d.size == 0 || !is_id_start(d.c)) return pos;
    return eat_identifier_rest(pos + d.size);
  }
  // Eats a quoted literal's suffix from `pos`; false (with the error) for
  // the one suffix rustc's lexer refuses, `_`.
  bool quoted_suffix(std::size_t pos);

  // The common forms of the commonest tokens, read without decoding: ASCII
  // identifiers, decimal integers, strings without escapes, punctuation.
  // Each returns where its token ends, or 0 when what it reads is anything
  // else, for the general rule (`identifier`, `number`, `quoted_double`).
  std::size_t ascii_identifier(std::size_t begin);
  std::size_t plain_number(std::size_t begin);
  std::size_t plain_string(std::size_t begin);
  std::size_t plain_punct(std::size_t at);
  // Reads the token (or comment) at `pos_` by the general rules.
  void token();
  void open(Delimiter delimiter, std::size_t size);
  void close(Delimiter delimiter, std::size_t size);
  // Pushes an identifier (or a lifetime's name) in NFC, as rustc interns it.
  void push_name(std::string_view name, SpanId id, bool raw);
  void identifier();
  void raw_identifier();
  // An identifier with emoji in it, from `begin` (rustc rejects it whole).
  void invalid_identifier(std::size_t begin);
  void prefixed();  // at `r`, `b` or `c`
  void lifetime_or_char();
  void other();  // non-ASCII and unknown characters
  void number();
  void line_comment();
  void block_comment();
  void doc_comment(std::string_view content, bool inner, std::size_t begin, std::size_t end);

  // Literals. `begin` is the literal's first byte, `body` the first byte
  // after its opening quote (and, for raw forms, after the `r`).
  void quoted_double(std::size_t begin, std::size_t body, QuoteMode mode);
  void quoted_single(std::size_t begin, std::size_t body, QuoteMode mode);
  void quoted_raw(std::size_t begin, std::size_t after_r, QuoteMode mode);
  // Runs the escape check over the body [body, body_end) and reports its
  // first problem.
  void check_quoted(std::size_t begin, std::size_t body, std::size_t body_end, QuoteMode mode);

  std::string_view src_;
  LexOptions options_;
  Lexed& out_;
  std::size_t pos_ = 0;
  std::vector<OpenGroup> stack_;
  // Whether the source has a CR at all; most have none, and then no literal
  // needs its line breaks normalised.
  bool has_cr_;
};

}  // namespace zuk::internal

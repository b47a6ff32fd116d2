#include "lex/lexer.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "diagnostics/messages.h"
#include "lex/internal/lexer_internal.h"
#include "lex/internal/unicode.h"
#include "lex/internal/words.h"
#include "tokens/escape.h"

namespace zuk {

namespace internal {

void Lexer::fail(std::string message, std::size_t begin, std::size_t end) {
  const SpanId id = span(begin, end);
  out_.error = Error{std::move(message), id, id};
}

void Lexer::push_literal_text(std::size_t begin, std::size_t end) {
  const std::string_view text = src_.substr(begin, end - begin);
  if (!has_cr_ || text.find('\r') == std::string_view::npos) {
    out_.stream.push_sliced_literal(static_cast<std::uint32_t>(begin),
                                    static_cast<std::uint32_t>(text.size()), span(begin, end));
    return;
  }
  // rustc turns CRLF into LF before lexing, so literal texts never hold one.
  std::string normalized;
  normalized.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    normalized.push_back(text[i]);
  }
  out_.stream.push_literal(normalized, span(begin, end));
}

void Lexer::open(Delimiter delimiter, std::size_t size) {
  const std::uint32_t index = out_.stream.open_group(delimiter, span(pos_, pos_ + size), kCallSite);
  stack_.push_back(OpenGroup{index, static_cast<std::uint32_t>(pos_)});
  pos_ += size;
}

void Lexer::close(Delimiter delimiter, std::size_t size) {
  if (stack_.empty()) {
    fail(messages::fill(messages::kUnexpectedClosingDelimiter, {src_.substr(pos_, size)}), pos_,
         pos_ + size);
    return;
  }
  const OpenGroup group = stack_.back();
  if (out_.stream.tokens[group.token].delimiter() != delimiter) {
    fail(messages::fill(messages::kMismatchedClosingDelimiter, {src_.substr(pos_, size)}), pos_,
         pos_ + size);
    return;
  }
  stack_.pop_back();
  out_.stream.set_whole_span(group.token, span(group.begin, pos_ + size));
  out_.stream.close_group(group.token, span(pos_, pos_ + size));
  pos_ += size;
}

std::size_t Lexer::eat_identifier_rest(std::size_t pos) const {
  while (pos < src_.size()) {
    const auto byte = static_cast<unsigned char>(src_[pos]);
    if (byte < 0x80) {
      if (!is_id_continue(byte)) break;
      ++pos;
      continue;
    }
    const Decoded d = decode_utf8(src_, pos);
    if (!is_id_continue(d.c)) break;
    pos += d.size;
  }
  return pos;
}

void Lexer::identifier() {
  const std::size_t begin = pos_;
  pos_ = eat_identifier_rest(pos_ + at(pos_).size);
  const char32_t next = at(pos_).c;
  if (is_emoji(next)) {
    invalid_identifier(begin);
    return;
  }
  if (next == '#' || next == '"' || next == '\'') {
    fail(messages::fill(messages::kUnknownPrefix, {src_.substr(begin, pos_ - begin)}), begin, pos_);
    return;
  }
  push_name(src_.substr(begin, pos_ - begin), span(begin, pos_), /*raw=*/false);
}

void Lexer::push_name(std::string_view name, SpanId id, bool raw) {
  const bool ascii = std::all_of(name.begin(), name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    out_.stream.push_sliced_ident(static_cast<std::uint32_t>(name.data() - src_.data()),
                                  static_cast<std::uint32_t>(name.size()), id, raw);
  } else {
    out_.stream.push_ident(nfc_normalize(name), id, raw);
  }
}

void Lexer::invalid_identifier(std::size_t begin) {
  constexpr char32_t kZeroWidthJoiner = 0x200D;
  while (true) {
    const Decoded d = at(pos_);
    if (d.size == 0 || !(is_id_continue(d.c) || is_emoji(d.c) || d.c == kZeroWidthJoiner)) break;
    pos_ += d.size;
  }
  fail(
      messages::fill(messages::kEmojiIdentifier, {nfc_normalize(src_.substr(begin, pos_ - begin))}),
      begin, pos_);
}

namespace {

// Path-segment keywords and `_` have a meaning a raw identifier cannot keep.
bool can_be_raw(std::string_view name) {
  return name != "_" && name != "self" && name != "Self" && name != "super" && name != "crate";
}

}  // namespace

void Lexer::raw_identifier() {
  const std::size_t begin = pos_;
  const std::size_t name_begin = pos_ + 2;
  pos_ = eat_identifier_rest(name_begin + at(name_begin).size);
  const std::string_view name = src_.substr(name_begin, pos_ - name_begin);
  if (!can_be_raw(name)) {
    fail(messages::fill(messages::kNotRawIdentifier, {name}), begin, pos_);
    return;
  }
  push_name(name, span(begin, pos_), /*raw=*/true);
}

void Lexer::lifetime_or_char() {
  const std::size_t begin = pos_;
  const Decoded first = at(pos_ + 1);
  const Decoded second = at(pos_ + 1 + first.size);
  const bool can_be_lifetime = second.c != '\'' && first.size != 0 &&
                               (is_id_start(first.c) || (first.c >= '0' && first.c <= '9'));
  if (!can_be_lifetime) {
    quoted_single(begin, begin + 1, QuoteMode::Char);
    return;
  }
  if (first.c == 'r' && second.c == '#' && is_id_start(at(pos_ + 3).c)) {
    // 'r#name: a raw lifetime.
    pos_ = eat_identifier_rest(pos_ + 3 + at(pos_ + 3).size);
    const std::string_view name = src_.substr(begin + 3, pos_ - begin - 3);
    if (!can_be_raw(name)) {
      fail(messages::fill(messages::kNotRawLifetime, {name}), begin, pos_);
      return;
    }
    const SpanId id = span(begin, pos_);
    out_.stream.push_punct('\'', Spacing::Joint, id);
    push_name(name, id, /*raw=*/true);
    return;
  }
  const bool starts_with_number = first.c >= '0' && first.c <= '9';
  pos_ = eat_identifier_rest(pos_ + 1 + first.size);
  const char32_t next = at(pos_).c;
  if (next == '\'') {
    // `'ab'`: a character literal of several characters, which the escape
    // check rejects with rustc's message.
    ++pos_;
    check_quoted(begin, begin + 1, pos_ - 1, QuoteMode::Char);
    if (!failed()) push_literal_text(begin, pos_);
    return;
  }
  if (next == '#' && !starts_with_number) {
    fail(messages::fill(messages::kUnknownPrefix, {src_.substr(begin, pos_ - begin)}), begin, pos_);
    return;
  }
  if (starts_with_number) {
    fail(std::string(messages::kLifetimeStartsWithNumber), begin, pos_);
    return;
  }
  // A lifetime reaches a proc macro as a joint `'` and an identifier, both
  // with the lifetime's span.
  const SpanId id = span(begin, pos_);
  out_.stream.push_punct('\'', Spacing::Joint, id);
  push_name(src_.substr(begin + 1, pos_ - begin - 1), id, /*raw=*/false);
}

// The fast forms read from `pos`, and either push their token and return
// where it ends, or push nothing and return 0 (no token ends at 0) for the
// general rule to read it. Always inline, so that the loop in `run` keeps its
// position in a register.
[[gnu::always_inline]] inline std::size_t Lexer::ascii_identifier(std::size_t begin) {
  std::size_t end = begin + 1;
  while (end < src_.size() && has_class(src_[end], kIdContinue)) ++end;
  if (end < src_.size()) {
    const char next = src_[end];
    // Past ASCII the identifier may go on (or hold an emoji); before `#`,
    // `"` or `'` it is a literal's prefix, a raw identifier's `r` or an
    // unknown prefix.
    if (static_cast<unsigned char>(next) >= 0x80 || next == '#' || next == '"' || next == '\'') {
      return 0;
    }
  }
  out_.stream.push_sliced_ident(static_cast<std::uint32_t>(begin),
                                static_cast<std::uint32_t>(end - begin), span(begin, end),
                                /*raw=*/false);
  return end;
}

[[gnu::always_inline]] inline std::size_t Lexer::plain_number(std::size_t begin) {
  std::size_t end = begin + 1;
  while (end < src_.size() && ((src_[end] >= '0' && src_[end] <= '9') || src_[end] == '_')) ++end;
  if (end < src_.size()) {
    const char next = src_[end];
    // A fraction, an exponent, a base (`0x`) or a suffix.
    if (static_cast<unsigned char>(next) >= 0x80 || next == '.' || has_class(next, kIdContinue)) {
      return 0;
    }
  }
  out_.stream.push_sliced_literal(static_cast<std::uint32_t>(begin),
                                  static_cast<std::uint32_t>(end - begin), span(begin, end));
  return end;
}

[[gnu::always_inline]] inline std::size_t Lexer::plain_string(std::size_t begin) {
  // The closing quote, unless an escape or a CR (which the literal's text
  // leaves out of a CRLF) comes first.
  std::size_t quote = begin + 1;
  while (true) {
    if (quote + 8 <= src_.size()) {
      const std::uint64_t word = load_word(src_.data() + quote);
      const std::uint64_t stops =
          bytes_equal(word, '"') | bytes_equal(word, '\\') | bytes_equal(word, '\r');
      if (stops == 0) {
        quote += 8;
        continue;
      }
      quote += first_marked_byte(stops);
    } else {
      while (quote < src_.size() && src_[quote] != '"' && src_[quote] != '\\' &&
             src_[quote] != '\r') {
        ++quote;
      }
      if (quote == src_.size()) return 0;  // unterminated
    }
    break;
  }
  if (src_[quote] != '"') return 0;
  const std::size_t end = quote + 1;
  if (end < src_.size() &&
      (static_cast<unsigned char>(src_[end]) >= 0x80 || has_class(src_[end], kIdStart))) {
    return 0;  // a suffix
  }
  out_.stream.push_sliced_literal(static_cast<std::uint32_t>(begin),
                                  static_cast<std::uint32_t>(end - begin), span(begin, end));
  return end;
}

[[gnu::always_inline]] inline std::size_t Lexer::plain_punct(std::size_t at) {
  const Spacing spacing = starts_punct(at + 1) ? Spacing::Joint : Spacing::Alone;
  out_.stream.push_punct(src_[at], spacing, span(at, at + 1));
  return at + 1;
}

void Lexer::run() {
  std::size_t pos = pos_;
  while (pos < src_.size()) {
    char c = src_[pos];
    if (is_ascii_whitespace(c)) {
      // Whitespace comes in runs (indentation, ` => `) and between most
      // tokens; eating the run here saves a trip through the dispatch.
      ++pos;
      while (pos < src_.size() && is_ascii_whitespace(src_[pos])) ++pos;
      if (pos == src_.size()) break;
      c = src_[pos];
    }
    // The commonest tokens in their plain forms, tested in the order of
    // how common they are.
    std::size_t end = 0;
    if (is_punct_char(c)) {
      if (c != '/' || !starts_comment(pos)) end = plain_punct(pos);
    } else if (has_class(c, kIdStart)) {
      // Also the prefixes of literals and raw identifiers (`b"`, `r#`),
      // which `ascii_identifier` leaves to `prefixed`.
      end = ascii_identifier(pos);
    } else if (c >= '0' && c <= '9') {
      end = plain_number(pos);
    } else if (c == '"') {
      end = plain_string(pos);
    }
    if (end != 0) {
      pos = end;
      continue;
    }
    pos_ = pos;
    token();
    if (failed()) return;
    pos = pos_;
  }
  pos_ = pos;
  if (!stack_.empty()) {
    const OpenGroup& group = stack_.back();
    const ByteRange open = out_.source_map.range(out_.stream.tokens[group.token].span());
    fail(std::string(messages::kUnclosedDelimiter), open.begin, open.end);
  }
}

void Lexer::token() {
  const char c = src_[pos_];
  switch (c) {
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      number();
      break;
    case '/':
      // Only a comment comes here: `run` reads `/` as punctuation.
      if (src_[pos_ + 1] == '/') {
        line_comment();
      } else {
        block_comment();
      }
      break;
    case '(':
      open(Delimiter::Parenthesis, 1);
      break;
    case '[':
      open(Delimiter::Bracket, 1);
      break;
    case '{':
      open(Delimiter::Brace, 1);
      break;
    case ')':
      close(Delimiter::Parenthesis, 1);
      break;
    case ']':
      close(Delimiter::Bracket, 1);
      break;
    case '}':
      close(Delimiter::Brace, 1);
      break;
    case '"':
      quoted_double(pos_, pos_ + 1, QuoteMode::Str);
      break;
    case '\'':
      lifetime_or_char();
      break;
    case 'r':
    case 'b':
    case 'c':
      prefixed();
      break;
    default:
      if (has_class(c, kIdStart)) {
        identifier();
      } else {
        other();
      }
      break;
  }
}

void Lexer::prefixed() {
  const char c = src_[pos_];
  const char32_t first = at(pos_ + 1).c;
  const char32_t second = first == kEof ? kEof : at(pos_ + 2).c;
  if (c == 'r') {
    if (first == '#' && is_id_start(second)) {
      raw_identifier();
    } else if (first == '#' || first == '"') {
      quoted_raw(pos_, pos_ + 1, QuoteMode::RawStr);
    } else {
      identifier();
    }
    return;
  }
  const bool byte = c == 'b';
  if (byte && first == '\'') {
    quoted_single(pos_, pos_ + 2, QuoteMode::Byte);
  } else if (first == '"') {
    quoted_double(pos_, pos_ + 2, byte ? QuoteMode::ByteStr : QuoteMode::CStr);
  } else if (first == 'r' && (second == '"' || second == '#')) {
    quoted_raw(pos_, pos_ + 2, byte ? QuoteMode::RawByteStr : QuoteMode::RawCStr);
  } else {
    identifier();
  }
}

void Lexer::other() {
  const Decoded d = at(pos_);
  if (is_whitespace(d.c)) {
    pos_ += d.size;
  } else if (options_.invisible_group_markers && d.c == kInvisibleOpen) {
    open(Delimiter::None, d.size);
  } else if (options_.invisible_group_markers && d.c == kInvisibleClose) {
    close(Delimiter::None, d.size);
  } else if (is_id_start(d.c)) {
    identifier();
  } else if (is_emoji(d.c)) {
    invalid_identifier(pos_);
  } else {
    fail(messages::fill(messages::kUnknownStartOfToken, {escape_for_message(d.c)}), pos_,
         pos_ + d.size);
  }
}

}  // namespace internal

namespace {

// Lexes the text of `out.source_map`.
void lex_into(Lexed& out, LexOptions options) {
  const std::string_view source = out.source_map.source();
  const std::size_t invalid = internal::find_invalid_utf8(source);
  if (invalid != source.size()) {
    const SpanId id = out.source_map.add(
        ByteRange{static_cast<std::uint32_t>(invalid), static_cast<std::uint32_t>(invalid + 1)});
    out.error = Error{std::string(messages::kInvalidUtf8), id, id};
    return;
  }
  // Typical macro input has a token every three or four bytes; reserving
  // up front keeps a big input from copying its token vector while growing.
  // Past a few million tokens the vectors grow as usual, so that a huge
  // input of whitespace does not reserve gigabytes it never uses.
  constexpr std::size_t kMaxReserved = std::size_t{1} << 23;
  const std::size_t expected_tokens = std::min(source.size() / 3 + 16, kMaxReserved);
  out.stream.tokens.reserve(expected_tokens);
  // Token texts are slices of the source; only the few that differ from
  // theirs (identifiers in NFC, literals without CR) are appended.
  out.stream.text.assign(source);
  out.source_map.reserve(expected_tokens + 1);
  // Lex the map's text, which stays where it is while `out` lives.
  internal::Lexer lexer(source, options, out);
  lexer.run();
}

bool too_large(std::string_view source) {
  return source.size() >= std::numeric_limits<std::uint32_t>::max();
}

Lexed source_too_large() {
  Lexed out;
  out.error = Error{std::string(messages::kSourceTooLarge), kCallSite, kCallSite};
  return out;
}

}  // namespace

Lexed lex(std::string_view source, LexOptions options) {
  if (too_large(source)) return source_too_large();
  Lexed out;
  out.source_map = SourceMap(std::string(source));
  lex_into(out, options);
  return out;
}

Lexed lex(std::string&& source, LexOptions options) {
  if (too_large(source)) return source_too_large();
  Lexed out;
  out.source_map = SourceMap(std::move(source));
  lex_into(out, options);
  return out;
}

}  // namespace zuk

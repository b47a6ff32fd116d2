// Comments: skipped like whitespace, except doc comments, which reach a proc
// macro as `#[doc = "..."]` (`#![doc = "..."]` for inner ones).
#include <string>

#include "diagnostics/messages.h"
#include "lex/internal/lexer_internal.h"

namespace zuk::internal {

namespace {

// The literal rustc builds for a doc comment: the text escaped the way
// `char::escape_debug` escapes each character.
std::string doc_string_literal(std::string_view content) {
  std::string out;
  out.reserve(content.size() + 2);
  out.push_back('"');
  for (std::size_t i = 0; i < content.size();) {
    const Decoded d = decode_utf8(content, i);
    // CRLF reaches rustc's lexer as LF.
    if (d.c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') {
      ++i;
      continue;
    }
    switch (d.c) {
      case '\0':
        out += "\\0";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\'':
        out += "\\'";
        break;
      default:
        if (needs_debug_escape(d.c)) {
          out += escape_for_message(d.c);
        } else {
          out.append(content.substr(i, d.size));
        }
        break;
    }
    i += d.size;
  }
  out.push_back('"');
  return out;
}

// A CR that is not part of CRLF, if any.
std::size_t find_bare_cr(std::string_view text) {
  for (std::size_t i = text.find('\r'); i != std::string_view::npos; i = text.find('\r', i + 1)) {
    if (i + 1 >= text.size() || text[i + 1] != '\n') return i;
  }
  return std::string_view::npos;
}

}  // namespace

void Lexer::line_comment() {
  const std::size_t begin = pos_;
  std::size_t end = src_.find('\n', begin);
  if (end == std::string_view::npos) end = src_.size();
  pos_ = end;
  // `///` is an outer doc comment, `//!` an inner one; `////` is neither.
  const char third = begin + 2 < end ? src_[begin + 2] : '\0';
  const char fourth = begin + 3 < end ? src_[begin + 3] : '\0';
  const bool inner = third == '!';
  const bool outer = third == '/' && fourth != '/';
  if (!inner && !outer) return;
  std::size_t content_end = end;
  // CRLF ends the line like LF; a CR anywhere else is refused below.
  if (end < src_.size() && content_end > begin + 3 && src_[content_end - 1] == '\r') {
    --content_end;
  }
  const std::string_view content = src_.substr(begin + 3, content_end - begin - 3);
  if (const std::size_t cr = find_bare_cr(content); cr != std::string_view::npos) {
    fail(std::string(messages::kBareCrDocComment), begin + 3 + cr, begin + 4 + cr);
    return;
  }
  doc_comment(content, inner, begin, content_end);
}

void Lexer::block_comment() {
  const std::size_t begin = pos_;
  // `/*!` is inner, `/**` outer unless it is `/**/` or `/***`.
  const char third = begin + 2 < src_.size() ? src_[begin + 2] : '\0';
  const char fourth = begin + 3 < src_.size() ? src_[begin + 3] : '\0';
  const bool inner = third == '!';
  const bool outer = third == '*' && fourth != '*' && fourth != '/';
  std::size_t p = begin + 2;
  std::size_t depth = 1;
  while (depth > 0) {
    if (p + 1 >= src_.size()) {
      fail(std::string(inner || outer ? messages::kUnterminatedBlockDocComment
                                      : messages::kUnterminatedBlockComment),
           begin, src_.size());
      return;
    }
    if (src_[p] == '/' && src_[p + 1] == '*') {
      ++depth;
      p += 2;
    } else if (src_[p] == '*' && src_[p + 1] == '/') {
      --depth;
      p += 2;
    } else {
      ++p;
    }
  }
  pos_ = p;
  if (!inner && !outer) return;
  const std::string_view content = src_.substr(begin + 3, p - 2 - (begin + 3));
  if (const std::size_t cr = find_bare_cr(content); cr != std::string_view::npos) {
    fail(std::string(messages::kBareCrBlockDocComment), begin + 3 + cr, begin + 4 + cr);
    return;
  }
  doc_comment(content, inner, begin, p);
}

void Lexer::doc_comment(std::string_view content, bool inner, std::size_t begin, std::size_t end) {
  // Every token of the attribute carries the comment's span.
  const SpanId id = span(begin, end);
  TokenStream& stream = out_.stream;
  stream.push_punct('#', Spacing::Alone, id);
  if (inner) stream.push_punct('!', Spacing::Alone, id);
  const std::uint32_t open = stream.open_group(Delimiter::Bracket, id, id);
  stream.push_ident("doc", id);
  stream.push_punct('=', Spacing::Alone, id);
  stream.push_literal(doc_string_literal(content), id);
  stream.close_group(open, id);
}

}  // namespace zuk::internal

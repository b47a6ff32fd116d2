// The lexer and the literal decoder over arbitrary bytes. Beyond "no crash,
// no sanitizer report", every result is checked for the properties the
// parser and the key evaluator rely on: balanced groups with linked partners,
// spans inside the source that cover what each token was read from, spacing
// that matches the text, literals the decoder understands, determinism.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lex/internal/unicode.h"
#include "lex/lexer.h"
#include "tokens/literal.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

std::string without_crlf(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

bool is_doc_comment(std::string_view span_text) {
  return span_text.substr(0, 1) == "/";
}

// What a doc comment's attribute must hold: the comment's text.
std::string doc_content(std::string_view comment) {
  if (comment.substr(0, 2) == "//") return without_crlf(comment.substr(3));
  return without_crlf(comment.substr(3, comment.size() - 5));
}

void check_literal(const zuk::TokenStream& stream, const zuk::Token& token,
                   std::string_view span_text) {
  const std::string_view text = stream.text_of(token);
  const zuk::LiteralValue value = zuk::decode_literal(text);
  if (is_doc_comment(span_text)) {
    require(value.kind == zuk::LiteralKind::String && value.suffix.empty());
    require(value.value == doc_content(span_text));
    return;
  }
  require(text == without_crlf(span_text));
  // Everything rustc's lexer accepts decodes, except a binary or octal
  // integer with a float suffix, which only rustc's parser rejects.
  const bool float_suffixed_non_decimal = text.size() > 2 && text[0] == '0' &&
                                          (text[1] == 'b' || text[1] == 'o') &&
                                          (value.suffix == "f32" || value.suffix == "f64" ||
                                           text.ends_with("f32") || text.ends_with("f64"));
  require(value.kind != zuk::LiteralKind::Unclassified || float_suffixed_non_decimal);
  if (value.kind == zuk::LiteralKind::Integer && value.too_long_to_convert) {
    require(value.value.empty() && text.size() > 16384);
  } else if (value.kind == zuk::LiteralKind::Integer) {
    require(!value.value.empty() && value.value[0] != '-');
    require(value.value == "0" || value.value[0] != '0');
    for (const char c : value.value) require(c >= '0' && c <= '9');
  }
}

void check(const zuk::Lexed& lexed) {
  const zuk::TokenStream& stream = lexed.stream;
  const zuk::SourceMap& map = lexed.source_map;
  const auto source_size = static_cast<std::uint32_t>(map.source().size());
  const auto valid_span = [&](zuk::SpanId span) {
    if (span >= map.size()) return false;
    const zuk::ByteRange range = map.range(span);
    return range.begin <= range.end && range.end <= source_size;
  };
  if (lexed.error) {
    require(!lexed.error->message.empty());
    require(valid_span(lexed.error->start) && valid_span(lexed.error->end));
  }

  std::vector<std::uint32_t> open;
  for (std::uint32_t i = 0; i < stream.size(); ++i) {
    const zuk::Token& token = stream.tokens[i];
    require(valid_span(token.span()));
    const std::string_view span_text = map.text(token.span());
    const zuk::LineColumn at = map.start(token.span());
    require(at.line >= 1 && at.column >= 1);
    switch (token.kind()) {
      case zuk::TokenKind::Open:
        open.push_back(i);
        break;
      case zuk::TokenKind::Close: {
        require(!open.empty() && open.back() == token.partner());
        const zuk::Token& opener = stream.tokens[token.partner()];
        require(opener.partner() == i && opener.delimiter() == token.delimiter() &&
                opener.whole_span() == token.whole_span() && valid_span(token.whole_span()));
        const zuk::ByteRange whole = map.range(token.whole_span());
        require(whole.begin == map.range(opener.span()).begin &&
                whole.end == map.range(token.span()).end);
        open.pop_back();
        break;
      }
      case zuk::TokenKind::Ident: {
        const std::string_view name = stream.text_of(token);
        require(!name.empty());
        if (is_doc_comment(span_text)) break;
        // The token holds the name in NFC, as rustc interns it.
        std::string written = span_text.substr(0, 1) == "'" ? "'" : "";
        written += token.raw() ? "r#" : "";
        written += name;
        require(zuk::internal::nfc_normalize(span_text) == written);
        require(zuk::internal::nfc_normalize(name) == name);
        break;
      }
      case zuk::TokenKind::Punct: {
        if (is_doc_comment(span_text)) break;
        if (token.punct() == '\'') {
          require(token.spacing() == zuk::Spacing::Joint && span_text.size() > 1);
          break;
        }
        require(span_text.size() == 1 && span_text[0] == token.punct());
        // Joint exactly when the next character starts more punctuation.
        const bool last = i + 1 == stream.size();
        const zuk::Token* next = last ? nullptr : &stream.tokens[i + 1];
        const bool glued = next != nullptr && next->kind() == zuk::TokenKind::Punct &&
                           map.range(next->span()).begin == map.range(token.span()).end &&
                           map.text(next->span()).size() == 1;
        require((token.spacing() == zuk::Spacing::Joint) == glued);
        break;
      }
      case zuk::TokenKind::Literal:
        check_literal(stream, token, span_text);
        break;
      case zuk::TokenKind::Splice:  // the output's alone
      case zuk::TokenKind::Parenthesized:
        require(false);
        break;
    }
  }
  // Groups are unclosed only where lexing stopped early.
  require(open.empty() || lexed.error.has_value());
}

bool same_tokens(const zuk::Lexed& a, const zuk::Lexed& b) {
  if (a.stream.size() != b.stream.size() || a.stream.text != b.stream.text) return false;
  if (a.error.has_value() != b.error.has_value()) return false;
  if (a.error && !(*a.error == *b.error)) return false;
  return a.stream.tokens == b.stream.tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  for (const bool markers : {false, true}) {
    const zuk::Lexed lexed = zuk::lex(source, zuk::LexOptions{.invisible_group_markers = markers});
    check(lexed);
    if (markers) require(same_tokens(lexed, zuk::lex(source, {.invisible_group_markers = true})));
  }
  // The decoder alone, on text no lexer vetted.
  (void)zuk::decode_literal(source);
  if (size > 1) (void)zuk::decode_literal(source.substr(1));
  return 0;
}

#include "emit/width_check.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/messages.h"

namespace zuk {

namespace {

// The narrowest pointer width on which `key` has the value it was read
// with. A `usize` or `isize` key is read at 64 bits; on a narrower target
// the compiled literal keeps only its low bits, so a key outside the
// narrower type's range there holds another number than the one hashed
// into the table, and the lookup of that key would miss.
std::uint32_t width_needed(const ParsedKey& key) {
  if (key.kind() == KeyKind::Usize) {
    const auto value = static_cast<std::uint64_t>(key.bits());
    if (value > UINT32_MAX) return 64;
    if (value > UINT16_MAX) return 32;
  } else if (key.kind() == KeyKind::Isize) {
    const auto value = static_cast<std::int64_t>(static_cast<std::uint64_t>(key.bits()));
    if (value < INT32_MIN || value > INT32_MAX) return 64;
    if (value < INT16_MIN || value > INT16_MAX) return 32;
  }
  return 16;
}

// The key as written, for the message: its tokens' texts, invisible groups
// left out (a `usize` or `isize` key is a literal, maybe negated).
std::string key_text(const TokenStream& input, TokenRange key) {
  std::string text;
  for (std::uint32_t i = key.first; i <= key.last; ++i) {
    const Token& token = input.tokens[i];
    if (token.kind() == TokenKind::Punct) {
      text += token.punct();
    } else if (token.kind() == TokenKind::Ident || token.kind() == TokenKind::Literal) {
      text += input.text_of(token);
    }
  }
  return text;
}

}  // namespace

std::vector<WidthCheck> width_checks(std::span<const Entry> entries) {
  std::vector<WidthCheck> checks;
  for (const std::uint32_t bits : {64U, 32U}) {
    for (const Entry& entry : entries) {
      if (width_needed(entry.key.parsed) == bits) {
        checks.push_back(WidthCheck{bits, entry.key.parsed.kind(), entry.key.expr});
        break;
      }
    }
  }
  return checks;
}

void open_width_checks(OutputSink& out, const TokenStream& input,
                       std::span<const WidthCheck> checks) {
  if (checks.empty()) return;
  out.open(Delimiter::Brace, kCallSite);
  for (const WidthCheck& check : checks) {
    const SpanId start = error_start(input, check.key.first);
    const SpanId end = error_end(input, check.key.last);
    const std::string text = key_text(input, check.key);
    const std::string bits = std::to_string(check.bits);
    const std::string_view type = check.kind == KeyKind::Usize ? "usize" : "isize";
    const std::string message = messages::fill(kKeyNeedsWidth, {text, bits, type});
    out.ident("const", start, false);
    out.ident("_", start, false);
    out.punct(':', Spacing::Alone, start);
    out.open(Delimiter::Parenthesis, start);
    out.close();
    out.punct('=', Spacing::Alone, start);
    out.ident("if", start, false);
    // `core::`, not `::core::`: in an edition-2015 crate a leading `::`
    // names the crate's root, which has no `core`.
    out.ident("core", start, false);
    for (const char* segment : {"primitive", "usize", "BITS"}) {
      out.path_separator(start);
      out.ident(segment, start, false);
    }
    out.punct('<', Spacing::Alone, start);
    out.integer(LiteralForm::U32, check.bits, kCallSite);
    out.open(Delimiter::Brace, start);
    out.ident("core", start, false);
    out.path_separator(start);
    out.ident("panic", start, false);
    out.punct('!', Spacing::Alone, start);
    out.open(Delimiter::Parenthesis, end);
    out.literal(LiteralForm::String, message, kCallSite);
    out.close();
    out.close();
    out.punct(';', Spacing::Alone, start);
  }
}

}  // namespace zuk

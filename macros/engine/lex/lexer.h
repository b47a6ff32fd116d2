// Rust source text to token trees, exactly as rustc hands them to a
// procedural macro.
//
// In production the compiler's own tokens arrive through the C ABI; this
// lexer serves the tests, the fuzzers and `zuk-expand`, which read macro
// input from text. What it produces for a text is what a proc macro would be
// given for the same text: lifetimes split into a joint `'` and an
// identifier, compound operators split into single joint punctuation, doc
// comments turned into `#[doc = "..."]` attributes, comments and whitespace
// dropped, literals kept as their source text, identifiers in NFC. Like
// rustc's lexer it keeps `x.0.1`'s `0.1` as one float literal (the parser
// splits tuple indices) and never makes a negative literal. The rules are
// those of edition 2021, the workspace's edition.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "diagnostics/diagnostic.h"
#include "lex/source_map.h"
#include "tokens/token.h"

namespace zuk {

struct LexOptions {
  // Tests only: `⟪` and `⟫` (U+27EA, U+27EB) open and close an invisible
  // (None-delimited) group, the way a declarative macro hands over a
  // substituted `$e:expr` fragment. Off, they are unknown characters.
  bool invisible_group_markers = false;
};

// The result of lexing. On success `error` is empty and `stream` holds every
// token tree. On failure `error` holds the first error (its spans index
// `source_map`) and `stream` holds the tokens read before it, with groups
// still open at that point left unclosed; do not use it as a token tree.
struct Lexed {
  TokenStream stream;
  SourceMap source_map;
  std::optional<Error> error;
};

// Lexes `source`. Never throws on bad input (only std::bad_alloc), never
// recurses per nesting level, and stops at the first error.
[[nodiscard]] Lexed lex(std::string_view source, LexOptions options = {});
// The same, with `source` kept as the source map's text rather than copied
// there: a big input read into a string is then held twice, not three
// times (the tokens' texts are the other copy).
[[nodiscard]] Lexed lex(std::string&& source, LexOptions options = {});
// A string literal fits both of the above equally well.
[[nodiscard]] inline Lexed lex(const char* source, LexOptions options = {}) {
  return lex(std::string_view(source), options);
}

}  // namespace zuk

// Token trees stored flat: what a procedural macro receives, and what the
// engine hands back.
//
// A group is an `Open` token, its contents, and a matching `Close` token; the
// two point at each other through `partner`, so skipping a whole group is O(1).
// Texts (identifiers without `r#`, literal texts) live in one string per
// stream, so a stream of a million tokens makes two allocations; a lexed
// stream's string is the source itself, its tokens' texts slices of it.
//
// The input and the output are streams of the same tokens. The output adds
// two kinds: splices, "the input token trees from flat index `first` to
// `last` go here", so the host adapter can move its own token trees into the
// output with their spans, hygiene and invisible groups untouched; and
// literals the engine makes, which carry how their text reads (a string
// value, digits of a suffixed integer).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/span.h"
#include "zuk/shared/stop.h"

// Whether each accessor checks that the token is of a kind that has the
// field it reads; reading another kind's field is an internal fault. On in
// every build: in the plug-in's, they cost under one percent of an
// expansion's instructions.
#ifndef ZUK_CHECK_TOKEN_KINDS
#define ZUK_CHECK_TOKEN_KINDS 1
#endif

namespace zuk {

// An inclusive range of tokens [first, last] of a stream.
struct TokenRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;

  friend bool operator==(const TokenRange&, const TokenRange&) = default;
};

// Open and Close are adjacent and the two splice kinds come last: `Token`
// tells them apart with one comparison.
enum class TokenKind : std::uint8_t {
  Ident,
  Punct,
  Literal,
  Open,
  Close,
  // Output only: the input trees [first, last], whole top-level trees.
  Splice,
  // Output only: the input's one top-level tree [first, last], an invisible
  // group, as a parenthesis group with the group's span around its contents,
  // which stay untouched.
  Parenthesized,
};
static_assert(static_cast<unsigned>(TokenKind::Close) ==
              static_cast<unsigned>(TokenKind::Open) + 1);
static_assert(static_cast<unsigned>(TokenKind::Parenthesized) ==
              static_cast<unsigned>(TokenKind::Splice) + 1);
enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : std::uint8_t { Alone, Joint };

// How a literal's text becomes a literal token.
enum class LiteralForm : std::uint8_t {
  Source,  // the text is the Rust source of one literal (every input literal)
  String,  // the text is a string value; the literal is that string, quoted
  U64,     // the text is decimal digits; the literal is `<digits>u64`
  U32,     // ... `<digits>u32`
  Usize,   // ... `<digits>usize`
};

namespace internal {
// Ends the invocation: `field` was read of a token of kind `kind`, which
// has no such field.
[[noreturn, gnu::cold, gnu::noinline]] inline void wrong_token_kind(TokenKind kind,
                                                                    const char* field) {
  stop(std::string("internal error: a token's ") + field + " read of a token of kind " +
       std::to_string(static_cast<unsigned>(kind)));
}
}  // namespace internal

// One token, 16 bytes: a big table's input and output have several million.
// Each kind has its own fields, which share their storage with the other
// kinds'; an accessor reads a field only of a kind that has it. Tokens are
// built by `TokenStream`. The accessors are always inlined: the plug-in's
// engine is built at -Og, where a call per field read costs more than the
// read and its check.
class Token {
 public:
  Token() = default;

  [[nodiscard, gnu::always_inline]] TokenKind kind() const { return kind_; }
  [[nodiscard, gnu::always_inline]] bool is(TokenKind kind) const { return kind_ == kind; }
  // Open or Close.
  [[nodiscard, gnu::always_inline]] bool is_delimiter() const {
    return static_cast<unsigned>(kind_) - static_cast<unsigned>(TokenKind::Open) < 2;
  }
  // Splice or Parenthesized.
  [[nodiscard, gnu::always_inline]] bool is_splice() const { return kind_ >= TokenKind::Splice; }

  // The token's span. An input Open or Close: its delimiter's span; an
  // output Open or Close: the whole group's. A splice has none of its own
  // and gives the call site.
  [[nodiscard, gnu::always_inline]] SpanId span() const { return span_; }
  // Punct: the character (always ASCII in Rust's token model).
  [[nodiscard, gnu::always_inline]] char punct() const {
    check(kind_ == TokenKind::Punct, "punct");
    return punct_;
  }
  // Punct: whether it glues to the following punctuation (`=>`, `::`).
  [[nodiscard, gnu::always_inline]] Spacing spacing() const {
    check(kind_ == TokenKind::Punct, "spacing");
    return static_cast<Spacing>(flag_);
  }
  // Ident: written as `r#name`; the text holds `name` alone.
  [[nodiscard, gnu::always_inline]] bool raw() const {
    check(kind_ == TokenKind::Ident, "raw");
    return flag_ != 0;
  }
  // Literal: how its text reads.
  [[nodiscard, gnu::always_inline]] LiteralForm form() const {
    check(kind_ == TokenKind::Literal, "form");
    return static_cast<LiteralForm>(flag_);
  }
  // Ident and Literal: the slice of the stream's text holding the text.
  [[nodiscard, gnu::always_inline]] std::uint32_t text_begin() const {
    check(has_text(), "text");
    return a_;
  }
  [[nodiscard, gnu::always_inline]] std::uint32_t text_size() const {
    check(has_text(), "text");
    return b_;
  }
  // Open and Close: the group's delimiter.
  [[nodiscard, gnu::always_inline]] Delimiter delimiter() const {
    check(is_delimiter(), "delimiter");
    return delimiter_;
  }
  // Open: index of the matching Close. Close: index of the matching Open.
  [[nodiscard, gnu::always_inline]] std::uint32_t partner() const {
    check(is_delimiter(), "partner");
    return a_;
  }
  // Open and Close: the span of the whole group, delimiters included.
  [[nodiscard, gnu::always_inline]] SpanId whole_span() const {
    check(is_delimiter(), "whole span");
    return b_;
  }
  // Splice and Parenthesized: the input tokens it stands for.
  [[nodiscard, gnu::always_inline]] TokenRange spliced() const {
    check(is_splice(), "splice");
    return {a_, b_};
  }

  // Every field the same, those of the kind and the rest.
  friend bool operator==(const Token&, const Token&) = default;

 private:
  friend class TokenStream;

  // The fields every kind has and the two of the kind; the builders set
  // the delimiter and the character themselves.
  [[gnu::always_inline]] constexpr Token(TokenKind kind, std::uint8_t flag, SpanId span,
                                         std::uint32_t a, std::uint32_t b)
      : kind_(kind), flag_(flag), span_(span), a_(a), b_(b) {}

  [[nodiscard, gnu::always_inline]] bool has_text() const {
    return kind_ == TokenKind::Ident || kind_ == TokenKind::Literal;
  }
  [[gnu::always_inline]] void check(bool has_field, const char* field) const {
    if constexpr (ZUK_CHECK_TOKEN_KINDS) {
      if (!has_field) [[unlikely]] {
        internal::wrong_token_kind(kind_, field);
      }
    }
  }

  TokenKind kind_ = TokenKind::Punct;
  // Punct: the spacing. Ident: raw. Literal: the form.
  std::uint8_t flag_ = 0;
  Delimiter delimiter_ = Delimiter::None;
  char punct_ = 0;
  SpanId span_ = kCallSite;
  // Ident, Literal: the text's first byte. Open, Close: the partner.
  // Splices: the first input token.
  std::uint32_t a_ = 0;
  // Ident, Literal: the text's size. Open, Close: the whole span. Splices:
  // the last input token.
  std::uint32_t b_ = 0;
};
static_assert(sizeof(Token) == 16);

// A token stream: a flat sequence of token trees, groups bracketed by
// Open/Close pairs. Indices into `tokens` identify tokens everywhere in the
// engine (syntax nodes, expression ranges, output splices).
class TokenStream {
 public:
  std::vector<Token> tokens;
  std::string text;

  // The text of an identifier or literal; empty for other tokens.
  [[nodiscard, gnu::always_inline]] std::string_view text_of(const Token& token) const {
    if (!token.has_text()) {
      return {};
    }
    return std::string_view(text).substr(token.a_, token.b_);
  }
  [[nodiscard]] std::string_view text_of(std::uint32_t index) const {
    return text_of(tokens[index]);
  }
  [[nodiscard, gnu::always_inline]] std::uint32_t size() const {
    return static_cast<std::uint32_t>(tokens.size());
  }

  // Builders. Groups are opened and closed explicitly; `close_group` links
  // the pair. They do not validate nesting: the lexer, the host adapter and
  // emission produce balanced streams by construction.
  // Inline, down to the token's constructor and the append, because the
  // lexer and emission call them once per token, millions of times, and the
  // plug-in's engine is built at -Og, which inlines nothing it is not told
  // to.
  std::uint32_t push_ident(std::string_view name, SpanId span, bool raw = false) {
    const auto begin = static_cast<std::uint32_t>(text.size());
    text.append(name);
    return push_sliced_ident(begin, static_cast<std::uint32_t>(name.size()), span, raw);
  }
  // The same for a text already in `text`, at [begin, begin + size): the
  // lexer's tokens are slices of the source it copies there once.
  [[gnu::always_inline]] std::uint32_t push_sliced_ident(std::uint32_t begin, std::uint32_t size,
                                                         SpanId span, bool raw) {
    return append({TokenKind::Ident, raw ? std::uint8_t{1} : std::uint8_t{0}, span, begin, size});
  }
  [[gnu::always_inline]] std::uint32_t push_punct(char ch, Spacing spacing, SpanId span) {
    Token token{TokenKind::Punct, static_cast<std::uint8_t>(spacing), span, 0, 0};
    token.punct_ = ch;
    return append(token);
  }
  // `::`: a joint `:` followed by an alone `:`.
  void push_path_separator(SpanId span) {
    push_punct(':', Spacing::Joint, span);
    push_punct(':', Spacing::Alone, span);
  }
  std::uint32_t push_literal(std::string_view literal_text, SpanId span,
                             LiteralForm form = LiteralForm::Source) {
    const auto begin = static_cast<std::uint32_t>(text.size());
    text.append(literal_text);
    return append({TokenKind::Literal, static_cast<std::uint8_t>(form), span, begin,
                   static_cast<std::uint32_t>(literal_text.size())});
  }
  // A literal of source text already in `text`.
  [[gnu::always_inline]] std::uint32_t push_sliced_literal(std::uint32_t begin, std::uint32_t size,
                                                           SpanId span) {
    return append(
        {TokenKind::Literal, static_cast<std::uint8_t>(LiteralForm::Source), span, begin, size});
  }
  [[gnu::always_inline]] std::uint32_t open_group(Delimiter delimiter, SpanId open_span,
                                                  SpanId whole_span) {
    Token token{TokenKind::Open, 0, open_span, 0, whole_span};
    token.delimiter_ = delimiter;
    return append(token);
  }
  // A group the engine makes: its opening, closing and whole spans are all
  // `span`.
  [[gnu::always_inline]] std::uint32_t open_group(Delimiter delimiter, SpanId span) {
    return open_group(delimiter, span, span);
  }
  // Sets the whole span of the group opened at `open_index`, once it is
  // known; `close_group` copies it to the Close.
  void set_whole_span(std::uint32_t open_index, SpanId whole_span) {
    tokens[open_index].b_ = whole_span;
  }
  [[gnu::always_inline]] std::uint32_t close_group(std::uint32_t open_index, SpanId close_span) {
    Token token{TokenKind::Close, 0, close_span, open_index, tokens[open_index].b_};
    token.delimiter_ = tokens[open_index].delimiter_;
    const std::uint32_t close_index = append(token);
    tokens[open_index].a_ = close_index;
    return close_index;
  }
  // Closes a group the engine made, with the span it opened with.
  [[gnu::always_inline]] std::uint32_t close_group(std::uint32_t open_index) {
    return close_group(open_index, tokens[open_index].span_);
  }
  // A Close whose Open is not in the stream, as a consumer writes it that
  // hands the start of a group on before the group ends; its partner is
  // itself.
  std::uint32_t push_close(Delimiter delimiter, SpanId span = kCallSite) {
    Token token{TokenKind::Close, 0, span, size(), span};
    token.delimiter_ = delimiter;
    return append(token);
  }
  // The input trees [range.first, range.last], moved by the host adapter.
  void push_splice(TokenRange range) { push_spliced(TokenKind::Splice, range); }
  // The input's invisible group [group.first, group.last], a whole top-level
  // tree, as a parenthesis group with the group's span around its contents,
  // which the host adapter hands back as they came.
  void push_parenthesized(TokenRange group) { push_spliced(TokenKind::Parenthesized, group); }

  // Shifts every group's partner index by `-offset`: tokens moved, whole
  // groups at a time, `offset` places to the front.
  void shift_partners(std::uint32_t offset) {
    for (Token& token : tokens) {
      if (token.is_delimiter()) token.a_ -= offset;
    }
  }

 private:
  [[gnu::always_inline]] void push_spliced(TokenKind kind, TokenRange range) {
    append({kind, 0, kCallSite, range.first, range.last});
  }
  [[gnu::always_inline]] std::uint32_t append(const Token& token) {
    tokens.push_back(token);
    return size() - 1;
  }
};

// Index one past the token tree that starts at `index` (a group is one tree,
// and so is a splice, whatever the number of input trees it stands for).
[[nodiscard, gnu::always_inline]] inline std::uint32_t next_tree(const TokenStream& stream,
                                                                 std::uint32_t index) {
  const Token& token = stream.tokens[index];
  return token.is(TokenKind::Open) ? token.partner() + 1 : index + 1;
}

// The span an error uses for the token tree starting or ending at `index`:
// a group counts as one token and is located by its whole span.
[[nodiscard, gnu::always_inline]] inline SpanId tree_span(const TokenStream& stream,
                                                          std::uint32_t index) {
  const Token& token = stream.tokens[index];
  return token.is_delimiter() ? token.whole_span() : token.span();
}

// Errors and fragments. A `macro_rules!` fragment (`$k:expr`, `$k:literal`)
// reaches the macro as an invisible group whose own spans are those of `$k`
// in the transcriber, while the user wrote the tokens inside it. An error
// about such a group covers its contents, as rustc's own errors do, so it
// points at the invocation. An empty invisible group has nothing else to
// point at and keeps its own span.

[[nodiscard]] inline bool is_filled_invisible(const Token& token, std::uint32_t index) {
  return token.is_delimiter() && token.delimiter() == Delimiter::None &&
         (token.is(TokenKind::Open) ? token.partner() > index + 1 : token.partner() + 1 < index);
}

// Where an error covering the tree that starts or ends at `index` starts.
[[nodiscard]] inline SpanId error_start(const TokenStream& stream, std::uint32_t index) {
  if (stream.tokens[index].is(TokenKind::Close)) index = stream.tokens[index].partner();
  while (is_filled_invisible(stream.tokens[index], index)) ++index;
  return tree_span(stream, index);
}

// Where an error covering the tree that starts or ends at `index` ends.
[[nodiscard]] inline SpanId error_end(const TokenStream& stream, std::uint32_t index) {
  if (stream.tokens[index].is(TokenKind::Open)) index = stream.tokens[index].partner();
  while (is_filled_invisible(stream.tokens[index], index)) --index;
  return tree_span(stream, index);
}

// The span range of an error at the token at `index`: its own span (a
// group's opening delimiter), or an invisible group's contents.
struct ErrorSpans {
  SpanId start = kCallSite;
  SpanId end = kCallSite;
};
[[nodiscard]] inline ErrorSpans error_at(const TokenStream& stream, std::uint32_t index) {
  const Token& token = stream.tokens[index];
  if (is_filled_invisible(token, index))
    return {error_start(stream, index), error_end(stream, index)};
  return {token.span(), token.span()};
}

}  // namespace zuk

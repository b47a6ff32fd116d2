// Forward-only reading of token trees inside one group at a time.
//
// The grammar never touches raw indices: it asks the cursor what the next
// trees are, consumes them, and steps into and out of delimited groups. Empty
// invisible groups are transparent everywhere (a macro can produce them from
// an empty fragment). Multi-character operators are not tokens of their own:
// they are runs of joint punctuation, which the cursor glues exactly as rustc
// does, so a rule can also take a run apart (`&&` as two borrows, `>>` as two
// closing angle brackets).
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "diagnostics/diagnostic.h"
#include "parse/parser.h"
#include "tokens/token.h"

namespace zuk::internal {

// A punctuation operator as rustc glues it (`<<=`, `=>`, `-`), packed into
// one integer so that comparing two costs one instruction. Written as a
// string literal where the grammar names one: `c_.op() == "=>"`.
class Op {
 public:
  constexpr Op() = default;
  template <std::size_t N>
  consteval Op(const char (&spelling)[N]) {  // NOLINT(google-explicit-constructor)
    static_assert(N >= 2 && N <= 4, "operators have one to three characters");
    for (std::size_t i = 0; i + 1 < N; ++i) push(spelling[i]);
  }
  static constexpr Op of(std::string_view spelling) {
    Op op;
    for (const char ch : spelling) op.push(ch);
    return op;
  }

  [[nodiscard]] constexpr std::size_t size() const { return size_; }
  [[nodiscard]] constexpr bool empty() const { return size_ == 0; }
  // The first character (0 for none).
  [[nodiscard]] constexpr char first() const { return static_cast<char>(code_ & 0xFF); }
  [[nodiscard]] std::string str() const {
    std::string text;
    for (std::size_t i = 0; i < size_; ++i) text += static_cast<char>((code_ >> (8 * i)) & 0xFF);
    return text;
  }
  constexpr void push(char ch) {
    code_ |= static_cast<std::uint32_t>(static_cast<unsigned char>(ch)) << (8 * size_);
    ++size_;
  }
  friend constexpr bool operator==(Op, Op) = default;

 private:
  std::uint32_t code_ = 0;
  std::uint8_t size_ = 0;
};

// The first unread token of a group that a rule read only partly. Only the
// first such token of the whole input is kept.
struct Leftover {
  std::optional<Error> error;
  std::uint32_t index = 0;

  void record(const TokenStream& stream, std::uint32_t token, Delimiter delimiter);
};

// `text` is exactly the literal `word`.
template <std::size_t N>
[[nodiscard]] bool spelled(std::string_view text, const char (&word)[N]) {
  return text.size() == N - 1 && std::memcmp(text.data(), word, N - 1) == 0;
}

class Cursor {
 public:
  // Where a group's contents end, saved while the cursor is inside it.
  struct Bounds {
    std::uint32_t end = 0;
    SpanId end_span = kCallSite;
    Delimiter delimiter = Delimiter::None;
  };

  // Reads the trees of [pos, end); `end_span` is reported at the end.
  Cursor(const TokenStream& stream, std::uint32_t pos, std::uint32_t end, SpanId end_span,
         Delimiter delimiter, Edition edition = Edition::Rust2021);

  [[nodiscard]] const TokenStream& stream() const { return *stream_; }
  [[nodiscard]] std::uint32_t pos() const { return pos_; }
  [[nodiscard]] bool at_end() const { return pos_ >= end_; }
  [[nodiscard]] Delimiter delimiter() const { return delimiter_; }
  [[nodiscard]] Edition edition() const { return edition_; }
  // Index of the tree `ahead` trees on (the end index past the last one).
  [[nodiscard]] std::uint32_t index_ahead(std::size_t ahead) const;
  // The tree `ahead` trees on, nullptr past the end.
  [[nodiscard]] const Token* peek(std::size_t ahead = 0) const;
  // Index of the last token of the last consumed tree (a group: its Close).
  [[nodiscard]] std::uint32_t last() const { return last_; }

  // Token tests on the tree `ahead` trees on.
  [[nodiscard]] bool punct(char ch, std::size_t ahead = 0) const;
  [[nodiscard]] bool ident(std::size_t ahead = 0) const;
  [[nodiscard]] bool literal(std::size_t ahead = 0) const;
  // A non-raw identifier spelled `word` (keywords are never raw). The
  // literal form compares with a length known at compile time.
  [[nodiscard]] bool keyword(std::string_view word, std::size_t ahead = 0) const;
  template <std::size_t N>
  [[nodiscard]] bool keyword(const char (&word)[N], std::size_t ahead = 0) const {
    const Token* token = peek(ahead);
    return token != nullptr && token->kind() == TokenKind::Ident && !token->raw() &&
           spelled(stream_->text_of(*token), word);
  }
  // A keyword of edition 2018 and later (`async`, `await`, `try`): in
  // edition 2015 a name like any other.
  template <std::size_t N>
  [[nodiscard]] bool keyword_2018(const char (&word)[N], std::size_t ahead = 0) const {
    return edition_ != Edition::Rust2015 && keyword(word, ahead);
  }
  [[nodiscard]] bool group(Delimiter delimiter, std::size_t ahead = 0) const;
  [[nodiscard]] bool any_group(std::size_t ahead = 0) const;
  // A group with nothing inside: `()`.
  [[nodiscard]] bool empty_group(std::size_t ahead = 0) const;
  // The last consumed tree was a group with `delimiter`.
  [[nodiscard]] bool last_closed(Delimiter delimiter) const;
  // `'` joint with the identifier after it: a lifetime or a label (two
  // trees), or `⟪'a⟫`, one that a declarative macro substituted (one tree).
  [[nodiscard]] bool lifetime(std::size_t ahead = 0) const;
  // How many trees the lifetime at `ahead` takes: 2 written, 1 substituted,
  // 0 for none.
  [[nodiscard]] std::size_t lifetime_trees(std::size_t ahead = 0) const;
  // The name of the lifetime at the cursor (`a` of `'a`); the cursor must be
  // on one.
  [[nodiscard]] const Token& lifetime_name() const;
  void bump_lifetime() { bump(lifetime_trees()); }
  // A block: `{..}`, or an invisible group holding only one (a substituted
  // `$b:block`, possibly inside further invisible groups).
  [[nodiscard]] bool block(std::size_t ahead = 0) const;
  // The first token inside the invisible group at `ahead`; nullptr if the
  // tree there is no invisible group.
  [[nodiscard]] const Token* inside_invisible(std::size_t ahead = 0) const;
  // An invisible group holding one literal, possibly negated: a substituted
  // `$l:literal` (`⟪"C"⟫`, `⟪-1⟫`).
  [[nodiscard]] bool literal_group(std::size_t ahead = 0) const;
  // Identifier or literal text; empty for other trees.
  [[nodiscard]] std::string_view text(std::size_t ahead = 0) const;

  // The operator rustc glues from the joint punctuation at the cursor (`<<=`,
  // `..`, `=>`, `-`, ...); empty if the next tree is not punctuation.
  [[nodiscard]] Op op(std::size_t ahead = 0) const;
  // The punctuation at the cursor spells `chars`, joint between characters
  // (what follows the last character does not matter).
  [[nodiscard]] bool spells(std::string_view chars) const;

  void bump();
  void bump(std::size_t trees);
  // Consumes one punctuation character / a spelled run if present.
  bool eat_punct(char ch);
  bool eat_spelled(std::string_view chars);
  // Consumes the glued operator `op` if it is exactly the one at the cursor.
  bool eat_op(Op op);
  bool eat_keyword(std::string_view word);
  template <std::size_t N>
  bool eat_keyword(const char (&word)[N]) {
    if (!keyword(word)) return false;
    bump();
    return true;
  }

  // The span of the next tree (a group: its opening delimiter); at the end,
  // the closing delimiter of the group or the call site.
  [[nodiscard]] SpanId span() const;
  // Where an error at the next tree is shown: `span()`, or an invisible
  // group's contents (`error_at`).
  [[nodiscard]] ErrorSpans error_spans() const;
  [[nodiscard]] SpanId end_span() const { return end_span_; }

  // Steps into the group at the cursor; `leave` steps out past its Close.
  Bounds enter();
  void leave(const Bounds& outer);
  // Steps out of a group a rule read one thing from: a token left unread is
  // recorded in `leftover` and the rest of the group is skipped.
  void leave_partly_read(const Bounds& outer, Leftover& leftover);

 private:
  [[nodiscard]] std::uint32_t skip_empty(std::uint32_t index) const;
  [[nodiscard]] std::uint32_t skip_empty_groups(std::uint32_t index) const;
  [[nodiscard]] std::size_t lifetime_trees_at(std::uint32_t index) const;
  [[nodiscard]] bool is_empty_invisible(std::uint32_t index) const;

  const TokenStream* stream_;
  std::uint32_t pos_;
  std::uint32_t end_;
  SpanId end_span_;
  Delimiter delimiter_;
  Edition edition_;
  std::uint32_t last_ = 0;
  // The operator at `op_pos_`: rules ask for the one at the cursor several
  // times before it moves.
  mutable std::uint32_t op_pos_ = UINT32_MAX;
  mutable Op op_;
};

}  // namespace zuk::internal

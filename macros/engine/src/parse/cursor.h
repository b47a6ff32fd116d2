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

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "zuk/macros/diagnostic.h"
#include "zuk/macros/token.h"

namespace zuk::internal {

// The first unread token of a group that a rule read only partly. Only the
// first such token of the whole input is kept.
struct Leftover {
  std::optional<Error> error;
  std::uint32_t index = 0;

  void record(const TokenStream& stream, std::uint32_t token, Delimiter delimiter);
};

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
         Delimiter delimiter);

  [[nodiscard]] const TokenStream& stream() const { return *stream_; }
  [[nodiscard]] std::uint32_t pos() const { return pos_; }
  [[nodiscard]] bool at_end() const { return pos_ >= end_; }
  [[nodiscard]] Delimiter delimiter() const { return delimiter_; }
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
  // A non-raw identifier spelled `word` (keywords are never raw).
  [[nodiscard]] bool keyword(std::string_view word, std::size_t ahead = 0) const;
  [[nodiscard]] bool group(Delimiter delimiter, std::size_t ahead = 0) const;
  [[nodiscard]] bool any_group(std::size_t ahead = 0) const;
  // `'` joint with the identifier after it: a lifetime or a label (two trees).
  [[nodiscard]] bool lifetime(std::size_t ahead = 0) const;
  // Identifier or literal text; empty for other trees.
  [[nodiscard]] std::string_view text(std::size_t ahead = 0) const;

  // The operator rustc glues from the joint punctuation at the cursor (`<<=`,
  // `..`, `=>`, `-`, ...); empty if the next tree is not punctuation.
  [[nodiscard]] std::string_view op(std::size_t ahead = 0) const;
  // The punctuation at the cursor spells `chars`, joint between characters
  // (what follows the last character does not matter).
  [[nodiscard]] bool spells(std::string_view chars) const;

  void bump();
  void bump(std::size_t trees);
  // Consumes one punctuation character / a spelled run if present.
  bool eat_punct(char ch);
  bool eat_spelled(std::string_view chars);
  // Consumes the glued operator `op` if it is exactly the one at the cursor.
  bool eat_op(std::string_view op);
  bool eat_keyword(std::string_view word);

  // The span of the next tree (a group: its opening delimiter); at the end,
  // the closing delimiter of the group or the call site.
  [[nodiscard]] SpanId span() const;
  // The span of the next tree as a whole (a group: its whole span).
  [[nodiscard]] SpanId tree_span_of_next() const;
  [[nodiscard]] SpanId end_span() const { return end_span_; }

  // Steps into the group at the cursor; `leave` steps out past its Close.
  Bounds enter();
  void leave(const Bounds& outer);
  // Steps out of a group a rule read one thing from: a token left unread is
  // recorded in `leftover` and the rest of the group is skipped.
  void leave_partly_read(const Bounds& outer, Leftover& leftover);

 private:
  [[nodiscard]] std::uint32_t skip_empty(std::uint32_t index) const;
  [[nodiscard]] bool is_empty_invisible(std::uint32_t index) const;

  const TokenStream* stream_;
  std::uint32_t pos_;
  std::uint32_t end_;
  SpanId end_span_;
  Delimiter delimiter_;
  std::uint32_t last_ = 0;
};

}  // namespace zuk::internal

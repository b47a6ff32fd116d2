// The Rust expression parser: one expression of the full grammar at a time,
// read from the top level of a token stream.
//
// The parser validates everything it reads (statements, items, types,
// patterns, generics) but only gives the forms key evaluation looks at a node
// of their own (see syntax.h). Errors are values; the first one ends a parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "parse/syntax.h"
#include "tokens/token.h"

namespace zuk {

// How deep expressions, types, patterns and items may nest inside each other
// before a parse fails with "expression nests too deeply". Keeps recursion on
// the machine stack bounded whatever the input.
inline constexpr std::uint32_t kMaxNesting = 2048;

// How the identifiers that editions reserve are read: in edition 2021 `gen`
// is a name (`rng.gen()`), in edition 2024 it begins gen blocks
// (`gen { .. }`); in edition 2015 `async`, `await`, `dyn` and `try` are
// names too (`try!(x)`), and a trait's method may leave its parameters
// unnamed (`fn f(u8);`). A procedural macro cannot see the edition of the
// tokens it receives, so its input is read the edition-2021 way and, if that
// fails, each of the `other_editions` ways in turn.
enum class Edition : std::uint8_t { Rust2015, Rust2021, Rust2024 };

// The editions besides 2021 that can read `stream` differently, in the order
// they are tried: 2024 where a non-raw `gen` stands in it, 2015 where a
// non-raw `async`, `await`, `dyn`, `try` or `fn` does.
[[nodiscard]] std::vector<Edition> other_editions(const TokenStream& stream);

class Parser {
 public:
  // Reads the token trees of `stream` from its top level. Errors at the end of
  // the top level use the call-site span; at the end of a group's contents,
  // the group's closing delimiter. `stream` must outlive the parser.
  explicit Parser(const TokenStream& stream, Edition edition = Edition::Rust2021);

  // No token tree left at top level (empty invisible groups are skipped).
  [[nodiscard]] bool at_end() const;
  // Index of the next top-level token (stream.size() at end).
  [[nodiscard]] std::uint32_t position() const;
  // The next top-level token trees, `ahead` trees on; nullptr past the end.
  [[nodiscard]] const Token* peek(std::size_t ahead = 0) const;
  // Consumes one top-level token tree. No effect at the end.
  void bump();
  // The next token's span (a group: its opening delimiter); the call site at
  // the end.
  [[nodiscard]] SpanId span_of_next() const;
  // Where an error at the next token is shown: `span_of_next`, or an
  // invisible group's contents (`error_at`).
  [[nodiscard]] ErrorSpans error_spans_of_next() const;

  // One expression of the full grammar, outer attributes included, read
  // greedily; appends its nodes to `tree` and returns the root. On error the
  // position is the token the error was found at (how far the reading got)
  // and the tree may hold partial nodes.
  Result<NodeId> parse_expr(SyntaxTree& tree);

  // The leftover check: the error for the first token left unread in any
  // group whose contents a rule did not read to the end (the first such token
  // in the whole input), if any.
  [[nodiscard]] std::optional<Error> leftover() const;

 private:
  std::optional<NodeId> parse_single_token(SyntaxTree& tree);

  const TokenStream* stream_;
  Edition edition_;
  std::uint32_t position_ = 0;
  std::optional<Error> leftover_;
  std::uint32_t leftover_index_ = 0;
};

}  // namespace zuk

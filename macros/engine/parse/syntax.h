// The syntax tree the expression parser builds for one expression.
//
// Only the structure key evaluation looks at gets a node of its own:
// literals, arrays, invisible groups and unary operators. Everything else the
// parser validates fully but records as one `Other` node. Every node knows its
// first and last token, so any expression can be re-emitted exactly as written
// (the tokens of [first, last] in the input stream, spans included).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tokens/token.h"

namespace zuk {

using NodeId = std::uint32_t;

enum class ExprKind : std::uint8_t {
  Literal,  // a literal token, or the identifiers `true` / `false`
  Array,    // `[e1, e2, ...]` (not the repeat form `[e; n]`)
  Group,    // an invisible (None-delimited) group around one expression
  Unary,    // `-e`, `!e`, `*e`
  Other,    // every other form
};

enum class UnaryOp : std::uint8_t { Neg, Not, Deref };

struct ExprNode {
  ExprKind kind = ExprKind::Other;
  UnaryOp op = UnaryOp::Neg;  // Unary only
  // The whole expression as written. Outer attributes belong to the
  // expression they precede, so `first` is the `#` of the first attribute
  // when there is one.
  TokenRange tokens;
  // Literal: the index of the literal (or `true`/`false` identifier) token.
  std::uint32_t literal = 0;
  // Array: elements; Group and Unary: the one operand. A slice of
  // `SyntaxTree::children`.
  std::uint32_t children_begin = 0;
  std::uint32_t children_size = 0;
};

// Arena of nodes for the expressions of one parse. Cheap to clear and reuse:
// the entry list keeps only token ranges, so the tree of a key can be dropped
// once the key is evaluated.
struct SyntaxTree {
  std::vector<ExprNode> nodes;
  std::vector<NodeId> children;
  // Runs of whole trees that rustc reads otherwise once an invisible group
  // among them has lost its delimiters, besides the groups read as operands
  // (`ExprKind::Group`): a cast whose type ends in an invisible group before
  // `<` or `<<` (`⟪x⟫ as ⟪i64⟫ < 3`, where `i64 <` would open generic
  // arguments); a pattern group holding an or-pattern where one alternative
  // stands alone (`|⟪a | b⟫: T|`), or `mut` or a range after `&`
  // (`&⟪mut x⟫`); a type group with a bare `+` where none may stand
  // (`&⟪dyn A + B⟫`). In the order the parser finds them.
  std::vector<TokenRange> regroups;

  [[nodiscard]] const ExprNode& node(NodeId id) const { return nodes[id]; }
  [[nodiscard]] std::span<const NodeId> children_of(const ExprNode& node) const {
    return std::span<const NodeId>(children).subspan(node.children_begin, node.children_size);
  }
  void clear() {
    nodes.clear();
    children.clear();
    regroups.clear();
  }
};

}  // namespace zuk

/*
 * Supplies what the grammar rules share: the entry point for one expression, error recording,
 * checks for an expected token, the nesting limit and node creation. Failures here end in one
 * function that stores the error and returns false, so a rule can return the call's result
 * directly.
 */
#include "parse/grammar.h"

#include <string>
#include <utility>

#include "parse/token_set.h"
#include "zuk/macros/messages.h"
#include "zuk/macros/parser.h"

namespace zuk::internal {

Grammar::Grammar(Cursor& cursor, SyntaxTree& tree, Leftover& leftover)
    : c_(cursor), tree_(tree), leftover_(leftover) {}

// `#[attr] a + b`: the whole input of one key or value.
bool Grammar::parse_top_expr(NodeId& out) {
  Expr expr;
  if (!parse_expr(expr)) return false;
  out = expr.node;
  return true;
}

bool Grammar::fail(std::string message) {
  const SpanId span = c_.span();
  return fail_at(std::move(message), span, span);
}

bool Grammar::fail_at(std::string message, SpanId start, SpanId end) {
  // The first error wins, so a failure reported while callers unwind can't replace it. The
  // position is saved with it and stays that of the first failure.
  if (!error_) {
    error_ = Error{std::move(message), start, end};
    reach_ = c_.pos();
  }
  return false;
}

bool Grammar::fail_expected(std::string_view what) {
  std::string message = c_.at_end() ? "unexpected end of input, expected " : "expected ";
  message += what;
  return fail(std::move(message));
}

bool Grammar::expect_punct(char ch) {
  if (c_.eat_punct(ch)) return true;
  // The trailing 0 is needed because the array converts to a string view by its terminator.
  const char quoted[] = {'`', ch, '`', 0};
  return fail_expected(quoted);
}

bool Grammar::expect_op(Op op) {
  if (c_.eat_op(op)) return true;
  return fail_expected("`" + op.str() + "`");
}

bool Grammar::expect_keyword(std::string_view word) {
  if (c_.eat_keyword(word)) return true;
  return fail_expected("`" + std::string(word) + "`");
}

bool Grammar::expect_ident() {
  if (at_plain_ident(c_)) {
    c_.bump();
    return true;
  }
  return fail_expected("identifier");
}

bool Grammar::too_deep() {
  // A depth equal to the limit still passes. On true the error is already recorded, so the caller
  // just returns false.
  if (depth_ <= kMaxNesting) return false;
  fail(std::string(messages::kNestsTooDeeply));
  return true;
}

NodeId Grammar::add_node(ExprKind kind, std::uint32_t first, std::uint32_t last) {
  ExprNode node;
  node.kind = kind;
  node.tokens = TokenRange{first, last};
  tree_.nodes.push_back(node);
  // Ids are positions in the node array: the first node gets 0.
  return static_cast<NodeId>(tree_.nodes.size() - 1);
}

}  // namespace zuk::internal

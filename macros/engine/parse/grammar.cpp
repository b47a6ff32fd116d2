/*
 * Runs the top-level expression parse and gives the grammar rules their shared error reporting,
 * token checks and node storage. Rules return false on failure, and the `expect_*` helpers either
 * consume the token or record an error through `fail_at`. Callers just pass false upward, so the
 * message survives in `error_`.
 */
#include "parse/internal/grammar.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/messages.h"
#include "parse/internal/token_set.h"
#include "parse/parser.h"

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
  const ErrorSpans at = c_.error_spans();
  return fail_at(std::move(message), at.start, at.end);
}

bool Grammar::fail_at(std::string message, SpanId start, SpanId end) {
  // The first error wins: later failures while unwinding leave its message, spans and `reach_`
  // unchanged.
  if (!error_) {
    error_ = Error{std::move(message), start, end};
    reach_ = c_.pos();
  }
  return false;
}

bool Grammar::fail_expected(std::string_view what) {
  return fail(
      messages::fill(c_.at_end() ? messages::kUnexpectedEndExpected : messages::kExpected, {what}));
}

std::string quoted(std::string_view token) {
  std::string text = "`";
  text += token;
  text += '`';
  return text;
}

// Needs at least one token, since `back()` is read. For `=>`, `if`, `|` the head is the first two
// joined by a comma, and `|` fills the last slot.
std::string token_list(std::initializer_list<std::string_view> tokens) {
  std::vector<std::string> quotes;
  for (const std::string_view token : tokens) quotes.push_back(quoted(token));
  if (quotes.size() == 1) return quotes.front();
  if (quotes.size() == 2) return messages::fill(messages::kTokenPair, {quotes[0], quotes[1]});
  std::string head;
  for (std::size_t i = 0; i + 1 < quotes.size(); ++i) {
    if (i > 0) head += ", ";
    head += quotes[i];
  }
  return messages::fill(messages::kTokenOneOf, {head, quotes.back()});
}

bool Grammar::fail_expected_tokens(std::initializer_list<std::string_view> tokens) {
  return fail_expected(token_list(tokens));
}

// Takes one character even from a glued run, whereas `expect_op` needs the whole operator to
// match.
bool Grammar::expect_punct(char ch) {
  if (c_.eat_punct(ch)) return true;
  return fail_expected_tokens({std::string_view(&ch, 1)});
}

bool Grammar::expect_op(Op op) {
  if (c_.eat_op(op)) return true;
  return fail_expected_tokens({op.str()});
}

bool Grammar::expect_keyword(std::string_view word) {
  if (c_.eat_keyword(word)) return true;
  return fail_expected_tokens({word});
}

bool Grammar::expect_ident() {
  if (at_plain_ident(c_)) {
    c_.bump();
    return true;
  }
  return fail_expected(messages::kWhatIdentifier);
}

// A depth equal to `kMaxNesting` still passes. On true the error is already recorded, so the
// caller only returns false.
bool Grammar::too_deep() {
  if (depth_ <= kMaxNesting) return false;
  fail(std::string(messages::kNestsTooDeeply));
  return true;
}

// The id is the node's index in `tree_.nodes`, so removing or reordering nodes would break ids
// already handed out.
NodeId Grammar::add_node(ExprKind kind, std::uint32_t first, std::uint32_t last) {
  ExprNode node;
  node.kind = kind;
  node.tokens = TokenRange{first, last};
  tree_.nodes.push_back(node);
  return static_cast<NodeId>(tree_.nodes.size() - 1);
}

}  // namespace zuk::internal

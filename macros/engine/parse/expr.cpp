// Operators: the precedence loop, prefix operators, postfix operators.
#include <array>
#include <iterator>
#include <string>
#include <utility>

#include "diagnostics/messages.h"
#include "parse/internal/grammar.h"
#include "parse/internal/token_set.h"
#include "tokens/literal.h"

namespace zuk::internal {

namespace {

bool is_range_op(Op op) {
  return op == ".." || op == "..=" || op == "...";
}

}  // namespace

namespace {

// The operators of `kBinaryOps`, packed, row for row.
constexpr auto kBinaryOpCodes = [] {
  std::array<Op, std::size(kBinaryOps)> codes{};
  for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = Op::of(kBinaryOps[i].spelling);
  return codes;
}();

// The row of each one-character operator, by character (0xFF: none).
constexpr auto kSingleCharRows = [] {
  std::array<std::uint8_t, 128> rows{};
  rows.fill(0xFF);
  for (std::size_t i = 0; i < std::size(kBinaryOps); ++i) {
    const std::string_view spelling = kBinaryOps[i].spelling;
    if (spelling.size() == 1) {
      rows[static_cast<unsigned char>(spelling[0])] = static_cast<std::uint8_t>(i);
    }
  }
  return rows;
}();

}  // namespace

const BinaryOp* binary_op_at(const Cursor& cursor) {
  const Op op = cursor.op();
  if (op.empty()) return cursor.keyword("as") ? &kBinaryOps[std::size(kBinaryOps) - 1] : nullptr;
  if (op.size() == 1) {
    const auto ch = static_cast<unsigned char>(op.first());
    const std::uint8_t row = ch < kSingleCharRows.size() ? kSingleCharRows[ch] : 0xFF;
    return row == 0xFF ? nullptr : &kBinaryOps[row];
  }
  for (std::size_t i = 0; i < kBinaryOpCodes.size(); ++i) {
    if (kBinaryOpCodes[i] == op) return &kBinaryOps[i];
  }
  return nullptr;
}

// `#[attr] a + b`
bool Grammar::parse_expr(Expr& out) {
  return parse_expr_res(Restrictions{}, out);
}

bool Grammar::parse_expr_res(Restrictions r, Expr& out) {
  const std::uint32_t first = c_.pos();
  if (!parse_outer_attrs()) return false;
  return parse_assoc(Bound{}, r, first, out);
}

// `a * b + c`, `..b`
bool Grammar::parse_assoc(Bound min, Restrictions r, std::uint32_t first, Expr& out) {
  const Nesting nesting(depth_);
  if (too_deep()) return false;
  const Restrictions outer = std::exchange(dynamic_, r);
  const bool ok = parse_assoc_scoped(min, r, first, out);
  dynamic_ = outer;
  return ok;
}

bool Grammar::parse_assoc_scoped(Bound min, Restrictions r, std::uint32_t first, Expr& out) {
  // A leading range takes the rest of the operand and ends the loop, as in
  // rustc: `..a = b` is not an assignment.
  if (is_range_op(c_.op())) return parse_prefix_range(r, first, out);
  if (!parse_prefix(r, first, out)) return false;
  return parse_assoc_rest(min, r, first, out);
}

// `+ b * c == d`: the binary operators after a first operand.
bool Grammar::parse_assoc_rest(Bound min, Restrictions r, std::uint32_t first, Expr& lhs) {
  // At statement start a block-like expression is a statement of its own:
  // `{ if a {} -1 }` is two statements.
  if (r.stmt_expr && lhs.shape == Shape::BlockLike) return true;
  for (;;) {
    const BinaryOp* op = binary_op_at(c_);
    if (op == nullptr || min.stops(op->prec)) return true;
    const SpanId op_span = c_.span();
    if (op->kind == OpKind::Misspelled) {
      return fail(messages::fill(messages::kUnexpectedTokenNamed, {quoted(op->spelling)}));
    }
    if (lhs.has_let && op->kind != OpKind::LazyAnd) {
      return fail(std::string(op->kind == OpKind::LazyOr ? messages::kLetChainOr
                                                         : messages::kLetNotAllowed));
    }
    c_.bump(op->kind == OpKind::Cast ? 1 : op->spelling.size());
    if (op->kind == OpKind::Compare && lhs.shape == Shape::Comparison) {
      return fail_at(std::string(messages::kChainedComparison), op_span, op_span);
    }
    if (op->kind == OpKind::Cast) {
      const Cursor type_start = c_;
      if (!parse_type_no_plus()) return explain_cast_generics(type_start);
      // A type that ends in an invisible group reads on into a `<` or `<<`
      // once the group is gone (`⟪x⟫ as ⟪i64⟫ < 3`): the cast goes out in
      // parentheses.
      const Token& type_end = c_.stream().tokens[c_.last()];
      if ((c_.op() == "<" || c_.op() == "<<") && type_end.kind() == TokenKind::Close &&
          type_end.delimiter() == Delimiter::None) {
        tree_.regroups.push_back({first, c_.last()});
      }
      // rustc refuses a postfix operator on a cast even where an outer rule
      // could take it: `|x| x as u8 (1)` is not a call of the closure.
      if (!explain_cast_postfix()) return false;
      lhs = Expr{add_other(first), Shape::Plain, false};
      continue;
    }
    if (op->kind == OpKind::Range || op->kind == OpKind::RangeIncl) {
      return parse_range_end(r, op->kind == OpKind::RangeIncl, op_span, first, lhs);
    }
    const bool assign = op->kind == OpKind::Assign || op->kind == OpKind::AssignOp;
    Restrictions rhs_r = assign ? r.struct_only() : r.without_stmt();
    rhs_r.allow_let = r.allow_let && op->kind == OpKind::LazyAnd;
    const Bound rhs_min{static_cast<std::uint8_t>(op->prec), op->assoc != Assoc::Right};
    const std::uint32_t rhs_first = c_.pos();
    if (!parse_outer_attrs()) return false;
    Expr rhs;
    if (!parse_assoc(rhs_min, rhs_r, rhs_first, rhs)) return false;
    Shape shape = Shape::Plain;
    if (op->kind == OpKind::Compare) shape = Shape::Comparison;
    if (op->kind == OpKind::LazyAnd) shape = Shape::LazyAnd;
    if (op->kind == OpKind::LazyOr) shape = Shape::LazyOr;
    if (assign) shape = Shape::Assign;
    const bool has_let = op->kind == OpKind::LazyAnd && (lhs.has_let || rhs.has_let);
    lhs = Expr{add_other(first), shape, has_let};
  }
}

// After a cast: rustc refuses a postfix operator on it even where an outer
// rule could take it (`|x| x as u8 (1)` is not a call of the closure).
bool Grammar::explain_cast_postfix() {
  std::string_view what;
  if (c_.op() == ".") {
    what = at_path_ident(c_, 1) && c_.group(Delimiter::Parenthesis, 2) ? messages::kCastMethodCall
                                                                       : messages::kCastFieldAccess;
  } else if (c_.op() == "?") {
    return fail(messages::fill(messages::kCastFollowedBy, {quoted("?")}));
  } else if (c_.group(Delimiter::Parenthesis)) {
    what = messages::kCastFunctionCall;
  } else if (c_.group(Delimiter::Bracket)) {
    what = messages::kCastIndexing;
  } else {
    return true;
  }
  return fail(messages::fill(messages::kCastFollowedBy, {what}));
}

// After a failed cast type: `x as u8 < y` fails because rustc reads the `<`
// as the start of generic arguments, which deserves saying.
bool Grammar::explain_cast_generics(Cursor scan) {
  if (error_ && error_->message == messages::kNestsTooDeeply) return false;
  std::string type_name;
  while (at_path_ident(scan) || scan.spells("::")) {
    type_name += scan.spells("::") ? "::" : std::string(scan.text());
    scan.bump(scan.spells("::") ? 2 : 1);
  }
  const Op op = scan.op();
  if (type_name.empty() || (op != "<" && op != "<<")) return false;
  const SpanId at = scan.span();
  error_ = Error{messages::fill(op == "<" ? messages::kGenericArgsNotComparison
                                          : messages::kGenericArgsNotShift,
                                {quoted(op.str()), type_name}),
                 at, at};
  return false;
}

// A range's end, after its operator at `op_span`, when one follows (an
// inclusive range must have one); `out` is the range from `first`. Ranges
// do not associate: the operator loop ends here.
bool Grammar::parse_range_end(Restrictions r, bool inclusive, SpanId op_span, std::uint32_t first,
                              Expr& out) {
  if (at_range_rhs(r)) {
    const std::uint32_t rhs_first = c_.pos();
    if (!parse_outer_attrs()) return false;
    Expr rhs;
    const Bound rhs_min{static_cast<std::uint8_t>(Prec::Range), true};
    // rustc reads a range's end under the restrictions of the range itself:
    // at statement start, `a..{}` ends the statement after the block.
    if (!parse_assoc(rhs_min, Restrictions{r.no_struct, r.stmt_expr, false}, rhs_first, rhs)) {
      return false;
    }
  } else if (inclusive) {
    return fail_at(std::string(messages::kRangeWithoutEnd), op_span, op_span);
  }
  out = Expr{add_other(first), Shape::Range, false};
  return true;
}

// `..`, `..b`, `..=b`
bool Grammar::parse_prefix_range(Restrictions r, std::uint32_t first, Expr& out) {
  const Op op = c_.op();
  const SpanId op_span = c_.span();
  if (first != c_.pos()) {
    return fail_at(std::string(messages::kRangeAttributes), error_start(c_.stream(), first),
                   op_span);
  }
  if (op == "...") return fail(messages::fill(messages::kUnexpectedTokenNamed, {quoted("...")}));
  c_.bump(op.size());
  return parse_range_end(r, op == "..=", op_span, first, out);
}

bool Grammar::at_range_rhs(Restrictions r) const {
  if (!can_begin_expr(c_)) return false;
  // `for i in 0.. {}` loops forever rather than ranging up to a block.
  return !(r.no_struct && c_.group(Delimiter::Brace));
}

// `-a`, `!a`, `*a`, `&mut a`, then an operand with its postfix operators.
bool Grammar::parse_prefix(Restrictions r, std::uint32_t first, Expr& out) {
  const Op op = c_.op();
  UnaryOp unary = UnaryOp::Neg;
  if (op == "-" || op == "!" || op == "*") {
    if (op == "!") unary = UnaryOp::Not;
    if (op == "*") unary = UnaryOp::Deref;
    Expr operand;
    // `!let x = y` is not a condition: `let` stands only in `&&` chains.
    if (!parse_unary_operand(Restrictions{r.no_struct, r.stmt_expr, false}, operand)) return false;
    const NodeId node = add_node(ExprKind::Unary, first, c_.last());
    tree_.nodes[node].op = unary;
    tree_.nodes[node].children_begin = static_cast<std::uint32_t>(tree_.children.size());
    tree_.nodes[node].children_size = 1;
    tree_.children.push_back(operand.node);
    out = Expr{node, Shape::Plain, false};
    return true;
  }
  if (op == "&" || op == "&&")
    return parse_borrow(Restrictions{r.no_struct, r.stmt_expr, false}, first, out);
  // rustc's parser still knows the removed `box` expression, to refuse it.
  if (c_.keyword("box")) return fail(std::string(messages::kBoxSyntaxRemoved));
  if (!parse_atom(r, first, out)) return false;
  return parse_postfix(r, first, out);
}

// The operand after a prefix operator, which the cursor is on.
bool Grammar::parse_unary_operand(Restrictions r, Expr& out) {
  const Nesting nesting(depth_);
  if (too_deep()) return false;
  c_.bump();
  const std::uint32_t first = c_.pos();
  if (!parse_outer_attrs()) return false;
  if (is_range_op(c_.op())) return parse_prefix_range(r, first, out);
  return parse_prefix(r, first, out);
}

// `&a`, `&&a` (two borrows), `&mut a`, `&raw const a`, `&raw mut a`,
// `&pin mut a`, `&pin const a`
bool Grammar::parse_borrow(Restrictions r, std::uint32_t first, Expr& out) {
  const Nesting nesting(depth_);
  if (too_deep()) return false;
  c_.bump();  // one `&`; the second of `&&` is a borrow of its own
  if ((c_.keyword("raw") || c_.keyword("pin")) &&
      (c_.keyword("const", 1) || c_.keyword("mut", 1))) {
    c_.bump(2);
  } else {
    c_.eat_keyword("mut");
  }
  const std::uint32_t operand_first = c_.pos();
  if (!parse_outer_attrs()) return false;
  Expr operand;
  if (is_range_op(c_.op())) {
    if (!parse_prefix_range(r, operand_first, operand)) return false;
  } else if (!parse_prefix(r, operand_first, operand)) {
    return false;
  }
  out = Expr{add_other(first), Shape::Plain, false};
  return true;
}

// `a?`, `a.b`, `a.m::<T>(x)`, `a.0`, `a.await`, `f(x)`, `a[i]`
bool Grammar::parse_postfix(Restrictions r, std::uint32_t first, Expr& e) {
  for (;;) {
    const Op op = c_.op();
    if (op == "?") {
      c_.bump();
      e = Expr{add_other(first), Shape::Plain, false};
      continue;
    }
    if (op == ".") {
      c_.bump();
      if (!parse_dot_suffix(first, e)) return false;
      continue;
    }
    // A block-like statement takes `.` and `?` but not a call or an index:
    // `{ match x {} (a) }` is two statements.
    if (r.stmt_expr && e.shape == Shape::BlockLike) return true;
    if (c_.group(Delimiter::Parenthesis)) {
      if (!parse_call_args()) return false;
    } else if (c_.group(Delimiter::Bracket)) {
      if (!parse_index()) return false;
    } else {
      return true;
    }
    e = Expr{add_other(first), Shape::Plain, false};
  }
}

// After `.`: `await`, `field`, `method::<T>(args)`, `0`, `0.1`, and the
// unstable `use`, `yield` and `match { .. }`
bool Grammar::parse_dot_suffix(std::uint32_t first, Expr& e) {
  e.shape = Shape::Plain;
  e.has_let = false;
  if (c_.keyword("use") || c_.keyword("yield")) {
    c_.bump();
    e.node = add_other(first);
    return true;
  }
  if (c_.keyword("match")) {
    c_.bump();
    if (!parse_match_body()) return false;
    e.node = add_other(first);
    return true;
  }
  if (c_.keyword_2018("await")) {
    c_.bump();
    // rustc refuses exactly `.await()`: a call of the awaited value with
    // arguments is a call like any other.
    if (c_.group(Delimiter::Parenthesis) && c_.empty_group()) {
      return fail(std::string(messages::kIncorrectAwait));
    }
    e.node = add_other(first);
    return true;
  }
  // rustc takes the path keywords here too (`a.self()`); the compiler
  // refuses them later.
  if (at_path_ident(c_)) {
    c_.bump();
    if (c_.spells("::")) {
      c_.bump(2);
      if (!c_.punct('<')) return fail_expected_tokens({"<"});
      if (!parse_generic_args()) return false;
      if (!c_.group(Delimiter::Parenthesis)) return fail(std::string(messages::kFieldGenericArgs));
    }
    if (c_.group(Delimiter::Parenthesis) && !parse_call_args()) return false;
    e.node = add_other(first);
    return true;
  }
  if (!c_.literal()) return fail_expected(messages::kWhatIdentifier);
  // The lexer reads `x.0.1` as `x`, `.`, `0.1`: one float token holding two
  // tuple indices, which rustc splits the same way. `x.0.` keeps its dot in
  // the literal, and a field follows it. rustc's parser takes any number
  // without a suffix here (`x.0x1` is refused later, by the compiler).
  for (;;) {
    const std::string_view text = c_.text();
    const LiteralValue literal = decode_literal(text);
    const bool number = literal.kind == LiteralKind::Integer || literal.kind == LiteralKind::Float;
    if (!number) return fail(messages::fill(messages::kUnexpectedTokenNamed, {quoted(text)}));
    if (!literal.suffix.empty()) return fail(std::string(messages::kTupleIndexSuffix));
    c_.bump();
    e.node = add_other(first);
    const bool trailing_dot = !text.empty() && text.back() == '.';
    if (!trailing_dot) return true;
    if (!c_.literal()) return parse_dot_suffix(first, e);
  }
}

// `(a, b, c,)`
bool Grammar::parse_call_args() {
  const Cursor::Bounds outer = c_.enter();
  while (!c_.at_end()) {
    Expr arg;
    if (!parse_expr(arg)) return false;
    if (c_.at_end()) break;
    if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
  }
  c_.leave(outer);
  return true;
}

// `[i]`
bool Grammar::parse_index() {
  const Cursor::Bounds outer = c_.enter();
  Expr index;
  if (!parse_expr(index)) return false;
  c_.leave_partly_read(outer, leftover_);
  return true;
}

}  // namespace zuk::internal

// Block-like expressions: blocks with qualifiers, labels, `if`, `match`,
// loops, and the `let` of conditions.
#include <string>

#include "diagnostics/messages.h"
#include "parse/internal/grammar.h"
#include "parse/internal/token_set.h"

namespace zuk::internal {

// `move |x| ..`, `async {}`, `async move {}`, `unsafe {}`, `const {}`,
// `if ..`, `match ..`, `while ..`, `loop ..`, `for ..`
bool Grammar::parse_block_like(Restrictions r, std::uint32_t first, Expr& out) {
  if (c_.keyword("move")) return parse_closure(r, first, out);
  if (c_.keyword_2018("async")) {
    // `async gen` is one coroutine kind (edition 2024).
    const std::size_t kind = at_gen(1) ? 2 : 1;
    if (at_coroutine_block(kind)) return parse_coroutine_block(kind, first, out);
    return parse_closure(r, first, out);
  }
  if (c_.keyword("gen")) return parse_coroutine_block(1, first, out);
  if (c_.keyword("unsafe")) {
    c_.bump();
    if (c_.group(Delimiter::None) && c_.block()) {
      return fail(std::string(messages::kBlockFragmentHere));
    }
    if (!c_.group(Delimiter::Brace)) return fail_expected_tokens({"{"});
    if (!parse_block()) return false;
    out = Expr{add_other(first), Shape::BlockLike, false};
    return true;
  }
  if (c_.keyword("const")) {
    if (c_.block(1)) {
      c_.bump();
      if (!parse_block()) return false;
      out = Expr{add_other(first), Shape::BlockLike, false};
      return true;
    }
    if (at_closure_qualifiers(1)) return parse_closure(r, first, out);
    return fail(std::string(messages::kExpectedExpression));
  }
  if (c_.keyword("static") || c_.keyword("use")) return parse_closure(r, first, out);
  if (c_.keyword("try")) return parse_try_block(first, out);
  if (c_.keyword("if")) return parse_if(first, out);
  if (c_.keyword("match")) return parse_match(first, out);
  if (c_.keyword("while")) return parse_while(first, out);
  if (c_.keyword("loop")) return parse_loop(first, out);
  if (at_generic_params(1)) return parse_closure(r, first, out);
  return parse_for(first, out);
}

// `gen` read as the keyword of edition 2024 at `ahead`.
bool Grammar::at_gen(std::size_t ahead) const {
  return c_.edition() == Edition::Rust2024 && c_.keyword("gen", ahead);
}

// `{` or `move {` at `ahead`: the body of an `async`, `gen` or `async gen`
// block whose qualifiers end there.
bool Grammar::at_coroutine_block(std::size_t ahead) const {
  return c_.block(ahead) || (c_.keyword("move", ahead) && c_.block(ahead + 1));
}

// `async {}`, `gen move {}`, `async gen {}` (`kind` trees of qualifiers). A
// coroutine block is a value, not a statement: it needs a `;`.
bool Grammar::parse_coroutine_block(std::size_t kind, std::uint32_t first, Expr& out) {
  c_.bump(kind);
  c_.eat_keyword("move");
  if (!parse_block()) return false;
  out = Expr{add_other(first), Shape::Plain, false};
  return true;
}

// `'a: loop {}`, `'a: while c {}`, `'a: for x in y {}`, `'a: { .. }`
bool Grammar::parse_labeled(std::uint32_t first, Expr& out) {
  // A raw label (`'r#static`) may use a keyword's name.
  const Token& label = c_.lifetime_name();
  const std::string_view name = c_.stream().text_of(label);
  if (!label.raw() && (name == "_" || name == "static")) {
    return fail(std::string(messages::kLabelKeyword));
  }
  c_.bump_lifetime();
  if (!c_.eat_op(":")) return fail(std::string(messages::kLabelWithoutColon));
  if (c_.keyword("loop")) return parse_loop(first, out);
  if (c_.keyword("while")) return parse_while(first, out);
  // After a label `for` is always a loop: `'a: for <T>::C in x {}`.
  if (c_.keyword("for")) return parse_for(first, out);
  if (c_.group(Delimiter::None) && c_.block()) {
    return fail(std::string(messages::kBlockFragmentHere));
  }
  if (!c_.group(Delimiter::Brace)) return fail(std::string(messages::kLabelTarget));
  if (!parse_block()) return false;
  out = Expr{add_other(first), Shape::BlockLike, false};
  return true;
}

// `if a {} else if let P = b && c {} else {}`
bool Grammar::parse_if(std::uint32_t first, Expr& out) {
  // `else if` chains are a loop, not recursion: generated code can chain
  // thousands of them.
  for (;;) {
    c_.bump();  // `if`
    if (!parse_cond()) return false;
    if (!parse_block()) return false;
    if (!c_.eat_keyword("else")) break;
    if (c_.keyword("if")) continue;
    if (!parse_block()) return false;
    break;
  }
  out = Expr{add_other(first), Shape::BlockLike, false};
  return true;
}

// The condition of `if` and `while`: no struct literal at its top level, and
// `let` may stand in a `&&` chain.
bool Grammar::parse_cond() {
  Expr cond;
  return parse_expr_res(Restrictions{true, false, true}, cond);
}

// `let Some(x) = y` inside a condition; the scrutinee binds tighter than `&&`.
bool Grammar::parse_let_expr(Restrictions r, std::uint32_t first, Expr& out) {
  c_.bump();  // `let`
  if (!parse_pattern(TopAlt::Yes)) return false;
  if (!c_.eat_op("=")) return fail_expected_tokens({"="});
  const std::uint32_t scrutinee_first = c_.pos();
  if (!parse_outer_attrs()) return false;
  Expr scrutinee;
  const Bound min{static_cast<std::uint8_t>(Prec::And), true};
  if (!parse_assoc(min, Restrictions{r.no_struct, false, false}, scrutinee_first, scrutinee)) {
    return false;
  }
  out = Expr{add_other(first), Shape::Let, true};
  return true;
}

// `match x { #![attr] P if g => a, Q => {} }`
bool Grammar::parse_match(std::uint32_t first, Expr& out) {
  c_.bump();  // `match`
  Expr scrutinee;
  if (!parse_expr_res(Restrictions{true, false, false}, scrutinee)) return false;
  if (!parse_match_body()) return false;
  out = Expr{add_other(first), Shape::BlockLike, false};
  return true;
}

// `{ #![attr] P if g => a, Q => {} }` after `match x` or `x.match`
bool Grammar::parse_match_body() {
  if (!c_.group(Delimiter::Brace)) return fail_expected_tokens({"{"});
  const Cursor::Bounds outer = c_.enter();
  if (!parse_inner_attrs()) return false;
  bool more = !c_.at_end();
  while (more) {
    if (!parse_match_arm(more)) return false;
  }
  c_.leave(outer);
  return true;
}

// `#[attr] P | Q if guard => body,`; `more` tells whether another arm follows.
bool Grammar::parse_match_arm(bool& more) {
  if (!parse_outer_attrs()) return false;
  const SpanId pattern_span = c_.span();
  PatShape shape = PatShape::Plain;
  if (!parse_pattern(TopAlt::Yes, shape)) return false;
  if (shape == PatShape::GuardedParen) {
    return fail_at(std::string(messages::kParenthesizedArmPattern), pattern_span, pattern_span);
  }
  if (c_.eat_keyword("if")) {
    Expr guard;
    if (!parse_expr_res(Restrictions{false, false, true}, guard)) return false;
  }
  if (!c_.eat_op("=>")) return fail_expected_tokens({"=>", "if", "|"});
  // The body is read like a statement: a block-like body ends the arm and
  // needs no comma (`_ => {} -1 => x` is two arms).
  Expr body;
  if (!parse_expr_res(Restrictions{false, true, false}, body)) return false;
  const bool block_like = body.shape == Shape::BlockLike;
  if (c_.at_end()) {
    more = false;
    return true;
  }
  if (!c_.eat_punct(',') && !block_like) return fail(std::string(messages::kMatchArmComma));
  more = !c_.at_end();
  return true;
}

// `while a {}`, `while let P = b {}`
bool Grammar::parse_while(std::uint32_t first, Expr& out) {
  c_.bump();  // `while`
  if (!parse_cond()) return false;
  if (!parse_block()) return false;
  out = Expr{add_other(first), Shape::BlockLike, false};
  return true;
}

// `try { .. }`, `try bikeshed Option<u8> { .. }`: block-like like a block.
bool Grammar::parse_try_block(std::uint32_t first, Expr& out) {
  c_.bump();  // `try`
  if (c_.keyword("bikeshed")) {
    c_.bump();
    if (!parse_type()) return false;
  }
  if (!parse_block()) return false;
  out = Expr{add_other(first), Shape::BlockLike, false};
  return true;
}

// `for (i, x) in v.iter().enumerate() {}`, `for await x in s {}`
bool Grammar::parse_for(std::uint32_t first, Expr& out) {
  c_.bump();  // `for`
  if (c_.keyword_2018("await")) c_.bump();
  if (!parse_pattern(TopAlt::Yes)) return false;
  if (!c_.eat_keyword("in")) return fail(std::string(messages::kMissingIn));
  Expr iterable;
  if (!parse_expr_res(Restrictions{true, false, false}, iterable)) return false;
  if (!parse_block()) return false;
  out = Expr{add_other(first), Shape::BlockLike, false};
  return true;
}

// `loop {}`
bool Grammar::parse_loop(std::uint32_t first, Expr& out) {
  c_.bump();  // `loop`
  if (!parse_block()) return false;
  out = Expr{add_other(first), Shape::BlockLike, false};
  return true;
}

}  // namespace zuk::internal

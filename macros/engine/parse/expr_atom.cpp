// Operands: literals, paths, macro calls, struct literals, groups, closures,
// jumps. Control flow lives in expr_control.cpp.
#include <string>

#include "diagnostics/messages.h"
#include "parse/internal/grammar.h"
#include "parse/internal/token_set.h"
#include "tokens/literal.h"

namespace zuk::internal {

bool Grammar::parse_atom(Restrictions r, std::uint32_t first, Expr& out) {
  const Token* token = c_.peek();
  if (token == nullptr) return fail(std::string(messages::kUnexpectedEndExpectedExpression));
  switch (token->kind()) {
    case TokenKind::Literal: {
      const std::uint32_t literal = c_.pos();
      c_.bump();
      out = Expr{add_node(ExprKind::Literal, first, c_.last()), Shape::Plain, false};
      tree_.nodes[out.node].literal = literal;
      return true;
    }
    case TokenKind::Open:
      switch (token->delimiter()) {
        case Delimiter::Parenthesis:
          return parse_paren_expr(first, out);
        case Delimiter::Bracket:
          return parse_array_expr(first, out);
        case Delimiter::Brace:
          if (!parse_block()) return false;
          out = Expr{add_other(first), Shape::BlockLike, false};
          return true;
        case Delimiter::None:
          // `⟪'a⟫: loop {}`: a substituted lifetime labels the loop.
          if (c_.lifetime()) return parse_labeled(first, out);
          return parse_invisible_group_expr(r, first, out);
      }
      break;
    case TokenKind::Ident: {
      if (token->raw()) return parse_path_start_expr(r, first, out);
      const std::string_view word = c_.text();
      if (word == "true" || word == "false") {
        const std::uint32_t literal = c_.pos();
        c_.bump();
        out = Expr{add_node(ExprKind::Literal, first, c_.last()), Shape::Plain, false};
        tree_.nodes[out.node].literal = literal;
        return true;
      }
      if (word == "_") {
        c_.bump();
        out = Expr{add_other(first), Shape::Plain, false};
        return true;
      }
      if (word == "let") {
        if (!r.allow_let) return fail(std::string(messages::kLetNotAllowed));
        return parse_let_expr(r, first, out);
      }
      if (at_gen(0) && at_coroutine_block(1)) return parse_block_like(r, first, out);
      if (word == "move" || c_.keyword_2018("async") || word == "if" || word == "match" ||
          word == "while" || word == "loop" || word == "unsafe" || word == "const" ||
          word == "for" || word == "static" || (c_.keyword_2018("try") && at_try_block()) ||
          (word == "use" && (c_.op(1) == "|" || c_.op(1) == "||"))) {
        return parse_block_like(r, first, out);
      }
      if (word == "return" || word == "break" || word == "continue" || word == "yield" ||
          word == "become" || (word == "do" && c_.keyword("yeet", 1))) {
        return parse_jump(r, first, out);
      }
      if (word == "builtin" && c_.punct('#', 1)) return parse_builtin(first, out);
      if (at_path_ident(c_)) return parse_path_start_expr(r, first, out);
      return fail(std::string(messages::kExpectedExpression));
    }
    case TokenKind::Punct: {
      const Op op = c_.op();
      if (op == "|" || op == "||") return parse_closure(r, first, out);
      if (op == "<" || op == "<<" || op == "::") return parse_path_start_expr(r, first, out);
      if (c_.lifetime()) return parse_labeled(first, out);
      return fail(std::string(messages::kExpectedExpression));
    }
    case TokenKind::Close:
    case TokenKind::Splice:  // output only
    case TokenKind::Parenthesized:
      break;
  }
  return fail(std::string(messages::kExpectedExpression));
}

// `a::b::<T>`, `<T as Tr>::f`, `m!(..)`, `S { a: 1 }`
bool Grammar::parse_path_start_expr(Restrictions r, std::uint32_t first, Expr& out) {
  const bool qualified = c_.punct('<');
  if (qualified ? !parse_qualified_path(PathStyle::Expr) : !parse_path(PathStyle::Expr)) {
    return false;
  }
  if (c_.op() == "!") {
    if (qualified) return fail(std::string(messages::kMacroQualifiedPath));
    c_.bump();
    if (!parse_macro_args()) return false;
    out = Expr{add_other(first), Shape::Plain, false};
    return true;
  }
  if (c_.group(Delimiter::Brace) && !r.no_struct) {
    if (!parse_struct_literal_body()) return false;
    out = Expr{add_other(first), Shape::Plain, false};
    return true;
  }
  out = Expr{add_other(first), Shape::Path, false};
  return true;
}

// `{ a, b: 1, 0: c, ..base }`
bool Grammar::parse_struct_literal_body() {
  const Cursor::Bounds outer = c_.enter();
  while (!c_.at_end()) {
    if (c_.op() == "..") {
      c_.bump(2);
      if (c_.at_end()) break;  // `S { .. }`: the fields' default values
      Expr base;
      if (!parse_expr(base)) return false;
      if (c_.punct(',')) return fail(std::string(messages::kCommaAfterBaseStruct));
      if (!c_.at_end()) return fail_expected_tokens({"}"});
      break;
    }
    if (!parse_struct_literal_field()) return false;
    if (c_.at_end()) break;
    if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
  }
  c_.leave(outer);
  return true;
}

// `#[cfg(x)] name: expr`, `name`, `0: expr`
bool Grammar::parse_struct_literal_field() {
  if (!parse_outer_attrs()) return false;
  const bool colon_next = c_.op(1) == ":";
  if (at_plain_ident(c_) && !colon_next) {
    c_.bump();  // shorthand `a` for `a: a`
    return true;
  }
  const bool numeric =
      c_.literal() && c_.text().find_first_not_of("0123456789") == std::string_view::npos;
  if (c_.literal() && !numeric && colon_next) {
    const LiteralValue literal = decode_literal(c_.text());
    if (literal.kind == LiteralKind::Integer && !literal.suffix.empty()) {
      return fail(std::string(messages::kTupleIndexSuffix));  // `S { 0u8: x }`
    }
  }
  if (!at_plain_ident(c_) && !numeric) return fail_expected(messages::kWhatIdentifier);
  c_.bump();
  if (!c_.eat_op(":")) return fail_expected_tokens({":"});
  Expr value;
  return parse_expr(value);
}

// `()`, `(a)`, `(a,)`, `(a, b)`
bool Grammar::parse_paren_expr(std::uint32_t first, Expr& out) {
  const Cursor::Bounds outer = c_.enter();
  if (!c_.at_end()) {
    Expr element;
    if (!parse_expr(element)) return false;
    while (!c_.at_end()) {
      if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
      if (c_.at_end()) break;
      if (!parse_expr(element)) return false;
    }
  }
  c_.leave(outer);
  out = Expr{add_other(first), Shape::Plain, false};
  return true;
}

// `[a, b, c]`, `[x; n]`
bool Grammar::parse_array_expr(std::uint32_t first, Expr& out) {
  const Cursor::Bounds outer = c_.enter();
  const std::size_t base = scratch_.size();
  if (!c_.at_end()) {
    Expr element;
    if (!parse_expr(element)) return false;
    if (c_.punct(';')) {
      c_.bump();
      Expr count;
      if (!parse_expr(count)) return false;
      c_.leave_partly_read(outer, leftover_);
      out = Expr{add_other(first), Shape::Plain, false};
      return true;
    }
    scratch_.push_back(element.node);
    while (!c_.at_end()) {
      if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
      if (c_.at_end()) break;
      if (!parse_expr(element)) return false;
      scratch_.push_back(element.node);
    }
  }
  c_.leave(outer);
  const NodeId node = add_node(ExprKind::Array, first, c_.last());
  tree_.nodes[node].children_begin = static_cast<std::uint32_t>(tree_.children.size());
  tree_.nodes[node].children_size = static_cast<std::uint32_t>(scratch_.size() - base);
  tree_.children.insert(tree_.children.end(), scratch_.begin() + static_cast<std::ptrdiff_t>(base),
                        scratch_.end());
  scratch_.resize(base);
  out = Expr{node, Shape::Plain, false};
  return true;
}

// `⟪a + b⟫`: an expression a declarative macro substituted, read as one
// operand. A substituted path may still be called as a macro or name a
// struct: `⟪m⟫!()`, `⟪S⟫ { a: 1 }`.
bool Grammar::parse_invisible_group_expr(Restrictions r, std::uint32_t first, Expr& out) {
  const Cursor::Bounds outer = c_.enter();
  Expr inner;
  if (!parse_expr(inner)) return false;
  c_.leave_partly_read(outer, leftover_);
  if (inner.shape == Shape::Path && c_.op() == "!" && c_.any_group(1)) {
    c_.bump();
    if (!parse_macro_args()) return false;
    out = Expr{add_other(first), Shape::Plain, false};
    return true;
  }
  if (inner.shape == Shape::Path && c_.group(Delimiter::Brace) && !r.no_struct) {
    if (!parse_struct_literal_body()) return false;
    out = Expr{add_other(first), Shape::Plain, false};
    return true;
  }
  // rustc reads a substituted block-like expression at statement start as a
  // statement of its own, no operand: `{ ⟪if c {}⟫ - 1 }` is two statements.
  if (r.stmt_expr && inner.shape == Shape::BlockLike) {
    out = Expr{add_other(first), Shape::BlockLike, false};
    return true;
  }
  const NodeId node = add_node(ExprKind::Group, first, c_.last());
  tree_.nodes[node].children_begin = static_cast<std::uint32_t>(tree_.children.size());
  tree_.nodes[node].children_size = 1;
  tree_.children.push_back(inner.node);
  out = Expr{node, Shape::Plain, false};
  return true;
}

// `move |x: u8, (a, b)| x + a`, `async || {}`, `|| -> T { .. }`, and the
// qualifiers of unstable closures in their order:
// `for<'a> const static async gen use || ..`
bool Grammar::parse_closure(Restrictions r, std::uint32_t first, Expr& out) {
  if (c_.keyword("for") && !parse_for_lifetimes()) return false;
  c_.eat_keyword("const");
  c_.eat_keyword("static");
  if (c_.keyword_2018("async")) c_.bump();
  if (at_gen(0)) c_.bump();
  if (!c_.eat_keyword("move")) c_.eat_keyword("use");
  if (c_.op() == "||") {
    c_.bump(2);
  } else if (c_.punct('|')) {
    c_.bump();
    if (!parse_closure_params()) return false;
  } else {
    return fail_expected_tokens({"|", "||"});
  }
  if (c_.eat_spelled("->")) {
    if (!parse_type()) return false;
    // An explicit return type needs a block body.
    if (c_.group(Delimiter::None) && c_.block()) {
      return fail(std::string(messages::kBlockFragmentHere));
    }
    if (!c_.group(Delimiter::Brace)) return fail_expected_tokens({"{"});
    if (!parse_block()) return false;
  } else {
    Expr body;
    if (!parse_expr_res(Restrictions{r.no_struct, false, false}, body)) return false;
  }
  out = Expr{add_other(first), Shape::Plain, false};
  return true;
}

// `x, (a, b): (u8, u8), mut y|` after the opening `|`
bool Grammar::parse_closure_params() {
  for (;;) {
    if (c_.eat_punct('|')) return true;
    if (!parse_outer_attrs()) return false;
    if (!parse_pattern_no_alt()) return false;
    if (c_.eat_op(":")) {
      if (!parse_type()) return false;
    }
    if (c_.punct('|')) continue;
    if (!c_.eat_punct(',')) return fail_expected_tokens({",", "|"});
  }
}

// `builtin # offset_of(S, a)`: built-in syntax, its arguments read by the
// compiler.
bool Grammar::parse_builtin(std::uint32_t first, Expr& out) {
  if (!parse_builtin_call()) return false;
  out = Expr{add_other(first), Shape::Plain, false};
  return true;
}

// `builtin # name(..)`, in expressions and patterns (`builtin # deref(p)`)
bool Grammar::parse_builtin_call() {
  c_.bump(2);  // `builtin` `#`
  if (!expect_ident()) return false;
  if (!c_.group(Delimiter::Parenthesis)) return fail_expected_tokens({"("});
  c_.bump();
  return true;
}

// `try {` or `try bikeshed`
bool Grammar::at_try_block() const {
  return c_.block(1) || c_.keyword("bikeshed", 1);
}

// What may follow `const` in a const closure: `|`, `||`, `move`, `use`,
// `static` (at `ahead`); not `async`, which rustc does not take there.
bool Grammar::at_closure_qualifiers(std::size_t ahead) const {
  const Op op = c_.op(ahead);
  return op == "|" || op == "||" || c_.keyword("move", ahead) || c_.keyword("use", ahead) ||
         c_.keyword("static", ahead);
}

// `(..)`, `[..]` or `{..}` after `m!`: tokens the macro itself will read.
bool Grammar::parse_macro_args() {
  if (!c_.group(Delimiter::Parenthesis) && !c_.group(Delimiter::Bracket) &&
      !c_.group(Delimiter::Brace)) {
    return fail_expected_tokens({"(", "[", "{"});
  }
  c_.bump();
  return true;
}

// `return x`, `break 'a x`, `continue 'a`, `yield x`, `do yeet x`,
// `become f(x)`
bool Grammar::parse_jump(Restrictions r, std::uint32_t first, Expr& out) {
  const bool is_continue = c_.keyword("continue");
  const bool is_break = c_.keyword("break");
  const bool is_become = c_.keyword("become");
  c_.bump(c_.keyword("do") ? 2 : 1);
  bool labeled = false;
  if ((is_break || is_continue) && c_.lifetime()) {
    c_.bump_lifetime();
    labeled = true;
  }
  // `break 'a: loop {}` needs parentheses; `break 'a ::x` breaks with a
  // global path.
  if (is_break && labeled && c_.op() == ":") {
    return fail(std::string(messages::kLabeledLoopInBreak));
  }
  // `become` always has its call; the others take a value if one can begin.
  const bool takes_value = is_become || (!is_continue && can_begin_expr(c_) &&
                                         !(is_break && r.no_struct && c_.group(Delimiter::Brace)));
  if (takes_value) {
    Expr value;
    if (!parse_expr(value)) return false;
  }
  out = Expr{add_other(first), Shape::Plain, false};
  return true;
}

}  // namespace zuk::internal

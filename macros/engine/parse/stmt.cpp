// Blocks and statements.
#include <string>

#include "diagnostics/messages.h"
#include "parse/internal/grammar.h"
#include "parse/internal/token_set.h"

namespace zuk::internal {

// `{ #![attr] let x = 1; fn f() {} x + 1 }` (the cursor is on the group), or
// `⟪{ .. }⟫`, a `$b:block` a declarative macro substituted: rustc takes one
// wherever it takes a block, but as the body of `unsafe`, a closure with a
// return type, a labelled block and `gen`, whose rules look for `{` itself.
bool Grammar::parse_block() {
  if (!c_.block()) return fail_expected_tokens({"{"});
  // Blocks are reached through more than expressions (`let .. else {}`,
  // `f::<{ .. }>`, function bodies), so each counts as a level of its own.
  const Nesting nesting(depth_);
  if (too_deep()) return false;
  if (c_.group(Delimiter::None)) {
    const Cursor::Bounds outer = c_.enter();
    if (!parse_block()) return false;
    c_.leave(outer);
    return true;
  }
  const Cursor::Bounds outer = c_.enter();
  if (!parse_block_contents()) return false;
  c_.leave(outer);
  return true;
}

// The statements of a block, read to its end.
bool Grammar::parse_block_contents() {
  if (!parse_inner_attrs()) return false;
  while (!c_.at_end()) {
    if (c_.eat_punct(';')) continue;
    bool needs_separator = false;
    if (!parse_stmt(needs_separator)) return false;
    if (needs_separator && !c_.at_end() && !c_.eat_punct(';')) {
      return fail(std::string(messages::kExpectedStatementEnd));
    }
  }
  return true;
}

// One statement. `needs_separator`: an expression that must be followed by
// `;` unless it ends the block.
bool Grammar::parse_stmt(bool& needs_separator) {
  const std::uint32_t first = c_.pos();
  if (!parse_outer_attrs()) return false;
  if (c_.keyword("let") || (c_.keyword("super") && c_.keyword("let", 1))) {
    c_.eat_keyword("super");  // `super let`
    if (!parse_let_stmt()) return false;
    // `let` needs its `;` even at the end of the block.
    if (!c_.eat_punct(';')) return fail_expected_tokens({";"});
    return true;
  }
  if (at_item_start()) return parse_item(ItemContext::Free);
  if (c_.group(Delimiter::None)) {
    // A statement or item a declarative macro substituted (`$s:stmt`,
    // `$i:item`), complete without a `;` (`{ ⟪let x = 1⟫ x }`); any other
    // group is an operand of an expression statement.
    const Cursor before = c_;
    const Cursor::Bounds outer = c_.enter();
    if (!parse_outer_attrs()) return false;
    const bool let = c_.keyword("let");
    if (let || at_item_start()) {
      if (let ? !parse_let_stmt() : !parse_item(ItemContext::Free)) return false;
      c_.leave_partly_read(outer, leftover_);
      return true;
    }
    c_ = before;
  }
  // A statement that begins with a path: `m!{..}` is a statement of its own,
  // `S {..}` is always a struct literal.
  if ((at_path_ident(c_) || c_.spells("::")) && !c_.group(Delimiter::None)) {
    if (!parse_path(PathStyle::Expr)) return false;
    if (c_.op() == "!") return parse_stmt_macro(first, needs_separator);
    if (c_.group(Delimiter::Brace) && !parse_struct_literal_body()) return false;
    Expr e{add_other(first), Shape::Plain, false};
    const Restrictions r{false, true, false};
    if (!parse_postfix(r, first, e)) return false;
    if (!parse_assoc_rest(Bound{}, r, first, e)) return false;
    needs_separator = true;
    return true;
  }
  return parse_expr_stmt(first, needs_separator);
}

// `let P: T = e else { .. }` (without the `;`)
bool Grammar::parse_let_stmt() {
  c_.bump();  // `let`
  // `let A | B = x;` needs parentheses around the or-pattern.
  if (!parse_pattern(TopAlt::No)) return false;
  if (c_.eat_op(":") && !parse_type()) return false;
  if (!c_.eat_op("=")) return true;
  Expr init;
  if (!parse_expr(init)) return false;
  if (!c_.keyword("else")) return true;
  if (c_.last_closed(Delimiter::Brace)) {
    return fail(std::string(messages::kLetElseBrace));
  }
  if (init.shape == Shape::LazyAnd || init.shape == Shape::LazyOr) {
    return fail(messages::fill(messages::kLetElseLazyBool,
                               {quoted(init.shape == Shape::LazyAnd ? "&&" : "||")}));
  }
  c_.bump();  // `else`
  return parse_block();
}

// After `path!`: `m! { .. }` and `m!(..);` are statements; anything else
// continues as an expression (`m!(a).b()`, `m!{a}.b`).
bool Grammar::parse_stmt_macro(std::uint32_t first, bool& needs_separator) {
  c_.bump();  // `!`
  const bool braces = c_.group(Delimiter::Brace);
  if (!parse_macro_args()) return false;
  const Op next = c_.op();
  if ((braces && next != "." && next != "?") || next == ";") return true;
  Expr e{add_other(first), Shape::Plain, false};
  // rustc continues a macro statement's operators twice: first under the
  // restrictions around the block (`if { m!() + S {} } {}` has no struct
  // literal), then as for any statement that begins with a path:
  // `m![] .. a = b` is taken although `x .. a = b` is not.
  const Restrictions around{dynamic_.no_struct, dynamic_.stmt_expr, false};
  if (!parse_postfix(around, first, e)) return false;
  if (!parse_assoc_rest(Bound{}, around, first, e)) return false;
  if (!parse_assoc_rest(Bound{}, Restrictions{false, true, false}, first, e)) return false;
  needs_separator = true;
  return true;
}

// `a = 1`, `if a {} else {}`, `{ .. }`, `-x` (attributes already read)
bool Grammar::parse_expr_stmt(std::uint32_t first, bool& needs_separator) {
  Expr e;
  if (!parse_assoc(Bound{}, Restrictions{false, true, false}, first, e)) return false;
  needs_separator = e.shape != Shape::BlockLike;
  return true;
}

// Whether the statement at the cursor (attributes read) is an item.
bool Grammar::at_item_start() const {
  if (at_visibility_group(0)) return true;  // `⟪pub⟫ const Q: u8 = 1;`
  if (!c_.ident() || c_.peek()->raw()) return false;
  const std::string_view word = c_.text();
  // `use || x` is a closure that clones what it captures.
  if (word == "use" && (c_.op(1) == "|" || c_.op(1) == "||")) return false;
  if (word == "pub" || word == "fn" || word == "struct" || word == "enum" || word == "trait" ||
      word == "impl" || word == "mod" || word == "use" || word == "type" || word == "extern" ||
      word == "macro" || word == "auto") {
    return word != "auto" || c_.keyword("trait", 1);
  }
  const Op next = c_.op(1);
  const bool closure_next = next == "|" || next == "||" || c_.keyword("move", 1);
  if (word == "static") return !closure_next && !c_.keyword_2018("async", 1);
  if (word == "const") {
    return at_fn_start() || (!c_.block(1) && !closure_next && !c_.keyword_2018("async", 1));
  }
  if (word == "unsafe") return !c_.group(Delimiter::Brace, 1);
  if (word == "async") return c_.keyword_2018("async") && at_fn_start();
  if (word == "union") return at_plain_ident(c_, 1);
  if (word == "macro_rules") return c_.punct('!', 1) && c_.op(1) == "!" && c_.ident(2);
  if (word == "reuse") return at_path_ident(c_, 1) || c_.punct('<', 1);
  if (word == "gen") return at_fn_start();
  return false;
}

}  // namespace zuk::internal

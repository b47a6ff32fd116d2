// Attributes. Their contents are token trees for the compiler; only their
// outer shape is read here.
#include <string>

#include "diagnostics/messages.h"
#include "parse/internal/grammar.h"
#include "parse/internal/token_set.h"

namespace zuk::internal {

// `#[inline] #[cfg(test)] #[doc = "x"]` (outer attributes, possibly none)
bool Grammar::parse_outer_attrs() {
  while (c_.punct('#')) {
    if (c_.punct('!', 1) && c_.group(Delimiter::Bracket, 2)) {
      return fail(std::string(messages::kInnerAttributeNotPermitted));
    }
    c_.bump();
    if (!c_.group(Delimiter::Bracket)) return fail_expected_tokens({"!", "["});
    const Cursor::Bounds outer = c_.enter();
    if (!parse_attr_body()) return false;
    c_.leave_partly_read(outer, leftover_);
  }
  return true;
}

// `#![allow(x)]` at the start of a block, module or other body
bool Grammar::parse_inner_attrs() {
  while (c_.punct('#') && c_.punct('!', 1) && c_.group(Delimiter::Bracket, 2)) {
    c_.bump(2);
    const Cursor::Bounds outer = c_.enter();
    if (!parse_attr_body()) return false;
    c_.leave_partly_read(outer, leftover_);
  }
  return true;
}

// `path`, `path(tokens)`, `path = expr`, `unsafe(path ...)`, and `⟪meta⟫`, a
// substituted `$m:meta` or `$p:path` (rustc takes neither inside `unsafe(..)`)
bool Grammar::parse_attr_body() {
  // `#[a = #[b = ..] x] y` nests through attributes alone.
  const Nesting nesting(depth_);
  if (too_deep()) return false;
  if (c_.keyword("unsafe") && c_.group(Delimiter::Parenthesis, 1)) {
    c_.bump();
    const Cursor::Bounds outer = c_.enter();
    if (c_.group(Delimiter::None)) return fail_expected(messages::kWhatIdentifier);
    if (!parse_path(PathStyle::Mod) || !parse_attr_args()) return false;
    c_.leave_partly_read(outer, leftover_);
    return true;
  }
  if (c_.group(Delimiter::None)) {
    const Cursor::Bounds outer = c_.enter();
    if (!parse_attr_body()) return false;
    c_.leave_partly_read(outer, leftover_);
  } else if (!parse_path(PathStyle::Mod)) {
    return false;
  }
  return parse_attr_args();
}

// `(tokens)`, `[tokens]`, `{tokens}`, `= expr` after an attribute's path; nothing
bool Grammar::parse_attr_args() {
  if (c_.group(Delimiter::Parenthesis) || c_.group(Delimiter::Bracket) ||
      c_.group(Delimiter::Brace)) {
    c_.bump();
    return true;
  }
  if (c_.eat_op("=")) {
    Expr value;
    return parse_expr(value);
  }
  return true;
}

}  // namespace zuk::internal

// Generic parameters, bounds and where clauses.
#include <string>

#include "parse/grammar.h"
#include "parse/token_set.h"
#include "zuk/macros/messages.h"

namespace zuk::internal {

// `<'a: 'b, T: Tr = u8, const N: usize = 3>`; nothing
bool Grammar::parse_generic_params() {
  if (!c_.punct('<')) return true;
  c_.bump();
  for (;;) {
    if (eat_generic_close()) return true;
    if (!parse_generic_param()) return false;
    if (eat_generic_close()) return true;
    if (!c_.eat_punct(',')) return fail_expected("`,` or `>`");
  }
}

// `#[attr] 'a: 'b + 'c`, `T: Tr + ?Sized = Default`, `const N: usize = 3`
bool Grammar::parse_generic_param() {
  if (!parse_outer_attrs()) return false;
  if (c_.lifetime()) {
    c_.bump(2);
    if (c_.eat_op(":")) {
      while (c_.lifetime()) {
        c_.bump(2);
        if (!c_.eat_punct('+')) break;
      }
    }
    return true;
  }
  if (c_.eat_keyword("const")) {
    if (!expect_ident()) return false;
    if (!c_.eat_op(":")) return fail_expected("`:` and the parameter's type");
    if (!parse_type()) return false;
    if (c_.eat_op("=")) return parse_generic_arg();
    return true;
  }
  if (!at_plain_ident(c_)) return fail_expected("generic parameter");
  c_.bump();
  if (c_.eat_op(":") && !parse_bounds(true)) return false;
  if (c_.eat_op("=")) return parse_type();
  return true;
}

// `where T: Tr, 'a: 'b, for<'c> F: Fn(&'c u8), Vec<T>: Clone,`; nothing
bool Grammar::parse_where_clause() {
  if (!c_.eat_keyword("where")) return true;
  for (;;) {
    if (c_.lifetime()) {
      c_.bump(2);
      if (!c_.eat_op(":")) return fail_expected("`:`");
      while (c_.lifetime()) {
        c_.bump(2);
        if (!c_.eat_punct('+')) break;
      }
    } else if (c_.keyword("for") || can_begin_type(c_)) {
      if (c_.keyword("for") && !parse_for_lifetimes()) return false;
      where_bounded_type_ = true;
      if (!parse_type()) return false;
      if (c_.op() == "=") return fail_unstable("equality constraint in a where clause");
      if (!c_.eat_op(":")) return fail_expected("`:`");
      if (!parse_bounds(true)) return false;
    } else {
      return true;
    }
    if (!c_.eat_punct(',')) return true;
  }
}

// `Tr + 'a + ?Sized + for<'b> Fn(&'b u8)`, possibly empty, a trailing `+`
// allowed; a single bound when `allow_plus` is false.
bool Grammar::parse_bounds(bool allow_plus) {
  while (can_begin_bound(c_)) {
    if (!parse_bound()) return false;
    if (!allow_plus || c_.op() != "+") return true;
    c_.bump();
  }
  return true;
}

// `'a`, `Tr<A>`, `?Sized`, `for<'a> Fn(&'a u8)`, `(Tr)`, `use<'a, T>`
bool Grammar::parse_bound() {
  const Nesting nesting(depth_);
  if (too_deep()) return false;
  if (c_.lifetime()) {
    c_.bump(2);
    return true;
  }
  if (c_.group(Delimiter::Parenthesis) || c_.group(Delimiter::None)) {
    const Cursor::Bounds outer = c_.enter();
    if (!parse_bound()) return false;
    c_.leave_partly_read(outer, leftover_);
    return true;
  }
  if (c_.keyword("use") && c_.punct('<', 1)) {
    c_.bump(2);
    for (;;) {
      if (eat_generic_close()) return true;
      if (c_.lifetime()) {
        c_.bump(2);
      } else if (at_path_ident(c_)) {
        c_.bump();
      } else {
        return fail_expected("a lifetime or type parameter");
      }
      if (eat_generic_close()) return true;
      if (!c_.eat_punct(',')) return fail_expected("`,` or `>`");
    }
  }
  if (c_.op() == "~" || c_.keyword("const") || c_.keyword("async") || c_.op() == "!") {
    const Op op = c_.op();
    return fail_unstable(op.empty() ? std::string(c_.text()) : op.str());
  }
  c_.eat_punct('?');
  if (c_.keyword("for") && !parse_for_lifetimes()) return false;
  return parse_path(PathStyle::Type);
}

// `for<'a, 'b>`
bool Grammar::parse_for_lifetimes() {
  c_.bump();  // `for`
  if (!c_.punct('<')) return fail_expected("`<`");
  c_.bump();
  for (;;) {
    if (eat_generic_close()) return true;
    if (!c_.lifetime()) return fail_expected("lifetime");
    c_.bump(2);
    if (c_.eat_op(":")) {
      // `for<'a: 'b>`: rustc's parser takes bounds here (the compiler does
      // not).
      while (c_.lifetime()) {
        c_.bump(2);
        if (!c_.eat_punct('+')) break;
      }
    }
    if (eat_generic_close()) return true;
    if (!c_.eat_punct(',')) return fail_expected("`,` or `>`");
  }
}

}  // namespace zuk::internal

// Types.
#include <string>
#include <utility>

#include "parse/grammar.h"
#include "parse/token_set.h"
#include "zuk/macros/messages.h"

namespace zuk::internal {

bool Grammar::parse_type() {
  return parse_type_common(true);
}

// A type that a following `+` cannot extend: after `as`, `&` and `*const`,
// and as the return type of function pointers.
bool Grammar::parse_type_no_plus() {
  return parse_type_common(false);
}

// `Vec<u8>`, `&'a mut T`, `*const T`, `[T; 4]`, `(A, B)`, `!`, `_`,
// `fn(u8) -> u8`, `impl Tr + 'a`, `dyn Tr`, `<T as Tr>::A`, `m!()`
bool Grammar::parse_type_common(bool allow_plus) {
  const Nesting nesting(depth_);
  if (too_deep()) return false;
  const bool colon_is_arrow = !std::exchange(where_bounded_type_, false);
  const Token* token = c_.peek();
  if (token == nullptr) return fail_expected("type");
  const Op op = c_.op();
  // Only a path may be extended into `Path + Bound`.
  bool path_like = false;
  if (token->kind == TokenKind::Open) {
    if (token->delimiter == Delimiter::Brace) return fail_expected("type");
    const Delimiter delimiter = token->delimiter;
    const Cursor::Bounds outer = c_.enter();
    if (delimiter == Delimiter::Parenthesis && c_.at_end()) {
      c_.leave(outer);  // `()`
    } else {
      if (!parse_type()) return false;
      // `(Tr) + Send` is a trait object too.
      path_like = delimiter == Delimiter::Parenthesis && type_was_path_;
      if (delimiter == Delimiter::Parenthesis && c_.punct(',')) {
        // `(A,)`, `(A, B)`: a list, read to its end.
        while (!c_.at_end()) {
          if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
          if (c_.at_end()) break;
          if (!parse_type()) return false;
        }
        c_.leave(outer);
        path_like = false;
      } else {
        if (delimiter == Delimiter::Bracket && c_.eat_punct(';')) {
          Expr length;
          if (!parse_expr(length)) return false;
        }
        // `(T)`, `[T]`, `[T; N]`, `⟪T⟫` read one thing.
        c_.leave_partly_read(outer, leftover_);
      }
    }
  } else if (op == "!" || c_.keyword("_")) {
    c_.bump();
  } else if (op == "*") {
    c_.bump();
    if (!c_.eat_keyword("const") && !c_.eat_keyword("mut")) {
      return fail_expected("`mut` or `const` keyword in raw pointer type");
    }
    if (!parse_type_no_plus()) return false;
  } else if (op == "&" || op == "&&") {
    c_.bump();  // one `&`; the second of `&&` is a reference type of its own
    if (c_.lifetime()) c_.bump(2);
    c_.eat_keyword("mut");
    if (!parse_type_no_plus()) return false;
  } else if (op == "?" || (c_.lifetime() && c_.op(2) == "+")) {
    type_was_path_ = false;
    return parse_bounds(allow_plus);
  } else if (c_.keyword("impl") || c_.keyword("dyn")) {
    c_.bump();
    // Bounds are read greedily; in a context that takes no `+`, more than
    // one is ambiguous (`&dyn A + B`). rustc's parser takes `dyn` without a
    // bound too (the compiler refuses it later), but not `dyn + A`.
    type_was_path_ = false;
    if (!can_begin_bound(c_)) return true;
    if (!parse_bound()) return false;
    bool more = false;
    while (c_.op() == "+") {
      c_.bump();
      more = true;
      if (!can_begin_bound(c_)) break;
      if (!parse_bound()) return false;
    }
    if (more && !allow_plus) return fail(std::string(messages::kAmbiguousPlus));
    type_was_path_ = false;
    return true;
  } else if (c_.keyword("fn") || c_.keyword("unsafe") || c_.keyword("extern")) {
    if (!parse_fn_pointer_type(colon_is_arrow)) return false;
  } else if (c_.keyword("for")) {
    if (!parse_for_lifetimes()) return false;
    if (c_.keyword("fn") || c_.keyword("unsafe") || c_.keyword("extern")) {
      if (!parse_fn_pointer_type(colon_is_arrow)) return false;
    } else {
      if (!parse_path(PathStyle::Type)) return false;
      path_like = true;
    }
  } else if (c_.keyword("typeof")) {
    return fail_unstable("typeof");
  } else if (op == "<" || op == "<<") {
    if (!parse_qualified_path(PathStyle::Type)) return false;
    path_like = true;
  } else if (at_path_ident(c_) || c_.spells("::")) {
    if (!parse_path(PathStyle::Type)) return false;
    if (c_.op() == "!") {
      c_.bump();
      if (!parse_macro_args()) return false;
    } else {
      path_like = true;
    }
  } else {
    return fail_expected("type");
  }
  type_was_path_ = path_like;
  if (!allow_plus || c_.op() != "+") return true;
  if (!path_like) return fail(std::string(messages::kPlusAfterNonPath));
  type_was_path_ = false;
  return parse_trait_object_rest(allow_plus);
}

// `+ Send + 'a` after a path type, making it a trait object
bool Grammar::parse_trait_object_rest(bool allow_plus) {
  while (allow_plus && c_.op() == "+") {
    c_.bump();
    if (!can_begin_bound(c_)) break;
    if (!parse_bound()) return false;
  }
  return true;
}

// `unsafe extern "C" fn(a: u8, ...) -> u8` (after any `for<'a>`)
bool Grammar::parse_fn_pointer_type(bool colon_is_arrow) {
  c_.eat_keyword("unsafe");
  if (c_.eat_keyword("extern") && !parse_abi()) return false;
  if (!expect_keyword("fn")) return false;
  if (!c_.group(Delimiter::Parenthesis)) return fail_expected("`(`");
  const Cursor::Bounds outer = c_.enter();
  while (!c_.at_end()) {
    if (!parse_outer_attrs()) return false;
    if ((at_plain_ident(c_) || c_.keyword("_")) && c_.op(1) == ":") c_.bump(2);
    if (c_.op() == "...") {
      c_.bump(3);
    } else if (!parse_type()) {
      return false;
    }
    if (c_.at_end()) break;
    if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
  }
  c_.leave(outer);
  if (c_.eat_op("->")) return parse_type_no_plus();
  // rustc takes `=>` (and mostly `:`) here for a misspelled `->`: even
  // `x as fn() => v` fails.
  if (c_.op() == "=>" || (colon_is_arrow && c_.op() == ":")) {
    return fail("return types are denoted using `->`");
  }
  return true;
}

}  // namespace zuk::internal

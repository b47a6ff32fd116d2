// Types. One rule per form; `TypeRead` tells the caller whether the type
// was a path, which a `+` may extend into a trait object and which `impl X
// for` needs.
#include <string>

#include "diagnostics/messages.h"
#include "parse/internal/grammar.h"
#include "parse/internal/token_set.h"

namespace zuk::internal {

namespace {

// Whether the invisible group at `open` holds a `+` outside any group and
// any generic arguments: `dyn A + B`, not `Box<dyn A + B>`.
bool holds_bare_plus(const TokenStream& stream, std::uint32_t open) {
  const std::uint32_t close = stream.tokens[open].partner();
  int angles = 0;
  for (std::uint32_t i = open + 1; i < close; i = next_tree(stream, i)) {
    const Token& token = stream.tokens[i];
    if (token.kind() != TokenKind::Punct) continue;
    const Token& before = stream.tokens[i - 1];
    const bool arrow = token.punct() == '>' && before.kind() == TokenKind::Punct &&
                       before.punct() == '-' && before.spacing() == Spacing::Joint;
    if (token.punct() == '<') ++angles;
    if (token.punct() == '>' && !arrow) --angles;
    if (token.punct() == '+' && angles <= 0) return true;
  }
  return false;
}

}  // namespace

bool Grammar::parse_type() {
  TypeRead read;
  return parse_type_common(TypeContext{true, true}, read);
}

// A type that a following `+` cannot extend: after `as`, `&` and `*const`,
// and as the return type of function pointers.
bool Grammar::parse_type_no_plus() {
  TypeRead read;
  return parse_type_common(TypeContext{false, true}, read);
}

// The bounded type of a where-clause predicate, whose `:` starts the bounds
// (anywhere else a `:` after `fn(..)` reads as a misspelled `->`).
bool Grammar::parse_where_bounded_type() {
  TypeRead read;
  return parse_type_common(TypeContext{true, false}, read);
}

// `Vec<u8>`, `&'a mut T`, `*const T`, `[T; 4]`, `(A, B)`, `!`, `_`,
// `fn(u8) -> u8`, `impl Tr + 'a`, `dyn Tr`, `<T as Tr>::A`, `m!()`,
// `unsafe<'a> &'a T`, `&pin mut T`
bool Grammar::parse_type_common(TypeContext context, TypeRead& read) {
  const Nesting nesting(depth_);
  if (too_deep()) return false;
  read.path = false;
  const Token* token = c_.peek();
  if (token == nullptr) return fail_expected(messages::kWhatType);
  const Op op = c_.op();
  bool path = false;
  bool ok = false;
  if (c_.lifetime() && c_.op(c_.lifetime_trees()) == "+") {
    return parse_bounds(context.allow_plus);  // `'a + Tr`
  }
  if (token->kind() == TokenKind::Open) {
    const std::uint32_t open = c_.pos();
    ok = parse_group_type(path);
    // `&⟪dyn A + B⟫`: where a type may not hold a bare `+`, a substituted
    // type that does reads otherwise once its group is gone, as it is where
    // zuk places it into output of its own; emission writes it in
    // parentheses.
    if (ok && !context.allow_plus && token->delimiter() == Delimiter::None &&
        holds_bare_plus(c_.stream(), open)) {
      tree_.regroups.push_back({open, c_.stream().tokens[open].partner()});
    }
  } else if (op == "!" || c_.keyword("_")) {
    c_.bump();
    ok = true;
  } else if (op == "*") {
    ok = parse_raw_pointer_type();
  } else if (op == "&" || op == "&&") {
    ok = parse_reference_type();
  } else if (op == "?") {
    return parse_bounds(context.allow_plus);
  } else if (c_.keyword("impl") || at_dyn()) {
    return parse_impl_or_dyn_type(context.allow_plus);
  } else if (c_.keyword("unsafe") && c_.punct('<', 1)) {
    ok = parse_unsafe_binder_type();
  } else if (c_.keyword("fn") || c_.keyword("unsafe") || c_.keyword("extern")) {
    ok = parse_fn_pointer_type(context.colon_is_arrow);
  } else if (c_.keyword("for")) {
    ok = parse_binder_type(context.colon_is_arrow, path);
  } else if (c_.keyword("typeof")) {
    return fail(std::string(messages::kTypeofReserved));
  } else if (op == "<" || op == "<<") {
    ok = parse_qualified_path(PathStyle::Type);
    path = true;
  } else if (at_path_ident(c_) || c_.spells("::")) {
    ok = parse_path_type(path);
  } else {
    return fail_expected(messages::kWhatType);
  }
  if (!ok) return false;
  read.path = path;
  if (!context.allow_plus || c_.op() != "+") return true;
  if (!path) return fail(std::string(messages::kPlusAfterNonPath));
  read.path = false;
  return parse_trait_object_rest();
}

// `()`, `(T)`, `(A, B,)`, `[T]`, `[T; N]`, `⟪T⟫` (the cursor is on the
// group); `path`: a parenthesised path, which `+` may extend (`(Tr) + Send`).
bool Grammar::parse_group_type(bool& path) {
  const Delimiter delimiter = c_.peek()->delimiter();
  if (delimiter == Delimiter::Brace) return fail_expected(messages::kWhatType);
  const Cursor::Bounds outer = c_.enter();
  if (delimiter == Delimiter::Parenthesis && c_.at_end()) {
    c_.leave(outer);  // `()`
    return true;
  }
  TypeRead inner;
  if (!parse_type_common(TypeContext{true, true}, inner)) return false;
  if (delimiter == Delimiter::Parenthesis && c_.punct(',')) {
    // `(A,)`, `(A, B)`: a list, read to its end.
    while (!c_.at_end()) {
      if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
      if (c_.at_end()) break;
      if (!parse_type()) return false;
    }
    c_.leave(outer);
    return true;
  }
  // `impl ⟪Tr⟫ for S`: a substituted path names a trait as written one does.
  path = (delimiter == Delimiter::Parenthesis || delimiter == Delimiter::None) && inner.path;
  if (delimiter == Delimiter::Bracket && c_.eat_punct(';')) {
    Expr length;
    if (!parse_expr(length)) return false;
  }
  // `(T)`, `[T]`, `[T; N]`, `⟪T⟫` read one thing.
  c_.leave_partly_read(outer, leftover_);
  return true;
}

// `*const T`, `*mut T`
bool Grammar::parse_raw_pointer_type() {
  c_.bump();  // `*`
  if (!c_.eat_keyword("const") && !c_.eat_keyword("mut")) {
    return fail(std::string(messages::kRawPointerQualifier));
  }
  return parse_type_no_plus();
}

// `&T`, `&'a mut T`, `&&T` (two references), `&pin mut T`, `&pin const T`
bool Grammar::parse_reference_type() {
  c_.bump();  // one `&`; the second of `&&` is a reference type of its own
  if (c_.lifetime()) c_.bump_lifetime();
  if (c_.keyword("pin") && (c_.keyword("mut", 1) || c_.keyword("const", 1))) {
    c_.bump(2);
  } else {
    c_.eat_keyword("mut");
  }
  return parse_type_no_plus();
}

// `dyn` begins a trait object. In edition 2015 it is a name unless a bound
// follows that no path could continue it: `dyn Tr`, `dyn 'a`, `dyn ?Sized`,
// `dyn for<'a> Tr`, `dyn (Tr)`, but `dyn::a`, `dyn<T>`.
bool Grammar::at_dyn() const {
  if (!c_.keyword("dyn")) return false;
  if (c_.edition() != Edition::Rust2015) return true;
  const Op next = c_.op(1);
  if (next == "::" || next == "<" || next == "<<") return false;
  return at_path_ident(c_, 1) || c_.lifetime(1) || next == "?" || c_.keyword("for", 1) ||
         c_.group(Delimiter::Parenthesis, 1) || c_.group(Delimiter::None, 1);
}

// `impl Tr + 'a`, `dyn Tr`. Bounds are read greedily; in a context that
// takes no `+`, more than one is ambiguous (`&dyn A + B`). rustc's parser
// takes `dyn` without a bound too (the compiler refuses it later), but not
// `dyn + A`.
bool Grammar::parse_impl_or_dyn_type(bool allow_plus) {
  c_.bump();
  if (c_.op() == "+") return fail(std::string(messages::kPlusAfterNonPath));  // `dyn + A`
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
  return true;
}

// `unsafe<'a> &'a T`
bool Grammar::parse_unsafe_binder_type() {
  c_.bump();  // `unsafe`
  if (!parse_generic_params()) return false;
  return parse_type();
}

// `for<'a> fn(&'a u8)`, `for<'a> Tr<'a>` (a path, which `+` may extend)
bool Grammar::parse_binder_type(bool colon_is_arrow, bool& path) {
  if (!parse_for_lifetimes()) return false;
  if (c_.keyword("fn") || c_.keyword("unsafe") || c_.keyword("extern")) {
    return parse_fn_pointer_type(colon_is_arrow);
  }
  path = true;
  return parse_path(PathStyle::Type);
}

// `a::B<T>`, `Fn(A) -> B`, `m!()`; `path` unless it was a macro call
bool Grammar::parse_path_type(bool& path) {
  if (!parse_path(PathStyle::Type)) return false;
  if (c_.op() != "!") {
    path = true;
    return true;
  }
  c_.bump();
  return parse_macro_args();
}

// `+ Send + 'a` after a path type, making it a trait object
bool Grammar::parse_trait_object_rest() {
  while (c_.op() == "+") {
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
  if (!c_.group(Delimiter::Parenthesis)) return fail_expected_tokens({"("});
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
    return fail(std::string(messages::kReturnTypeArrow));
  }
  return true;
}

}  // namespace zuk::internal

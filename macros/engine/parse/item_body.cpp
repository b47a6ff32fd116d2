// The parts of items: functions and their parameters, fields, variants,
// trait and impl bodies, `use` trees, macros.
#include <string>

#include "diagnostics/messages.h"
#include "parse/internal/grammar.h"
#include "parse/internal/token_set.h"
#include "tokens/literal.h"

namespace zuk::internal {

// `const async gen unsafe extern "C" fn name<T>(a: T) -> U where T: X { .. }` or
// `...;` without a body; `in_trait`: a trait's method, whose parameters
// edition 2015 lets go unnamed
bool Grammar::parse_fn(bool in_trait) {
  c_.eat_keyword("const");
  if (c_.keyword_2018("async")) c_.bump();
  if (at_gen(0)) c_.bump();
  if (!c_.eat_keyword("unsafe")) c_.eat_keyword("safe");
  if (c_.eat_keyword("extern") && !parse_abi()) return false;
  if (!expect_keyword("fn")) return false;
  if (!expect_ident()) return false;
  if (!parse_generic_params()) return false;
  if (!c_.group(Delimiter::Parenthesis)) return fail_expected_tokens({"("});
  if (!parse_fn_params(in_trait && c_.edition() == Edition::Rust2015)) return false;
  if (!parse_ret_type()) return false;
  if (!parse_where_clause()) return false;
  if (c_.eat_punct(';')) return true;
  return parse_block();
}

// `"C"` after `extern`, if any, or `⟪"C"⟫`, a substituted `$l:literal`
bool Grammar::parse_abi() {
  if (c_.literal_group()) {
    const Cursor::Bounds outer = c_.enter();
    if (!parse_abi()) return false;
    c_.leave_partly_read(outer, leftover_);
    return true;
  }
  if (!c_.literal()) return true;
  const std::string_view text = c_.text();
  if (text.empty() || (text.front() != '"' && text.front() != 'r')) {
    return fail(std::string(messages::kNonStringAbi));
  }
  if (!decode_literal(text).suffix.empty()) return fail(std::string(messages::kStringSuffix));
  c_.bump();
  return true;
}

// `(&mut self, a: u8, (b, c): (u8, u8), ...)`; `(&self, u8, &str)` where
// names are optional
bool Grammar::parse_fn_params(bool names_optional) {
  const Cursor::Bounds outer = c_.enter();
  bool first = true;
  while (!c_.at_end()) {
    if (!parse_fn_param(first, names_optional)) return false;
    first = false;
    if (c_.at_end()) break;
    if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
  }
  c_.leave(outer);
  return true;
}

// `#[attr] pat: Type`, `self`, `...`, `args: ...`, and `Type` alone where
// names are optional (rustc takes a name when one stands before a `:`:
// `x: u8`, `&x: &u8`, `mut x: u8`)
bool Grammar::parse_fn_param(bool first, bool names_optional) {
  if (!parse_outer_attrs()) return false;
  if (first) {
    bool parsed = false;
    if (!parse_self_param(parsed)) return false;
    if (parsed) return true;
  }
  if (c_.op() == "...") {
    c_.bump(3);
    return true;
  }
  if (names_optional) {
    const Op op = c_.op();
    const std::size_t name = op == "&&" ? 2 : (op == "&" || c_.keyword("mut")) ? 1 : 0;
    const bool named = c_.group(Delimiter::None) || (c_.ident(name) && c_.op(name + 1) == ":");
    if (!named) return parse_type();
  }
  if (!parse_pattern_no_alt()) return false;
  if (!c_.eat_op(":")) return fail_expected_tokens({":", "@", "|"});
  if (c_.op() == "...") {
    c_.bump(3);
    return true;
  }
  return parse_type();
}

// `self`, `mut self`, `&self`, `&'a mut self`, `self: Box<Self>`
bool Grammar::parse_self_param(bool& parsed) {
  std::size_t at = 0;
  if (c_.punct('&') && c_.op() == "&") {
    at = 1;
    at += c_.lifetime_trees(at);
    if (c_.keyword("pin", at) && (c_.keyword("mut", at + 1) || c_.keyword("const", at + 1))) {
      at += 2;  // `&pin mut self`, `&pin const self`
    } else if (c_.keyword("mut", at)) {
      ++at;
    }
    if (!c_.keyword("self", at) || c_.op(at + 1) == "::") return true;
    c_.bump(at + 1);
    parsed = true;
    return true;
  }
  if (c_.keyword("mut")) at = 1;
  if (!c_.keyword("self", at) || c_.op(at + 1) == "::") return true;
  c_.bump(at + 1);
  parsed = true;
  if (c_.eat_op(":")) return parse_type();
  return true;
}

// `-> Type`, if any
bool Grammar::parse_ret_type() {
  if (!c_.eat_op("->")) return true;
  return parse_type();
}

// `struct S<T> where T: X { a: T }`, `struct S(pub u8);`, `struct S;`
bool Grammar::parse_struct() {
  c_.bump();  // `struct`
  if (!expect_ident()) return false;
  if (!parse_generic_params()) return false;
  if (c_.keyword("where")) {
    if (!parse_where_clause()) return false;
    if (c_.eat_punct(';')) return true;
    return parse_named_fields();
  }
  if (c_.eat_punct(';')) return true;
  if (c_.group(Delimiter::Parenthesis)) {
    if (!parse_tuple_fields()) return false;
    if (!parse_where_clause()) return false;
    return expect_punct(';');
  }
  if (c_.group(Delimiter::Brace)) return parse_named_fields();
  return fail_expected_tokens({";", "{", "("});
}

// `union U<T> { a: T, b: u8 }`
bool Grammar::parse_union() {
  c_.bump();  // `union`
  if (!expect_ident()) return false;
  if (!parse_generic_params()) return false;
  if (!parse_where_clause()) return false;
  return parse_named_fields();
}

// `enum E<T> { A, B(T), C { x: u8 } = 3, }`
bool Grammar::parse_enum() {
  c_.bump();  // `enum`
  if (!expect_ident()) return false;
  if (!parse_generic_params()) return false;
  if (!parse_where_clause()) return false;
  if (!c_.group(Delimiter::Brace)) return fail_expected_tokens({"{"});
  const Cursor::Bounds outer = c_.enter();
  while (!c_.at_end()) {
    if (!parse_outer_attrs()) return false;
    if (!parse_visibility()) return false;
    if (!expect_ident()) return false;
    if (c_.group(Delimiter::Parenthesis)) {
      if (!parse_tuple_fields()) return false;
    } else if (c_.group(Delimiter::Brace)) {
      if (!parse_named_fields()) return false;
    }
    if (c_.eat_op("=")) {
      Expr discriminant;
      if (!parse_expr(discriminant)) return false;
    }
    if (c_.at_end()) break;
    if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
  }
  c_.leave(outer);
  return true;
}

// `{ #[attr] pub a: u8, b: T }`
bool Grammar::parse_named_fields() {
  if (!c_.group(Delimiter::Brace)) return fail_expected_tokens({"{"});
  const Cursor::Bounds outer = c_.enter();
  while (!c_.at_end()) {
    if (!parse_outer_attrs()) return false;
    if (!parse_visibility()) return false;
    c_.eat_keyword("unsafe");  // an unsafe field
    if (!expect_ident()) return false;
    if (!c_.eat_op(":")) return fail_expected_tokens({":"});
    if (!parse_type()) return false;
    if (!parse_field_default()) return false;
    if (c_.at_end()) break;
    if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
  }
  c_.leave(outer);
  return true;
}

// `(#[attr] pub u8, T)`
bool Grammar::parse_tuple_fields() {
  const Cursor::Bounds outer = c_.enter();
  while (!c_.at_end()) {
    if (!parse_outer_attrs()) return false;
    if (!parse_visibility()) return false;
    c_.eat_keyword("unsafe");
    if (!parse_type()) return false;
    if (!parse_field_default()) return false;
    if (c_.at_end()) break;
    if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
  }
  c_.leave(outer);
  return true;
}

// `= 1` after a field's type: its default value
bool Grammar::parse_field_default() {
  if (!c_.eat_op("=")) return true;
  Expr value;
  return parse_expr(value);
}

// `trait T<A>: Sup + 'a where A: X { fn f(&self); type X; const N: u8; }`,
// `auto trait T {}`, `const trait T {}`, and the alias `trait A = B + C;`
bool Grammar::parse_trait() {
  c_.eat_keyword("const");
  c_.eat_keyword("auto");
  c_.bump();  // `trait`
  if (!expect_ident()) return false;
  if (!parse_generic_params()) return false;
  if (c_.eat_op("=")) {
    if (!parse_bounds(true)) return false;
    if (!parse_where_clause()) return false;
    return expect_punct(';');
  }
  if (c_.eat_op(":") && !parse_bounds(true)) return false;
  if (!parse_where_clause()) return false;
  return parse_items_in_braces(ItemContext::Trait);
}

// `impl<T> Tr for S<T> where T: X { .. }`, `impl S { .. }`
bool Grammar::parse_impl() {
  c_.bump();  // `impl`
  if (at_generic_params(0) && !parse_generic_params()) return false;
  c_.eat_keyword("const");  // `impl const Tr for S`
  // `impl ! {}` is an impl for the never type; `impl !Tr for S` negates.
  bool negative = false;
  if (c_.op() == "!") {
    Cursor after_bang = c_;
    after_bang.bump();
    negative = can_begin_type(after_bang);
    if (negative) c_.bump();
  }
  const bool parenthesised = c_.group(Delimiter::Parenthesis);
  TypeRead read;
  if (!parse_type_common(TypeContext{}, read)) return false;
  if (c_.keyword("for")) {
    if (!read.path || parenthesised) return fail(std::string(messages::kExpectedTraitFoundType));
    c_.bump();
    if (c_.op() == "..") {
      c_.bump(2);  // `impl Tr for .. {}`
    } else if (!parse_type()) {
      return false;
    }
  } else if (negative) {
    return fail_expected_tokens({"for"});
  }
  if (!parse_where_clause()) return false;
  return parse_items_in_braces(ItemContext::Impl);
}

// `mod m;`, `mod m { #![attr] items }`
bool Grammar::parse_mod() {
  c_.bump();  // `mod`
  if (!expect_ident()) return false;
  if (c_.eat_punct(';')) return true;
  return parse_items_in_braces(ItemContext::Free);
}

// `{ #![attr] #[attr] item ... }` of a module, trait, impl or extern block
bool Grammar::parse_items_in_braces(ItemContext context) {
  if (!c_.group(Delimiter::Brace)) return fail_expected_tokens({"{"});
  const Cursor::Bounds outer = c_.enter();
  if (!parse_inner_attrs()) return false;
  while (!c_.at_end()) {
    if (!parse_outer_attrs()) return false;
    if (!parse_item(context)) return false;
  }
  c_.leave(outer);
  return true;
}

// `use a::{b, c as d, e::*};`
bool Grammar::parse_use() {
  c_.bump();  // `use`
  if (!parse_use_tree()) return false;
  return expect_punct(';');
}

// `::a::b`, `a::*`, `a::{b, c}`, `a as b`, `{a, b}`
bool Grammar::parse_use_tree() {
  const Nesting nesting(depth_);
  if (too_deep()) return false;
  if (c_.spells("::")) c_.bump(2);
  const auto parse_list = [this]() {
    const Cursor::Bounds outer = c_.enter();
    while (!c_.at_end()) {
      if (!parse_use_tree()) return false;
      if (c_.at_end()) break;
      if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
    }
    c_.leave(outer);
    return true;
  };
  if (c_.eat_punct('*')) return true;
  if (c_.group(Delimiter::Brace)) return parse_list();
  if (c_.group(Delimiter::None)) {
    // `use ⟪a::b⟫;`, `use ⟪a::b⟫ as c;`: a substituted path
    const Cursor::Bounds outer = c_.enter();
    if (!parse_use_tree()) return false;
    c_.leave_partly_read(outer, leftover_);
    if (c_.eat_keyword("as") && !c_.eat_keyword("_") && !expect_ident()) return false;
    return true;
  }
  if (!at_path_ident(c_)) return fail_expected(messages::kWhatIdentifier);
  c_.bump();
  while (c_.spells("::")) {
    if (c_.punct('*', 2)) {
      c_.bump(3);
      return true;
    }
    if (c_.group(Delimiter::Brace, 2)) {
      c_.bump(2);
      return parse_list();
    }
    if (!at_path_ident(c_, 2)) {
      c_.bump(2);
      return fail_expected(messages::kWhatIdentifier);
    }
    c_.bump(3);
  }
  if (c_.eat_keyword("as") && !c_.eat_keyword("_") && !expect_ident()) return false;
  return true;
}

// `const N: u8 = 1;`, `const _: () = ();`, `const N: u8;` (in traits)
bool Grammar::parse_const_item() {
  c_.bump();  // `const`
  if (!c_.eat_keyword("_") && !expect_ident()) return false;
  if (!parse_generic_params()) return false;  // `const N<T>: u8 = 1;`
  return parse_typed_value(messages::kMissingConstType);
}

// `static mut X: u8 = 1;` (`unsafe`/`safe` already read in extern blocks)
bool Grammar::parse_static_item() {
  c_.bump();  // `static`
  c_.eat_keyword("mut");
  if (!expect_ident()) return false;
  return parse_typed_value(messages::kMissingStaticType);
}

// `: u8 = 1;` or `: u8;`, the tail of a `const` or `static` item; `missing`
// reports a missing `:` and type.
bool Grammar::parse_typed_value(std::string_view missing) {
  if (!c_.eat_op(":")) return fail(std::string(missing));
  if (!parse_type()) return false;
  if (c_.eat_op("=")) {
    Expr value;
    if (!parse_expr(value)) return false;
  }
  if (!parse_where_clause()) return false;
  return expect_punct(';');
}

// `type A<T>: Bound where T: X = Vec<T>;`
bool Grammar::parse_type_alias() {
  c_.bump();  // `type`
  if (!expect_ident()) return false;
  if (!parse_generic_params()) return false;
  if (c_.eat_op(":") && !parse_bounds(true)) return false;
  if (!parse_where_clause()) return false;
  if (c_.eat_op("=") && !parse_type()) return false;
  if (!parse_where_clause()) return false;
  return expect_punct(';');
}

// `extern "C" { fn f(); static X: u8; }`, `extern "C" fn f() {}`
bool Grammar::parse_extern() {
  if (at_fn_start()) return parse_fn();
  c_.bump();  // `extern`
  if (!parse_abi()) return false;
  return parse_items_in_braces(ItemContext::Extern);
}

// `macro_rules! m { .. }`, `macro_rules! m (..);`
bool Grammar::parse_macro_rules() {
  c_.bump(2);  // `macro_rules` `!`
  if (!expect_ident()) return false;
  return parse_item_macro_args();
}

// `{ .. }`, or `(..);` and `[..];`: the arguments of a macro called as an
// item
bool Grammar::parse_item_macro_args() {
  const bool braces = c_.group(Delimiter::Brace);
  if (!parse_macro_args()) return false;
  if (braces || c_.eat_punct(';')) return true;
  return fail(std::string(messages::kMacroItemDelimiter));
}

// `macro m($x:expr) { .. }`, `macro m { .. }`
bool Grammar::parse_macro_item() {
  c_.bump();  // `macro`
  if (!expect_ident()) return false;
  if (c_.group(Delimiter::Parenthesis)) c_.bump();
  if (!c_.group(Delimiter::Brace)) return fail_expected_tokens({"{"});
  c_.bump();
  return true;
}

// `reuse Tr::f;`, `reuse Tr::{a, b as c};`, `reuse <S as Tr>::f { self.0 }`
bool Grammar::parse_delegation() {
  c_.bump();  // `reuse`
  if (c_.punct('<') ? !parse_qualified_path(PathStyle::Expr) : !parse_use_tree()) return false;
  if (c_.group(Delimiter::Brace)) return parse_block();
  return expect_punct(';');
}

// `a::m! { .. }`, `m!(..);`
bool Grammar::parse_item_macro() {
  if (!parse_path(PathStyle::Mod)) return false;
  if (!c_.eat_op("!")) return fail_expected_tokens({"!"});
  return parse_item_macro_args();
}

}  // namespace zuk::internal

// Paths and generic arguments.
#include <string>

#include "diagnostics/messages.h"
#include "parse/internal/grammar.h"
#include "parse/internal/token_set.h"

namespace zuk::internal {

namespace {

// In a type, these begin generic arguments: `Vec<u8>`, `A<<T as B>::C>`.
// `<=` and `<<=` do not (rustc reads `x as u8 <= y` as a comparison).
bool at_type_args_start(const Cursor& c) {
  const Op op = c.op();
  return op == "<" || op == "<<" || op == "<-";
}

}  // namespace

// `::a::b::<T>::c` (expressions), `a::B<T>::C`, `Fn(A) -> B` (types),
// `a::b` (attributes, visibilities, macro names), `⟪a::b⟫` (a substituted
// `$p:path`, which no segment continues)
bool Grammar::parse_path(PathStyle style) {
  if (c_.group(Delimiter::None)) {
    const Nesting nesting(depth_);
    if (too_deep()) return false;
    const Cursor::Bounds outer = c_.enter();
    if (!parse_path(style)) return false;
    c_.leave_partly_read(outer, leftover_);
    return true;
  }
  if (c_.spells("::")) c_.bump(2);
  for (;;) {
    if (!parse_path_segment(style)) return false;
    if (!c_.spells("::")) return true;
    if (!at_path_ident(c_, 2)) {
      c_.bump(2);
      return fail_expected(messages::kWhatIdentifier);
    }
    c_.bump(2);
  }
}

// `name`, `name::<T>` (expressions), `Name<T>`, `Fn(A) -> B` (types)
bool Grammar::parse_path_segment(PathStyle style) {
  if (!at_path_ident(c_)) return fail_expected(messages::kWhatIdentifier);
  c_.bump();
  if (style == PathStyle::Mod) return true;
  if (c_.spells("::") && c_.punct('<', 2)) {
    c_.bump(2);
    return parse_generic_args();
  }
  if (c_.spells("::") && c_.group(Delimiter::Parenthesis, 2)) {
    c_.bump(2);  // `Fn::(A) -> B`; rustc's parser takes it in expressions too
    return parse_paren_args();
  }
  if (style != PathStyle::Type) return true;
  if (at_type_args_start(c_)) {
    return parse_generic_args();
  }
  if (c_.group(Delimiter::Parenthesis)) {
    return parse_paren_args();
  }
  return true;
}

// `<T>::f`, `<T as Tr<A>>::A::f`, `<[u8]>::len` (the cursor is on `<`,
// possibly the first of `<<`)
bool Grammar::parse_qualified_path(PathStyle style) {
  c_.bump();  // one `<`
  if (!parse_type()) return false;
  if (c_.eat_keyword("as") && !parse_path(PathStyle::Type)) return false;
  if (!eat_generic_close()) return fail_expected_tokens({">"});
  if (!c_.spells("::")) return fail_expected_tokens({"::"});
  return parse_path(style);
}

// `<'a, T, 3, { N + 1 }, Item = u8, Item: Tr, Gat<'a> = T>` (the cursor is on
// `<`, possibly the first of `<<`)
bool Grammar::parse_generic_args() {
  c_.bump();  // one `<`
  for (;;) {
    if (eat_generic_close()) return true;
    if (!parse_generic_arg()) return false;
    if (eat_generic_close()) return true;
    if (!c_.eat_punct(',')) return fail_expected_tokens({",", ">"});
  }
}

// One generic argument.
bool Grammar::parse_generic_arg() {
  if (c_.lifetime() && c_.op(c_.lifetime_trees()) == "+") return parse_type();  // `'a + Tr`
  if (c_.lifetime()) {
    c_.bump_lifetime();
    return true;
  }
  if (c_.literal() || c_.keyword("true") || c_.keyword("false")) {
    c_.bump();
    return true;
  }
  if (c_.op() == "-" && c_.literal(1)) {
    c_.bump(2);
    return true;
  }
  if (c_.block()) return parse_block();
  // `f::<⟪-1⟫>()`: a substituted literal is a const argument.
  if (c_.literal_group()) {
    c_.bump();
    return true;
  }
  if (at_path_ident(c_)) {
    const Op next = c_.op(1);
    if (next == "=") {
      c_.bump(2);
      // `N = 3`, `N = { 3 }`, `N = -3`: a const argument
      return parse_generic_arg();
    }
    if (next == ":") {
      c_.bump(2);
      return parse_bounds(true);
    }
  }
  // `Item<'a> = T`, `Item<T>: Bound`: a binding of a generic associated
  // type; `method(..): Send`: a bound on a method's return type.
  const bool binding_candidate =
      at_path_ident(c_) && (c_.punct('<', 1) || c_.group(Delimiter::Parenthesis, 1));
  if (!parse_type()) return false;
  if (binding_candidate) {
    if (c_.eat_op("=")) return parse_type();
    if (c_.eat_op(":")) return parse_bounds(true);
  }
  return true;
}

// `(A, B) -> C` after `Fn` and other paths in types; `(..)`, the return
// type notation of `T::method(..): Send`
bool Grammar::parse_paren_args() {
  const Cursor::Bounds outer = c_.enter();
  if (c_.op() == ".." && c_.peek(2) == nullptr) {
    c_.bump(2);
    c_.leave(outer);
    return true;
  }
  while (!c_.at_end()) {
    if (!parse_type()) return false;
    if (c_.at_end()) break;
    if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
  }
  c_.leave(outer);
  if (c_.eat_op("->")) return parse_type_no_plus();
  return true;
}

// One `>`, taken from `>>`, `>=` or `>>=` if need be.
bool Grammar::eat_generic_close() {
  return c_.eat_punct('>');
}
}  // namespace zuk::internal

// Generic parameters, bounds and where clauses.
#include <string>

#include "diagnostics/messages.h"
#include "parse/internal/grammar.h"
#include "parse/internal/token_set.h"

namespace zuk::internal {

// `<` at `ahead` begins generic parameters, not a qualified path:
// `impl<T> X` and `for<'a> |x| ..` declare parameters, `impl <T as Tr>::A {}`
// and `for <T>::A in x {}` begin with a type.
bool Grammar::at_generic_params(std::size_t ahead) const {
  if (!c_.punct('<', ahead)) return false;
  if (c_.punct('#', ahead + 1) || c_.punct('>', ahead + 1) || c_.keyword("const", ahead + 1)) {
    return true;
  }
  const std::size_t lifetime = c_.lifetime_trees(ahead + 1);
  if (lifetime == 0 && !c_.ident(ahead + 1)) return false;
  const Op after = c_.op(ahead + 1 + (lifetime == 0 ? 1 : lifetime));
  return after == ">" || after == "," || after == ":" || after == "=" || after == "?";
}

// `<'a: 'b, T: Tr = u8, const N: usize = 3>`; nothing
bool Grammar::parse_generic_params() {
  if (!c_.punct('<')) return true;
  c_.bump();
  for (;;) {
    if (eat_generic_close()) return true;
    if (!parse_generic_param()) return false;
    if (eat_generic_close()) return true;
    if (!c_.eat_punct(',')) return fail_expected_tokens({",", ">"});
  }
}

// `#[attr] 'a: 'b + 'c`, `T: Tr + ?Sized = Default`, `const N: usize = 3`
bool Grammar::parse_generic_param() {
  if (!parse_outer_attrs()) return false;
  if (c_.lifetime()) {
    c_.bump_lifetime();
    if (c_.eat_op(":")) {
      while (c_.lifetime()) {
        c_.bump_lifetime();
        if (!c_.eat_punct('+')) break;
      }
    }
    return true;
  }
  if (c_.eat_keyword("const")) {
    if (!expect_ident()) return false;
    if (!c_.eat_op(":")) return fail_expected_tokens({":"});
    if (!parse_type()) return false;
    if (c_.eat_op("=")) return parse_generic_arg();
    return true;
  }
  if (!at_plain_ident(c_)) return fail_expected(messages::kWhatGenericParameter);
  c_.bump();
  if (c_.eat_op(":") && !parse_bounds(true)) return false;
  if (c_.eat_op("=")) return parse_type();
  return true;
}

// `where T: Tr, 'a: 'b, for<'c> F: Fn(&'c u8), Vec<T>: Clone, T = U,
// #[cfg(x)] T: Tr`; nothing
bool Grammar::parse_where_clause() {
  if (!c_.eat_keyword("where")) return true;
  for (;;) {
    if (!parse_outer_attrs()) return false;
    if (c_.lifetime()) {
      c_.bump_lifetime();
      if (!c_.eat_op(":")) return fail_expected_tokens({":"});
      while (c_.lifetime()) {
        c_.bump_lifetime();
        if (!c_.eat_punct('+')) break;
      }
    } else if (c_.keyword("for") || can_begin_type(c_)) {
      if (c_.keyword("for") && !parse_for_lifetimes()) return false;
      if (!parse_where_bounded_type()) return false;
      // `T = U` is parsed; the compiler refuses it.
      if (c_.eat_op("=")) {
        if (!parse_type()) return false;
      } else {
        if (!c_.eat_op(":")) return fail_expected_tokens({":"});
        if (!parse_bounds(true)) return false;
      }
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

// `'a`, `Tr<A>`, `?Sized`, `for<'a> Fn(&'a u8)`, `(Tr)`, `use<'a, T>`, and
// the modifiers of unstable bounds: `const Tr`, `~const Tr`, `[const] Tr`,
// `async Fn()`, `!Tr`
bool Grammar::parse_bound() {
  const Nesting nesting(depth_);
  if (too_deep()) return false;
  if (c_.lifetime()) {
    c_.bump_lifetime();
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
        c_.bump_lifetime();
      } else if (at_path_ident(c_)) {
        c_.bump();
      } else {
        return fail_expected(messages::kWhatLifetimeOrTypeParameter);
      }
      if (eat_generic_close()) return true;
      if (!c_.eat_punct(',')) return fail_expected_tokens({",", ">"});
    }
  }
  if (c_.keyword("for") && !parse_for_lifetimes()) return false;
  if (!parse_bound_modifiers()) return false;
  if (c_.keyword("for") && !parse_for_lifetimes()) return false;
  return parse_path(PathStyle::Type);
}

// `const`, `~const` or `[const]`, then `async`, then `?` or `!`, each
// optional
bool Grammar::parse_bound_modifiers() {
  if (c_.punct('~') && c_.keyword("const", 1)) {
    c_.bump(2);
  } else if (c_.group(Delimiter::Bracket)) {
    const Cursor::Bounds outer = c_.enter();
    if (!expect_keyword("const")) return false;
    if (!c_.at_end()) return fail_expected_tokens({"]"});
    c_.leave(outer);
  } else {
    c_.eat_keyword("const");
  }
  if (c_.keyword_2018("async")) c_.bump();
  if (!c_.eat_punct('?')) c_.eat_punct('!');
  return true;
}

// `for<'a, 'b>`, and (unstable) `for<T>`: a binder's generic parameters
bool Grammar::parse_for_lifetimes() {
  c_.bump();  // `for`
  if (!c_.punct('<')) return fail_expected_tokens({"<"});
  return parse_generic_params();
}

}  // namespace zuk::internal

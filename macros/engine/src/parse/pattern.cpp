// Patterns: of `let`, `match` arms, `for`, closure and function parameters.
#include <string>

#include "parse/grammar.h"
#include "parse/token_set.h"
#include "zuk/macros/messages.h"

namespace zuk::internal {

namespace {

// What can stand after `..` or `..=` as the upper bound of a range pattern.
bool at_range_end_start(const Cursor& c) {
  if (c.literal() || c.keyword("true") || c.keyword("false")) return true;
  if (c.op() == "-" && c.literal(1)) return true;
  if (c.op() == "<" || c.op() == "<<" || c.spells("::")) return true;
  return at_path_ident(c);
}

}  // namespace

// `| A | B(x) | C { .. }` where or-patterns may stand bare (`let`, arms,
// `for`, elements), `A` where they may not (parameters).
bool Grammar::parse_pattern(TopAlt top_alt) {
  const Nesting nesting(depth_);
  if (too_deep()) return false;
  if (top_alt == TopAlt::No) return parse_pattern_no_alt();
  if (c_.op() == "|") c_.bump();
  if (!parse_pattern_no_alt()) return false;
  while (c_.op() == "|") {
    c_.bump();
    if (!parse_pattern_no_alt()) return false;
  }
  return true;
}

// One pattern without top-level `|`: `_`, `ref mut x @ Some(_)`, `&(a, b)`,
// `[a, .., z]`, `S { a, b: 1, .. }`, `E::V(x)`, `0..=9`, `-1`, `m!()`
bool Grammar::parse_pattern_no_alt() {
  const Nesting nesting(depth_);
  if (too_deep()) return false;
  const Token* token = c_.peek();
  if (token == nullptr) return fail_expected("pattern");
  const Op op = c_.op();
  if (op == "&" || op == "&&") {
    c_.bump();  // one `&`; the second of `&&` is a reference pattern of its own
    c_.eat_keyword("mut");
    const std::uint32_t inner = c_.pos();
    bool is_range = false;
    if (!parse_pattern_literal_or_path_start(is_range)) return false;
    if (is_range) {
      const SpanId span = tree_span(c_.stream(), inner);
      return fail_at("the range pattern here has ambiguous interpretation; add parentheses", span,
                     span);
    }
    return true;
  }
  bool is_range = false;
  return parse_pattern_literal_or_path_start(is_range);
}

// The body of `parse_pattern_no_alt`; `is_range` tells whether the pattern
// read was a range, which a reference pattern must parenthesise.
bool Grammar::parse_pattern_literal_or_path_start(bool& is_range) {
  const Token* token = c_.peek();
  if (token == nullptr) return fail_expected("pattern");
  const Op op = c_.op();
  if (op == "&" || op == "&&") return parse_pattern_no_alt();
  if (token->kind == TokenKind::Open) {
    switch (token->delimiter) {
      case Delimiter::Parenthesis:
      case Delimiter::Bracket:
        return parse_pattern_list();
      case Delimiter::None: {
        // A substituted pattern, or a literal or path that may begin a
        // range: `⟪0⟫..=9`.
        const Cursor::Bounds outer = c_.enter();
        if (!parse_pattern(TopAlt::Yes)) return false;
        c_.leave_partly_read(outer, leftover_);
        return parse_pattern_range_rest(is_range);
      }
      case Delimiter::Brace:
        break;
    }
    return fail_expected("pattern");
  }
  if (op == "...") return fail("`...` range patterns are deprecated; use `..=`");
  if (op == ".." || op == "..=") {
    c_.bump(op.size());
    if (op == ".." && !at_range_end_start(c_)) return true;  // the rest pattern `..`
    is_range = true;
    return parse_pattern_range_end();
  }
  bool bound = false;
  if (op == "-") {
    c_.bump();
    if (!c_.literal()) return fail_expected("a literal after `-` in a pattern");
    c_.bump();
    bound = true;
  } else if (token->kind == TokenKind::Literal) {
    c_.bump();
    bound = true;
  } else if (token->kind == TokenKind::Ident && !token->raw) {
    const std::string_view word = c_.text();
    if (word == "_") {
      c_.bump();
      return true;
    }
    if (word == "true" || word == "false") {
      c_.bump();
      return true;
    }
    if (word == "box") return fail_unstable("box");
    if (word == "const" && c_.group(Delimiter::Brace, 1))
      return fail_unstable("const block pattern");
    if (word == "ref" || word == "mut") {
      c_.bump();
      if (word == "ref") c_.eat_keyword("mut");
      if (!at_plain_ident(c_)) return fail_expected("identifier after `" + std::string(word) + "`");
      c_.bump();
      if (c_.eat_punct('@')) return parse_pattern_no_alt();
      return true;
    }
  }
  if (!bound) {
    if (c_.op() == "!") return fail_unstable("!");
    const bool qualified = c_.op() == "<" || c_.op() == "<<";
    if (!qualified && !at_path_ident(c_) && !c_.spells("::")) return fail_expected("pattern");
    // `x` and `x @ p` bind; a path, or a name followed by what continues a
    // path, refers to something.
    const Op next = c_.op(1);
    const bool binding = !qualified && at_plain_ident(c_) && next != "::" && next != "!" &&
                         next != ".." && next != "..=" && next != "..." &&
                         !c_.group(Delimiter::Parenthesis, 1) && !c_.group(Delimiter::Brace, 1);
    if (binding) {
      c_.bump();
      if (c_.eat_punct('@')) return parse_pattern_no_alt();
      return true;
    }
    if (qualified ? !parse_qualified_path(PathStyle::Expr) : !parse_path(PathStyle::Expr)) {
      return false;
    }
    if (c_.op() == "!") {
      c_.bump();
      return parse_macro_args();
    }
    const bool has_fields = c_.group(Delimiter::Parenthesis) || c_.group(Delimiter::Brace);
    if (qualified && has_fields) return fail_unstable("qualified path in a struct pattern");
    if (c_.group(Delimiter::Parenthesis)) return parse_pattern_list();
    if (c_.group(Delimiter::Brace)) return parse_struct_pattern_body();
  }
  return parse_pattern_range_rest(is_range);
}

// After a literal or path: `..=9`, `..`, `..9` make it a range; nothing
// else continues it. `is_range` tells which.
bool Grammar::parse_pattern_range_rest(bool& is_range) {
  const Op range_op = c_.op();
  if (range_op == "...") return fail("`...` range patterns are deprecated; use `..=`");
  if (range_op == "..=") {
    c_.bump(3);
    is_range = true;
    return parse_pattern_range_end();
  }
  if (range_op == "..") {
    c_.bump(2);
    is_range = true;
    if (!at_range_end_start(c_)) return true;
    return parse_pattern_range_end();
  }
  return true;
}

// The upper bound of a range pattern: `9`, `-1`, `'z'`, `A::MAX`, `<T>::MAX`
bool Grammar::parse_pattern_range_end() {
  if (c_.op() == "-" && c_.literal(1)) {
    c_.bump(2);
    return true;
  }
  if (c_.literal() || c_.keyword("true") || c_.keyword("false")) {
    c_.bump();
    return true;
  }
  if (c_.op() == "<" || c_.op() == "<<") return parse_qualified_path(PathStyle::Expr);
  if (at_path_ident(c_) || c_.spells("::")) return parse_path(PathStyle::Expr);
  return fail_expected("the end of the range pattern");
}

// `(a, b, ..)`, `[a, rest @ .., z]`, `S(x, _)` (the cursor is on the group)
bool Grammar::parse_pattern_list() {
  const Cursor::Bounds outer = c_.enter();
  while (!c_.at_end()) {
    if (!parse_pattern(TopAlt::Yes)) return false;
    if (c_.at_end()) break;
    if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
  }
  c_.leave(outer);
  return true;
}

// `{ a, b: Some(x), ref mut c, 0: d, .. }`
bool Grammar::parse_struct_pattern_body() {
  const Cursor::Bounds outer = c_.enter();
  while (!c_.at_end()) {
    if (!parse_outer_attrs()) return false;
    if (c_.op() == "..") {
      c_.bump(2);
      if (!c_.at_end()) return fail_expected("`}` after `..`");
      break;
    }
    if (c_.keyword("box")) return fail_unstable("box");
    const bool numeric =
        c_.literal() && c_.text().find_first_not_of("0123456789") == std::string_view::npos;
    if (c_.keyword("ref") || c_.keyword("mut")) {
      if (c_.eat_keyword("ref")) {
        c_.eat_keyword("mut");
      } else {
        c_.bump();
      }
      const bool index =
          c_.literal() && c_.text().find_first_not_of("0123456789") == std::string_view::npos;
      if (index) {
        c_.bump();  // `S { mut 0 }`: rustc's parser takes it, the compiler does not
      } else if (!expect_ident()) {
        return false;
      }
    } else if ((at_plain_ident(c_) || numeric) && c_.op(1) == ":") {
      c_.bump(2);
      if (!parse_pattern(TopAlt::Yes)) return false;
    } else if (at_plain_ident(c_) || numeric) {
      c_.bump();  // shorthand; rustc's parser takes `S { 0 }` too
    } else {
      return fail_expected("a field pattern");
    }
    if (c_.at_end()) break;
    if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
  }
  c_.leave(outer);
  return true;
}

}  // namespace zuk::internal

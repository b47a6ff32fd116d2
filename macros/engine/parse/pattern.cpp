// Patterns: of `let`, `match` arms, `for`, closure and function parameters.
// One rule per form; each says through `PatShape` what the caller must know
// of the pattern it read.
#include <string>
#include <utility>

#include "diagnostics/messages.h"
#include "parse/internal/grammar.h"
#include "parse/internal/token_set.h"

namespace zuk::internal {

namespace {

// What can stand after `..` or `..=` as the upper bound of a range pattern
// (a substituted literal, path or expression among them).
bool at_range_end_start(const Cursor& c) {
  if (c.literal() || c.keyword("true") || c.keyword("false")) return true;
  if (c.group(Delimiter::None)) return true;
  if (c.op() == "-" && c.literal(1)) return true;
  if (c.op() == "<" || c.op() == "<<" || c.spells("::")) return true;
  return at_path_ident(c);
}

// Whether the invisible group at the cursor holds only a path (`a::B`):
// a substituted `$p:path` may name a tuple struct or a struct pattern.
bool holds_path(const Cursor& c) {
  const TokenStream& stream = c.stream();
  const std::uint32_t open = c.pos();
  const std::uint32_t close = stream.tokens[open].partner();
  bool any = false;
  for (std::uint32_t i = open + 1; i < close; ++i) {
    const Token& token = stream.tokens[i];
    const bool separator = token.kind() == TokenKind::Punct && token.punct() == ':';
    if (token.kind() != TokenKind::Ident && !separator) return false;
    any = any || token.kind() == TokenKind::Ident;
  }
  return any;
}

// A tuple index as a field name: `S { 0: x }`.
bool at_tuple_index(const Cursor& c) {
  return c.literal() && c.text().find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

// `| A | B(x) | C { .. }` where or-patterns may stand bare (`let`, arms,
// `for`, elements), `A` where they may not (parameters).
bool Grammar::parse_pattern(TopAlt top_alt) {
  PatShape shape = PatShape::Plain;
  return parse_pattern(top_alt, shape);
}

bool Grammar::parse_pattern(TopAlt top_alt, PatShape& shape) {
  // Each alternative counts its level in `parse_pattern_no_alt`.
  if (top_alt == TopAlt::No) return parse_pattern_no_alt(shape);
  const bool leading_bar = c_.op() == "|";
  if (leading_bar) c_.bump();
  pat_place_ = PatPlace::Alternative;
  if (!parse_pattern_no_alt(shape)) return false;
  if (leading_bar || c_.op() == "|") shape = PatShape::Plain;
  while (c_.op() == "|") {
    c_.bump();
    pat_place_ = PatPlace::Alternative;
    if (!parse_pattern_no_alt(shape)) return false;
    shape = PatShape::Plain;
  }
  return true;
}

bool Grammar::parse_pattern_no_alt() {
  PatShape shape = PatShape::Plain;
  return parse_pattern_no_alt(shape);
}

// One pattern without top-level `|`: `_`, `ref mut x @ Some(_)`, `&(a, b)`,
// `[a, .., z]`, `S { a, b: 1, .. }`, `E::V(x)`, `0..=9`, `-1`, `m!()`,
// `box p`, `!`, `builtin # deref(p)`
bool Grammar::parse_pattern_no_alt(PatShape& shape) {
  const Nesting nesting(depth_);
  if (too_deep()) return false;
  shape = PatShape::Plain;
  const PatPlace place = std::exchange(pat_place_, PatPlace::Alone);
  const Token* token = c_.peek();
  if (token == nullptr) return fail_expected(messages::kWhatPattern);
  const Op op = c_.op();
  if (op == "&" || op == "&&") return parse_ref_pattern();
  if (token->kind() == TokenKind::Open) {
    const std::uint32_t open = c_.pos();
    if (!parse_group_pattern(shape)) return false;
    if (token->delimiter() == Delimiter::None) note_pattern_group(open, place);
    return true;
  }
  if (op == "...") return fail(std::string(messages::kRangeToDotDotDot));
  if (op == ".." || op == "..=") return parse_prefix_range_pattern(shape);
  if (op == "-" || token->kind() == TokenKind::Literal) return parse_literal_pattern(shape);
  if (op == "!") {
    c_.bump();  // the never pattern
    return true;
  }
  if (token->kind() == TokenKind::Ident && !token->raw()) {
    const std::string_view word = c_.text();
    if (word == "_" || word == "true" || word == "false") {
      c_.bump();
      return true;
    }
    if (word == "box") {
      c_.bump();
      return parse_pattern_no_alt();
    }
    if (word == "const" && c_.group(Delimiter::Brace, 1)) {
      return fail(std::string(messages::kConstBlockPattern));
    }
    if (word == "ref" || word == "mut") return parse_binding_pattern();
    if (word == "builtin" && c_.punct('#', 1)) return parse_builtin_call();
  }
  return parse_path_pattern(shape);
}

// `&p`, `&mut p`, `&&p` (two reference patterns). A range after `&` is
// ambiguous and must be parenthesised.
bool Grammar::parse_ref_pattern() {
  c_.bump();  // one `&`; the second of `&&` is a reference pattern of its own
  c_.eat_keyword("mut");
  const std::uint32_t inner = c_.pos();
  PatShape shape = PatShape::Plain;
  pat_place_ = PatPlace::Referenced;
  if (!parse_pattern_no_alt(shape)) return false;
  if (shape != PatShape::Range) return true;
  return fail_at(std::string(messages::kAmbiguousRangePattern), error_start(c_.stream(), inner),
                 error_end(c_.stream(), inner));
}

// The substituted pattern `⟪p⟫` at `open`, read at `place`, if it reads
// otherwise once its group is gone, as it is where zuk places it into output
// of its own: an or-pattern where one alternative stands alone
// (`|⟪a | b⟫: T|`, `x @ ⟪a | b⟫`), and after `&` one that starts with `mut`
// or holds a range (`&⟪mut x⟫`, `&⟪0..=9⟫`). Recorded for emission, which
// writes it in parentheses.
void Grammar::note_pattern_group(std::uint32_t open, PatPlace place) {
  if (place == PatPlace::Alternative) return;
  const TokenStream& stream = c_.stream();
  const std::uint32_t close = stream.tokens[open].partner();
  bool regroup = false;
  for (std::uint32_t i = open + 1; i < close && !regroup; i = next_tree(stream, i)) {
    const Token& token = stream.tokens[i];
    // A pattern holds `.` only in a range (`..`, `..=`, `...`).
    regroup = token.kind() == TokenKind::Punct &&
              (token.punct() == '|' || (place == PatPlace::Referenced && token.punct() == '.'));
  }
  if (place == PatPlace::Referenced && open + 1 < close) {
    const Token& first = stream.tokens[open + 1];
    regroup = regroup ||
              (first.kind() == TokenKind::Ident && !first.raw() && stream.text_of(first) == "mut");
  }
  if (regroup) tree_.regroups.push_back({open, close});
}

// `(a, b)`, `[a, ..]`, or `⟪p⟫`: a substituted pattern, or a literal or path
// that may begin a range (`⟪0⟫..=9`).
bool Grammar::parse_group_pattern(PatShape& shape) {
  switch (c_.peek()->delimiter()) {
    case Delimiter::Parenthesis:
    case Delimiter::Bracket:
      return parse_pattern_list(shape);
    case Delimiter::None: {
      const bool path = holds_path(c_);
      const Cursor::Bounds outer = c_.enter();
      if (!parse_pattern(TopAlt::Yes)) return false;
      c_.leave_partly_read(outer, leftover_);
      // `⟪Some⟫(x)`, `⟪S⟫ { a }`
      if (path && c_.group(Delimiter::Parenthesis)) {
        PatShape fields = PatShape::Plain;
        return parse_pattern_list(fields);
      }
      if (path && c_.group(Delimiter::Brace)) return parse_struct_pattern_body();
      return parse_pattern_range_rest(shape);
    }
    case Delimiter::Brace:
      break;
  }
  return fail_expected(messages::kWhatPattern);
}

// `..` (the rest pattern), `..9`, `..=9`
bool Grammar::parse_prefix_range_pattern(PatShape& shape) {
  const Op op = c_.op();
  c_.bump(op.size());
  if (op == ".." && !at_range_end_start(c_)) return true;
  shape = PatShape::Range;
  return parse_pattern_range_end();
}

// `1`, `-1`, `'a'..='z'`, `-⟪1⟫` (a substituted literal)
bool Grammar::parse_literal_pattern(PatShape& shape) {
  if (c_.eat_punct('-') && !c_.literal() && !c_.literal_group()) {
    return fail_expected(messages::kWhatPattern);
  }
  c_.bump();
  return parse_pattern_range_rest(shape);
}

// `ref x`, `ref mut x`, `mut x`, `mut ref x`, `mut ref mut x`, then `@ p`
bool Grammar::parse_binding_pattern() {
  const std::string_view word = c_.text();
  c_.bump();
  if (word == "mut" && c_.eat_keyword("ref")) c_.eat_keyword("mut");
  if (word == "ref") c_.eat_keyword("mut");
  if (!at_plain_ident(c_)) {
    if (word == "mut" && c_.any_group()) return fail(std::string(messages::kMutOnEachBinding));
    return fail_expected(messages::kWhatIdentifier);
  }
  c_.bump();
  if (c_.eat_punct('@')) return parse_pattern_no_alt();
  return true;
}

// `x`, `x @ p`, `E::V`, `E::V(a, b)`, `S { a, .. }`, `<T>::A { a }`, `m!()`,
// `A::MIN..=0`
bool Grammar::parse_path_pattern(PatShape& shape) {
  const bool qualified = c_.op() == "<" || c_.op() == "<<";
  if (!qualified && !at_path_ident(c_) && !c_.spells("::"))
    return fail_expected(messages::kWhatPattern);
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
  if (c_.group(Delimiter::Parenthesis)) {
    PatShape fields = PatShape::Plain;
    return parse_pattern_list(fields);
  }
  if (c_.group(Delimiter::Brace)) return parse_struct_pattern_body();
  return parse_pattern_range_rest(shape);
}

// After a literal or path: `..=9`, `...9`, `..`, `..9` make it a range;
// nothing else continues it.
bool Grammar::parse_pattern_range_rest(PatShape& shape) {
  const Op range_op = c_.op();
  if (range_op == "..=" || range_op == "...") {
    // `0...9` is parsed; the compiler refuses it in later editions.
    c_.bump(3);
    shape = PatShape::Range;
    return parse_pattern_range_end();
  }
  if (range_op == "..") {
    c_.bump(2);
    shape = PatShape::Range;
    if (!at_range_end_start(c_)) return true;
    return parse_pattern_range_end();
  }
  return true;
}

// The upper bound of a range pattern: `9`, `-1`, `'z'`, `A::MAX`, `<T>::MAX`,
// `⟪9⟫`
bool Grammar::parse_pattern_range_end() {
  if (c_.group(Delimiter::None)) {
    const Nesting nesting(depth_);
    if (too_deep()) return false;
    const Cursor::Bounds outer = c_.enter();
    if (!parse_pattern_range_end()) return false;
    c_.leave_partly_read(outer, leftover_);
    return true;
  }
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
  return fail(std::string(messages::kRangeWithoutEnd));
}

// `(a, b, ..)`, `[a, rest @ .., z]`, `S(x, _)`, `(x if x > 0)` (the cursor
// is on the group). An element may carry a guard; `shape` tells whether the
// list was one parenthesised guarded pattern, which a match arm refuses.
bool Grammar::parse_pattern_list(PatShape& shape) {
  const bool parens = c_.group(Delimiter::Parenthesis);
  const Cursor::Bounds outer = c_.enter();
  std::size_t elements = 0;
  bool guarded = false;
  bool comma = false;
  while (!c_.at_end()) {
    if (!parse_pattern(TopAlt::Yes)) return false;
    ++elements;
    if (c_.eat_keyword("if")) {
      guarded = true;
      Expr guard;
      if (!parse_expr(guard)) return false;
    }
    if (c_.at_end()) break;
    if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
    comma = true;
  }
  c_.leave(outer);
  if (parens && elements == 1 && guarded && !comma) shape = PatShape::GuardedParen;
  return true;
}

// `{ a, b: Some(x), ref mut c, 0: d, box e, .. }`
bool Grammar::parse_struct_pattern_body() {
  const Cursor::Bounds outer = c_.enter();
  while (!c_.at_end()) {
    if (!parse_outer_attrs()) return false;
    if (c_.op() == "..") {
      c_.bump(2);
      if (!c_.at_end()) return fail_expected_tokens({"}"});
      break;
    }
    if (!parse_struct_pattern_field()) return false;
    if (c_.at_end()) break;
    if (!c_.eat_punct(',')) return fail(std::string(messages::kExpectedComma));
  }
  c_.leave(outer);
  return true;
}

// `a: p`, `0: p`, or the shorthand `a`, `ref mut a`, `mut ref a`, `box a`
// (rustc's parser takes `S { 0 }` and `S { mut 0 }` too; the compiler does
// not).
bool Grammar::parse_struct_pattern_field() {
  if ((at_plain_ident(c_) || at_tuple_index(c_)) && c_.op(1) == ":") {
    c_.bump(2);
    return parse_pattern(TopAlt::Yes);
  }
  const bool boxed = c_.eat_keyword("box");
  bool modified = boxed;
  if (c_.eat_keyword("mut")) {
    modified = true;
    if (c_.eat_keyword("ref")) c_.eat_keyword("mut");
  } else if (c_.eat_keyword("ref")) {
    modified = true;
    c_.eat_keyword("mut");
  }
  if (at_tuple_index(c_) || at_plain_ident(c_)) {
    c_.bump();
    return true;
  }
  if (modified) return expect_ident();
  return fail_expected(messages::kWhatIdentifier);
}

}  // namespace zuk::internal

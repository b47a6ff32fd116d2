// The grammar of Rust expressions and everything an expression can hold
// (statements, items, patterns, types, paths, attributes, generics).
//
// One `Grammar` reads one expression. Rules are member functions named after
// the rule they read; each returns false after recording the first error,
// which ends the parse. Definitions live in one file per grammar area:
// expr.cpp, expr_atom.cpp, expr_control.cpp, stmt.cpp, item.cpp,
// item_body.cpp, pattern.cpp, type.cpp, path.cpp, attr.cpp, generics.cpp.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "parse/internal/cursor.h"
#include "parse/internal/precedence.h"
#include "parse/syntax.h"

namespace zuk::internal {

// What the surrounding rule forbids or allows in the expression being read.
// Every delimited group resets them.
struct Restrictions {
  // Conditions and scrutinees: `{` after a path starts the block, not a
  // struct literal.
  bool no_struct = false;
  // Statement start: a block-like expression ends the statement.
  bool stmt_expr = false;
  // `if`/`while` conditions: `let` may stand in a `&&` chain.
  bool allow_let = false;

  [[nodiscard]] Restrictions without_stmt() const { return {no_struct, false, allow_let}; }
  [[nodiscard]] Restrictions struct_only() const { return {no_struct, false, false}; }
};

// The little a rule needs to know about an expression it has read.
enum class Shape : std::uint8_t {
  Plain,
  Path,        // a bare path: `a::b`, `<T>::f`
  BlockLike,   // `{}` `if` `match` loops, `unsafe {}`, `const {}`: needs no `;`
  Comparison,  // unparenthesised `a < b`: cannot be chained
  Range,
  Let,      // `let P = e` inside a condition
  LazyAnd,  // `a && b`
  LazyOr,   // `a || b`
  Assign,
};

struct Expr {
  NodeId node = 0;
  Shape shape = Shape::Plain;
  bool has_let = false;  // a `let` reached through `&&` only
};

// Where in a path generic arguments may appear and how they are written.
enum class PathStyle : std::uint8_t {
  Expr,  // `a::b::<T>`: arguments need the turbofish
  Type,  // `a::B<T>`, `Fn(A) -> B`
  Mod,   // `a::b`: no arguments (attributes, visibilities, macros)
};

// Where a pattern stands: whether `A | B` may appear without parentheses.
enum class TopAlt : std::uint8_t { Yes, No };

// Where a pattern without top-level `|` stands, which decides whether a
// substituted pattern reads alike without its group: as one alternative of
// a list where `|` may stand bare (`⟪a | b⟫ | c`), as the operand of `&`
// (`&⟪mut x⟫` does not read as `&mut x`), or anywhere else (a parameter:
// `|⟪a | b⟫: T|`).
enum class PatPlace : std::uint8_t { Alone, Alternative, Referenced };

// The little a rule needs to know about a pattern it has read.
enum class PatShape : std::uint8_t {
  Plain,
  Range,         // `0..=9`, `..5`: ambiguous after `&`
  GuardedParen,  // `(x if x > 0)`: refused as a whole match arm pattern
};

// A minimum binding power for the operator loop: ops weaker than it (or as
// weak, when `exclusive`) end the loop.
struct Bound {
  std::uint8_t prec = 0;
  bool exclusive = false;
  [[nodiscard]] bool stops(Prec op) const {
    const auto p = static_cast<std::uint8_t>(op);
    return exclusive ? p <= prec : p < prec;
  }
};

// Where a type stands.
struct TypeContext {
  bool allow_plus = true;  // `A + B` may stand bare
  // `:` after `fn(..)` is a misspelled `->` (not in a where clause's bounded
  // type, where it starts the bounds)
  bool colon_is_arrow = true;
};

// What a rule learns of the type it read.
struct TypeRead {
  // A path or a parenthesised path: `+` may extend it into a trait object,
  // and `impl X for` needs one.
  bool path = false;
};

// Where an item stands decides which items and qualifiers it may have.
enum class ItemContext : std::uint8_t { Free, Trait, Impl, Extern };

class Grammar {
 public:
  Grammar(Cursor& cursor, SyntaxTree& tree, Leftover& leftover);

  // One expression with its outer attributes, no restrictions.
  bool parse_top_expr(NodeId& out);
  [[nodiscard]] const Error& error() const { return *error_; }
  // Index of the token the error was found at: how far the reading got.
  [[nodiscard]] std::uint32_t reach() const { return reach_; }

 private:
  // --- errors and nesting (grammar.cpp) ---
  bool fail(std::string message);
  bool fail_at(std::string message, SpanId start, SpanId end);
  // "expected X" at the next token, "unexpected end of input, expected X" at
  // the end of the group.
  bool fail_expected(std::string_view what);
  // The same for tokens: "`)`", "`a` or `b`", "one of `a`, `b`, or `c`".
  bool fail_expected_tokens(std::initializer_list<std::string_view> tokens);
  bool expect_punct(char ch);
  bool expect_op(Op op);
  bool expect_keyword(std::string_view word);
  bool expect_ident();
  // True (after recording the error) once `depth_` is past `kMaxNesting`.
  bool too_deep();

  // --- nodes ---
  NodeId add_node(ExprKind kind, std::uint32_t first, std::uint32_t last);
  NodeId add_other(std::uint32_t first) { return add_node(ExprKind::Other, first, c_.last()); }

  // --- expressions (expr.cpp) ---
  bool parse_expr(Expr& out);
  bool parse_expr_res(Restrictions r, Expr& out);
  bool parse_assoc(Bound min, Restrictions r, std::uint32_t first, Expr& out);
  bool parse_assoc_scoped(Bound min, Restrictions r, std::uint32_t first, Expr& out);
  bool parse_assoc_rest(Bound min, Restrictions r, std::uint32_t first, Expr& lhs);
  bool explain_cast_generics(Cursor scan);
  bool explain_cast_postfix();
  bool parse_range_end(Restrictions r, bool inclusive, SpanId op_span, std::uint32_t first,
                       Expr& out);
  bool parse_prefix_range(Restrictions r, std::uint32_t first, Expr& out);
  bool parse_prefix(Restrictions r, std::uint32_t first, Expr& out);
  bool parse_unary_operand(Restrictions r, Expr& out);
  bool parse_borrow(Restrictions r, std::uint32_t first, Expr& out);
  bool parse_postfix(Restrictions r, std::uint32_t first, Expr& e);
  bool parse_dot_suffix(std::uint32_t first, Expr& e);
  bool parse_call_args();
  bool parse_index();
  [[nodiscard]] bool at_range_rhs(Restrictions r) const;

  // --- atoms (expr_atom.cpp) ---
  bool parse_atom(Restrictions r, std::uint32_t first, Expr& out);
  bool parse_path_start_expr(Restrictions r, std::uint32_t first, Expr& out);
  bool parse_struct_literal_body();
  bool parse_struct_literal_field();
  bool parse_paren_expr(std::uint32_t first, Expr& out);
  bool parse_array_expr(std::uint32_t first, Expr& out);
  bool parse_invisible_group_expr(Restrictions r, std::uint32_t first, Expr& out);
  bool parse_closure(Restrictions r, std::uint32_t first, Expr& out);
  bool parse_closure_params();
  [[nodiscard]] bool at_closure_qualifiers(std::size_t ahead) const;
  [[nodiscard]] bool at_try_block() const;
  bool parse_try_block(std::uint32_t first, Expr& out);
  bool parse_builtin(std::uint32_t first, Expr& out);
  bool parse_builtin_call();
  [[nodiscard]] bool at_generic_params(std::size_t ahead) const;
  bool parse_match_body();
  bool parse_macro_args();
  bool parse_jump(Restrictions r, std::uint32_t first, Expr& out);

  // --- control flow (expr_control.cpp) ---
  bool parse_block_like(Restrictions r, std::uint32_t first, Expr& out);
  [[nodiscard]] bool at_gen(std::size_t ahead) const;
  [[nodiscard]] bool at_coroutine_block(std::size_t ahead) const;
  bool parse_coroutine_block(std::size_t kind, std::uint32_t first, Expr& out);
  bool parse_labeled(std::uint32_t first, Expr& out);
  bool parse_if(std::uint32_t first, Expr& out);
  bool parse_cond();
  bool parse_let_expr(Restrictions r, std::uint32_t first, Expr& out);
  bool parse_match(std::uint32_t first, Expr& out);
  bool parse_match_arm(bool& more);
  bool parse_while(std::uint32_t first, Expr& out);
  bool parse_for(std::uint32_t first, Expr& out);
  bool parse_loop(std::uint32_t first, Expr& out);

  // --- blocks and statements (stmt.cpp) ---
  bool parse_block();
  bool parse_block_contents();
  bool parse_stmt(bool& needs_separator);
  bool parse_let_stmt();
  bool parse_stmt_macro(std::uint32_t first, bool& needs_separator);
  bool parse_expr_stmt(std::uint32_t first, bool& needs_separator);
  [[nodiscard]] bool at_item_start() const;

  // --- items (item.cpp, item_body.cpp) ---
  bool parse_item(ItemContext context);
  bool fail_no_item(bool has_vis, ItemContext context);
  bool parse_visibility();
  [[nodiscard]] bool at_visibility_group(std::size_t ahead) const;
  bool parse_fn(bool in_trait = false);
  bool parse_fn_params(bool names_optional);
  bool parse_fn_param(bool first, bool names_optional);
  bool parse_self_param(bool& parsed);
  bool parse_ret_type();
  bool parse_abi();
  bool parse_struct();
  bool parse_union();
  bool parse_enum();
  bool parse_named_fields();
  bool parse_tuple_fields();
  bool parse_trait();
  bool parse_impl();
  bool parse_mod();
  bool parse_use();
  bool parse_use_tree();
  bool parse_const_item();
  bool parse_static_item();
  bool parse_typed_value(std::string_view expected);
  bool parse_type_alias();
  bool parse_extern();
  bool parse_macro_rules();
  bool parse_item_macro();
  bool parse_item_macro_args();
  bool parse_macro_item();
  bool parse_delegation();
  bool parse_field_default();
  bool parse_items_in_braces(ItemContext context);
  [[nodiscard]] bool at_fn_start() const;

  // --- patterns (pattern.cpp) ---
  bool parse_pattern(TopAlt top_alt);
  bool parse_pattern(TopAlt top_alt, PatShape& shape);
  bool parse_pattern_no_alt();
  bool parse_pattern_no_alt(PatShape& shape);
  bool parse_ref_pattern();
  void note_pattern_group(std::uint32_t open, PatPlace place);
  bool parse_group_pattern(PatShape& shape);
  bool parse_prefix_range_pattern(PatShape& shape);
  bool parse_literal_pattern(PatShape& shape);
  bool parse_binding_pattern();
  bool parse_path_pattern(PatShape& shape);
  bool parse_pattern_range_end();
  bool parse_pattern_range_rest(PatShape& shape);
  bool parse_pattern_list(PatShape& shape);
  bool parse_struct_pattern_body();
  bool parse_struct_pattern_field();

  // --- types (type.cpp) ---
  bool parse_type();
  bool parse_type_no_plus();
  bool parse_where_bounded_type();
  bool parse_type_common(TypeContext context, TypeRead& read);
  bool parse_group_type(bool& path);
  bool parse_raw_pointer_type();
  bool parse_reference_type();
  bool parse_impl_or_dyn_type(bool allow_plus);
  [[nodiscard]] bool at_dyn() const;
  bool parse_unsafe_binder_type();
  bool parse_binder_type(bool colon_is_arrow, bool& path);
  bool parse_path_type(bool& path);
  bool parse_fn_pointer_type(bool colon_is_arrow);
  bool parse_trait_object_rest();

  // --- paths and generic arguments (path.cpp) ---
  bool parse_path(PathStyle style);
  bool parse_path_segment(PathStyle style);
  bool parse_qualified_path(PathStyle style);
  bool parse_generic_args();
  bool parse_generic_arg();
  bool parse_paren_args();
  bool eat_generic_close();

  // --- attributes (attr.cpp) ---
  bool parse_outer_attrs();
  bool parse_inner_attrs();
  bool parse_attr_body();
  bool parse_attr_args();

  // --- generics, bounds, where clauses (generics.cpp) ---
  bool parse_generic_params();
  bool parse_generic_param();
  bool parse_where_clause();
  bool parse_bounds(bool allow_plus);
  bool parse_bound();
  bool parse_bound_modifiers();
  bool parse_for_lifetimes();

  Cursor& c_;
  SyntaxTree& tree_;
  Leftover& leftover_;
  std::optional<Error> error_;
  std::uint32_t reach_ = 0;
  std::uint32_t depth_ = 0;
  // The restrictions of the innermost expression being read, as rustc keeps
  // them in its parser state: a block does not reset them, and the
  // operators after a macro statement are read under them
  // (`if { m!() + S {} } {}` has no struct literal).
  Restrictions dynamic_;
  // Where the next pattern without top-level `|` stands; taken and reset
  // by `parse_pattern_no_alt`.
  PatPlace pat_place_ = PatPlace::Alone;
  // Element ids of arrays being read; nested arrays stack on top.
  std::vector<NodeId> scratch_;
};

// "`token`", and a list of tokens as messages name them.
[[nodiscard]] std::string quoted(std::string_view token);
[[nodiscard]] std::string token_list(std::initializer_list<std::string_view> tokens);

// One nesting level of a recursive rule, for the lifetime of the guard.
class Nesting {
 public:
  explicit Nesting(std::uint32_t& depth) : depth_(depth) { ++depth_; }
  ~Nesting() { --depth_; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  std::uint32_t& depth_;
};

}  // namespace zuk::internal

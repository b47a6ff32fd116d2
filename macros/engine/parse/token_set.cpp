/*
 * Answers one-token questions for the parser: whether a word is reserved, whether an identifier
 * can serve as a name or start a path, and whether an expression, type, pattern or bound can begin
 * at the cursor. The cursor is const here, so a test consumes nothing and the caller still has to
 * parse. The tests build on each other: reserved words depend on the cursor's edition, names are
 * what is left, and path keywords are added back. Each `can_begin` test tries that name check and
 * adds the keywords and operators of its own grammar.
 */
#include "parse/internal/token_set.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

namespace zuk::internal {

namespace {

// Keywords that still begin an expression (rustc's `ident_can_begin_expr`).
constexpr std::array<std::string_view, 21> kExprKeywords = {
    "async",  "do",   "box", "break",  "const", "continue", "false",
    "for",    "gen",  "if",  "let",    "loop",  "match",    "move",
    "return", "true", "try", "unsafe", "while", "yield",    "static"};

bool contains(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

// Strict and reserved keywords, by length; edition 2024 adds `gen`, and
// `async`, `await`, `dyn` and `try` are names in edition 2015.
bool is_reserved_word(std::string_view w, Edition edition) {
  // A word is compared only with those listed under its own length, so a keyword put under the
  // wrong case is never found: `yield` has to stand under 5.
  switch (w.size()) {
    case 1:
      return spelled(w, "_");
    case 2:
      return spelled(w, "as") || spelled(w, "do") || spelled(w, "fn") || spelled(w, "if") ||
             spelled(w, "in");
    case 3:
      // `dyn` and `try` are excluded for 2015 alone, while `gen` is tied to exactly 2024, so a new
      // `Edition` value would reserve the first two but not `gen`.
      return spelled(w, "box") || (edition != Edition::Rust2015 && spelled(w, "dyn")) ||
             spelled(w, "for") || (edition == Edition::Rust2024 && spelled(w, "gen")) ||
             spelled(w, "let") || spelled(w, "mod") || spelled(w, "mut") || spelled(w, "pub") ||
             spelled(w, "ref") || (edition != Edition::Rust2015 && spelled(w, "try")) ||
             spelled(w, "use");
    case 4:
      return spelled(w, "Self") || spelled(w, "else") || spelled(w, "enum") || spelled(w, "impl") ||
             spelled(w, "loop") || spelled(w, "move") || spelled(w, "priv") || spelled(w, "self") ||
             spelled(w, "true") || spelled(w, "type");
    case 5:
      return (edition != Edition::Rust2015 && (spelled(w, "async") || spelled(w, "await"))) ||
             spelled(w, "break") || spelled(w, "const") || spelled(w, "crate") ||
             spelled(w, "false") || spelled(w, "final") || spelled(w, "macro") ||
             spelled(w, "match") || spelled(w, "super") || spelled(w, "trait") ||
             spelled(w, "where") || spelled(w, "while") || spelled(w, "yield");
    case 6:
      return spelled(w, "become") || spelled(w, "extern") || spelled(w, "return") ||
             spelled(w, "static") || spelled(w, "struct") || spelled(w, "typeof") ||
             spelled(w, "unsafe");
    case 7:
      return spelled(w, "unsized") || spelled(w, "virtual");
    case 8:
      return spelled(w, "abstract") || spelled(w, "continue") || spelled(w, "override");
    // `macro_rules`, with 11 characters, ends up here and stays a plain name; at_item_start
    // recognises it by its spelling.
    default:
      return false;
  }
}

// `self`, `Self`, `super` and `crate` are reserved, so at_plain_ident refuses them; at_path_ident
// needs this list to let `crate::a` through.
bool is_path_keyword(std::string_view word) {
  // `$crate` reaches a procedural macro as an identifier when a declarative
  // macro passes its own paths on.
  return word == "self" || word == "Self" || word == "super" || word == "crate" || word == "$crate";
}

bool at_plain_ident(const Cursor& cursor, std::size_t ahead) {
  const Token* token = cursor.peek(ahead);
  if (token == nullptr || token->kind() != TokenKind::Ident) return false;
  // Raw comes first: `r#fn` is a name although `fn` is reserved.
  return token->raw() || !is_reserved_word(cursor.stream().text_of(*token), cursor.edition());
}

bool at_path_ident(const Cursor& cursor, std::size_t ahead) {
  if (at_plain_ident(cursor, ahead)) return true;
  return cursor.ident(ahead) && is_path_keyword(cursor.text(ahead));
}

bool can_begin_expr(const Cursor& cursor) {
  const Token* token = cursor.peek();
  if (token == nullptr) return false;
  switch (token->kind()) {
    case TokenKind::Literal:
    case TokenKind::Open:
      return true;
    case TokenKind::Ident: {
      if (at_path_ident(cursor)) return true;
      // Only unraw reserved words get this far, so `match` is found in the list, while `else` and
      // `in` are not and begin nothing.
      return contains(kExprKeywords, cursor.text());
    }
    case TokenKind::Punct: {
      const Op op = cursor.op();
      // Operators are compared whole, so the closure `|| x` and the double borrow `&&x` need
      // entries besides `|` and `&`. A lifetime counts because it can label a loop.
      return op == "!" || op == "-" || op == "*" || op == "|" || op == "||" || op == "&" ||
             op == "&&" || op == ".." || op == "..." || op == "..=" || op == "<" || op == "<<" ||
             op == "::" || op == "#" || cursor.lifetime();
    }
    case TokenKind::Close:
    case TokenKind::Splice:  // output only
    case TokenKind::Parenthesized:
      return false;
  }
  // With no `default` above, compilers that check enum switches can point out a new TokenKind that
  // has no case.
  return false;
}

bool can_begin_type(const Cursor& cursor) {
  const Token* token = cursor.peek();
  if (token == nullptr) return false;
  switch (token->kind()) {
    case TokenKind::Open:
      // Braces are left out just as parse_group_type refuses them.
      return token->delimiter() != Delimiter::Brace;
    case TokenKind::Ident: {
      if (at_path_ident(cursor)) return true;
      const std::string_view word = cursor.text();
      // `typeof` counts as a start although parse_type_common then fails on it with a message of
      // its own.
      return word == "_" || word == "dyn" || word == "impl" || word == "fn" || word == "unsafe" ||
             word == "extern" || word == "for" || word == "typeof";
    }
    case TokenKind::Punct: {
      const Op op = cursor.op();
      return op == "!" || op == "*" || op == "&" || op == "&&" || op == "?" || op == "<" ||
             op == "<<" || op == "::" || cursor.lifetime();
    }
    case TokenKind::Literal:
    case TokenKind::Close:
    case TokenKind::Splice:  // output only
    case TokenKind::Parenthesized:
      return false;
  }
  return false;
}

bool can_begin_pattern(const Cursor& cursor) {
  const Token* token = cursor.peek();
  if (token == nullptr) return false;
  switch (token->kind()) {
    case TokenKind::Literal:
      return true;
    case TokenKind::Open:
      return token->delimiter() != Delimiter::Brace;
    case TokenKind::Ident: {
      if (at_path_ident(cursor)) return true;
      const std::string_view word = cursor.text();
      return word == "_" || word == "ref" || word == "mut" || word == "true" || word == "false" ||
             word == "box" || word == "const";
    }
    case TokenKind::Punct: {
      const Op op = cursor.op();
      // `-` opens a negative literal such as `-1`, and `|` the leading bar of `| A | B`. Unlike
      // for types and expressions, a lifetime does not count.
      return op == "&" || op == "&&" || op == "-" || op == ".." || op == "..=" || op == "..." ||
             op == "<" || op == "<<" || op == "::" || op == "|" || op == "!" || op == "#";
    }
    case TokenKind::Close:
    case TokenKind::Splice:  // output only
    case TokenKind::Parenthesized:
      return false;
  }
  return false;
}

// False ends a bound list without an error: in `Box<dyn A + >` the `>` after `+` makes the loop in
// parse_impl_or_dyn_type break, and the trailing `+` is accepted.
bool can_begin_bound(const Cursor& cursor) {
  if (cursor.lifetime() || at_path_ident(cursor)) return true;
  const Op op = cursor.op();
  return op == "?" || op == "::" || op == "<" || op == "~" || op == "!" ||
         cursor.group(Delimiter::Bracket) || cursor.keyword("for") || cursor.keyword("const") ||
         cursor.keyword_2018("async") || cursor.keyword("use") ||
         cursor.group(Delimiter::Parenthesis) || cursor.group(Delimiter::None);
}

}  // namespace zuk::internal

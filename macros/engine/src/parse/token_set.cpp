/*
 * Decides from the next tokens, without consuming them, whether a word is reserved and whether an
 * expression, type, pattern or bound can start at the cursor. The identifier tests build on the
 * reserved list, and the `can_begin` tests build on those, adding the keywords and glued operators
 * that fit each construct. A yes is only a look at the beginning; the rule that then parses may
 * still fail.
 */
#include "parse/token_set.h"

#include <algorithm>
#include <array>
#include <span>

namespace zuk::internal {

namespace {

// Sorted, for binary search.
constexpr std::array<std::string_view, 53> kReserved = {
    "Self",   "_",        "abstract", "as",     "async",   "await",    "become", "box",    "break",
    "const",  "continue", "crate",    "do",     "dyn",     "else",     "enum",   "extern", "false",
    "final",  "fn",       "for",      "gen",    "if",      "impl",     "in",     "let",    "loop",
    "macro",  "match",    "mod",      "move",   "mut",     "override", "priv",   "pub",    "ref",
    "return", "self",     "static",   "struct", "super",   "trait",    "true",   "try",    "type",
    "typeof", "unsafe",   "unsized",  "use",    "virtual", "where",    "while",  "yield"};

// Keywords that still begin an expression (rustc's `ident_can_begin_expr`).
constexpr std::array<std::string_view, 21> kExprKeywords = {
    "async",  "do",   "box", "break",  "const", "continue", "false",
    "for",    "gen",  "if",  "let",    "loop",  "match",    "move",
    "return", "true", "try", "unsafe", "while", "yield",    "static"};

// A linear search, because the expression keywords aren't in sorted order: `static` stands last.
bool contains(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

bool is_reserved_word(std::string_view word) {
  // The list must stay in byte order or the search can miss words. Capitals and `_` sort before
  // lowercase letters, hence `Self`, `_`, `abstract`.
  return std::binary_search(kReserved.begin(), kReserved.end(), word);
}

bool is_path_keyword(std::string_view word) {
  // `$crate` reaches a procedural macro as an identifier when a declarative
  // macro passes its own paths on.
  return word == "self" || word == "Self" || word == "super" || word == "crate" || word == "$crate";
}

bool at_plain_ident(const Cursor& cursor, std::size_t ahead) {
  const Token* token = cursor.peek(ahead);
  if (token == nullptr || token->kind != TokenKind::Ident) return false;
  // A raw identifier is plain even if it spells a keyword, so the reserved list is consulted only
  // for the others.
  return token->raw || !is_reserved_word(cursor.stream().text_of(*token));
}

bool at_path_ident(const Cursor& cursor, std::size_t ahead) {
  if (at_plain_ident(cursor, ahead)) return true;
  // No raw check is needed here: a raw identifier has already been accepted above.
  return cursor.ident(ahead) && is_path_keyword(cursor.text(ahead));
}

bool can_begin_expr(const Cursor& cursor) {
  const Token* token = cursor.peek();
  if (token == nullptr) return false;
  switch (token->kind) {
    case TokenKind::Literal:
    // Any delimiter will do, including a brace, since a block is an expression.
    case TokenKind::Open:
      return true;
    case TokenKind::Ident: {
      if (at_path_ident(cursor)) return true;
      return contains(kExprKeywords, cursor.text());
    }
    case TokenKind::Punct: {
      const std::string_view op = cursor.op();
      // Operators arrive glued and are compared whole, so `&&` and `<<` need entries beside `&`
      // and `<`. The lifetime test covers a loop label.
      return op == "!" || op == "-" || op == "*" || op == "|" || op == "||" || op == "&" ||
             op == "&&" || op == ".." || op == "..." || op == "..=" || op == "<" || op == "<<" ||
             op == "::" || op == "#" || cursor.lifetime();
    }
    case TokenKind::Close:
      return false;
  }
  return false;
}

bool can_begin_type(const Cursor& cursor) {
  const Token* token = cursor.peek();
  if (token == nullptr) return false;
  switch (token->kind) {
    case TokenKind::Open:
      // A brace is refused so that a body can follow a list of types. In `where T: Tr, {`, the
      // where clause loops after the comma, gets false here and ends successfully.
      return token->delimiter != Delimiter::Brace;
    case TokenKind::Ident: {
      if (at_path_ident(cursor)) return true;
      const std::string_view word = cursor.text();
      return word == "_" || word == "dyn" || word == "impl" || word == "fn" || word == "unsafe" ||
             word == "extern" || word == "for" || word == "typeof";
    }
    case TokenKind::Punct: {
      const std::string_view op = cursor.op();
      // Lifetimes count too, so a caller that treats them differently, as the where clause does,
      // must test for one first.
      return op == "!" || op == "*" || op == "&" || op == "&&" || op == "?" || op == "<" ||
             op == "<<" || op == "::" || cursor.lifetime();
    }
    case TokenKind::Literal:
    case TokenKind::Close:
      return false;
  }
  return false;
}

bool can_begin_pattern(const Cursor& cursor) {
  const Token* token = cursor.peek();
  if (token == nullptr) return false;
  switch (token->kind) {
    case TokenKind::Literal:
      return true;
    case TokenKind::Open:
      return token->delimiter != Delimiter::Brace;
    case TokenKind::Ident: {
      if (at_path_ident(cursor)) return true;
      const std::string_view word = cursor.text();
      // `box` is let through although the pattern rule refuses it; that rule then reports it as
      // unstable. The same goes for `!` below, and for `...`, which gets a message of its own.
      return word == "_" || word == "ref" || word == "mut" || word == "true" || word == "false" ||
             word == "box" || word == "const";
    }
    case TokenKind::Punct: {
      const std::string_view op = cursor.op();
      return op == "&" || op == "&&" || op == "-" || op == ".." || op == "..=" || op == "..." ||
             op == "<" || op == "<<" || op == "::" || op == "|" || op == "!" || op == "#";
    }
    case TokenKind::Close:
      return false;
  }
  return false;
}

// `parse_bounds` loops on this test, so false ends the list without an error. That is what permits
// a trailing `+`: in `T: Tr + = u8`, the `+` is consumed, `=` begins no bound, and the default
// type is read next.
bool can_begin_bound(const Cursor& cursor) {
  if (cursor.lifetime() || at_path_ident(cursor)) return true;
  const std::string_view op = cursor.op();
  // `~`, `const` and `async` are included so that `parse_bound` is reached and can name them as
  // unstable.
  return op == "?" || op == "::" || op == "<" || op == "~" || cursor.keyword("for") ||
         cursor.keyword("const") || cursor.keyword("async") || cursor.keyword("use") ||
         cursor.group(Delimiter::Parenthesis) || cursor.group(Delimiter::None);
}

}  // namespace zuk::internal

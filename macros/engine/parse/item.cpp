// Items: what a block, module, trait, impl or extern block may declare.
// Their bodies (fields, variants, members) live in item_body.cpp.
#include <string>

#include "diagnostics/messages.h"
#include "parse/internal/grammar.h"
#include "parse/internal/token_set.h"

namespace zuk::internal {

namespace {

bool is_item_in_context(std::string_view word, ItemContext context) {
  switch (context) {
    case ItemContext::Free:
      return true;
    case ItemContext::Trait:
    case ItemContext::Impl:
      return word == "fn" || word == "const" || word == "type" || word == "async" ||
             word == "unsafe" || word == "extern" || word == "safe" || word == "gen" ||
             word == "default" || word == "final";
    case ItemContext::Extern:
      return word == "fn" || word == "static" || word == "type" || word == "unsafe" ||
             word == "safe";
  }
  return false;
}

}  // namespace

// After the attributes: `pub(crate) fn f() {}`, `struct S;`, `m! {}`, ...
bool Grammar::parse_item(ItemContext context) {
  const Nesting nesting(depth_);
  if (too_deep()) return false;
  if (c_.group(Delimiter::None) && !at_visibility_group(0)) {
    // `⟪fn f() {}⟫`: an item a declarative macro substituted, in a module,
    // trait, impl or extern block.
    const Cursor::Bounds outer = c_.enter();
    if (!parse_outer_attrs() || !parse_item(context)) return false;
    c_.leave_partly_read(outer, leftover_);
    return true;
  }
  const bool has_vis = c_.keyword("pub") || at_visibility_group(0);
  if (!parse_visibility()) return false;
  if (!c_.ident() || c_.peek()->raw()) {
    if (!has_vis && (at_path_ident(c_) || c_.spells("::"))) return parse_item_macro();
    return fail_no_item(has_vis, context);
  }
  const std::string_view word = c_.text();
  const bool safe = word == "safe" && context == ItemContext::Extern;
  // `default fn`, `final fn`: qualifiers of associated items (and of
  // `default impl`), written before the rest of the item.
  if ((word == "default" || word == "final") && c_.ident(1) && !c_.keyword("as", 1)) {
    c_.bump();
    return parse_item(context);
  }
  if (word == "reuse" && !has_vis &&
      (at_path_ident(c_, 1) || c_.punct('<', 1) || c_.op(1) == "::")) {
    return parse_delegation();
  }
  const bool auto_trait = word == "auto" && c_.keyword("trait", 1);
  if (!is_reserved_word(word, c_.edition()) && word != "union" && word != "macro_rules" && !safe &&
      !auto_trait) {
    if (has_vis) return fail_no_item(has_vis, context);
    return parse_item_macro();
  }
  if (!is_item_in_context(word, context) && !(context == ItemContext::Free)) {
    if (at_path_ident(c_) && !has_vis) return parse_item_macro();
    return fail(messages::fill(
        context == ItemContext::Extern ? messages::kNotInExtern : messages::kNotInTraitOrImpl,
        {word}));
  }
  if (word == "use") return parse_use();
  if (word == "struct") return parse_struct();
  if (word == "enum") return parse_enum();
  if (word == "union") {
    if (!at_plain_ident(c_, 1)) return parse_item_macro();
    return parse_union();
  }
  if (word == "trait" || word == "auto") return parse_trait();
  if (word == "const" && (c_.keyword("trait", 1) || c_.keyword("auto", 1))) return parse_trait();
  if (word == "impl") return parse_impl();
  if (word == "mod") return parse_mod();
  if (word == "type" && c_.keyword("const", 1)) {
    c_.bump();  // `type const N: usize = 3;`
    return parse_const_item();
  }
  if (word == "type") return parse_type_alias();
  if (word == "static") return parse_static_item();
  if (word == "macro_rules") {
    if (has_vis) return fail(std::string(messages::kMacroRulesVisibility));
    return parse_macro_rules();
  }
  if (word == "macro") return parse_macro_item();
  if (word == "extern") {
    if (c_.keyword("crate", 1)) {
      c_.bump(2);
      if (!c_.eat_keyword("self") && !expect_ident()) return false;
      if (c_.eat_keyword("as") && !c_.eat_keyword("_") && !expect_ident()) return false;
      return expect_punct(';');
    }
    return parse_extern();
  }
  if (word == "unsafe") {
    if (c_.keyword("impl", 1)) {
      c_.bump();
      return parse_impl();
    }
    if (c_.keyword("trait", 1) || c_.keyword("auto", 1)) {
      c_.bump();
      return parse_trait();
    }
    if (c_.keyword("mod", 1)) {
      c_.bump();
      return parse_mod();
    }
    if (c_.keyword("extern", 1) && !at_fn_start()) {
      c_.bump();
      return parse_extern();
    }
    if (c_.keyword("static", 1)) {
      c_.bump();
      return parse_static_item();
    }
  }
  if (word == "safe" && c_.keyword("static", 1)) {
    c_.bump();
    return parse_static_item();
  }
  if (at_fn_start()) return parse_fn(context == ItemContext::Trait);
  if (word == "const") return parse_const_item();
  if (word == "safe") return parse_item_macro();
  return fail_no_item(has_vis, context);
}

// Where an item is due and none stands: after a visibility, in a trait, impl
// or extern block, or anywhere else.
bool Grammar::fail_no_item(bool has_vis, ItemContext context) {
  if (has_vis) return fail(std::string(messages::kVisibilityWithoutItem));
  if (context != ItemContext::Free) return fail(std::string(messages::kNonItemInItemList));
  return fail_expected(messages::kWhatItem);
}

// An invisible group at `ahead` holding `pub` or `pub(..)`: a substituted
// `$v:vis` (an empty one is no tree at all), not an item.
bool Grammar::at_visibility_group(std::size_t ahead) const {
  const Token* inner = c_.inside_invisible(ahead);
  if (inner == nullptr || inner->kind() != TokenKind::Ident || inner->raw() ||
      c_.stream().text_of(*inner) != "pub") {
    return false;
  }
  const std::vector<Token>& tokens = c_.stream().tokens;
  const auto at = static_cast<std::uint32_t>(inner - tokens.data());
  const std::uint32_t close = tokens[at - 1].partner();
  const Token& next = tokens[at + 1];
  return at + 1 == close ||
         (next.kind() == TokenKind::Open && next.delimiter() == Delimiter::Parenthesis &&
          next.partner() + 1 == close);
}

// `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in a::b)`, `⟪pub⟫`;
// nothing
bool Grammar::parse_visibility() {
  if (at_visibility_group(0)) {
    const Cursor::Bounds outer = c_.enter();
    if (!parse_visibility()) return false;
    c_.leave_partly_read(outer, leftover_);
    return true;
  }
  if (!c_.eat_keyword("pub")) return true;
  if (!c_.group(Delimiter::Parenthesis)) return true;
  // `pub (u8, u8)` in a tuple struct is a visibility and then a type: only
  // these contents make the group a restriction.
  Cursor inside = c_;
  inside.enter();
  const bool single =
      (inside.keyword("crate") || inside.keyword("self") || inside.keyword("super")) &&
      inside.peek(1) == nullptr;
  const bool in_path = inside.keyword("in");
  if (!single && !in_path) return true;
  const Cursor::Bounds outer = c_.enter();
  c_.bump();
  if (in_path && !parse_path(PathStyle::Mod)) return false;
  if (!c_.at_end()) return fail_expected_tokens({")"});
  c_.leave(outer);
  return true;
}

// Whether the cursor is on the qualifiers or keyword of a function:
// `const async gen unsafe extern "C" fn`, `safe fn`.
bool Grammar::at_fn_start() const {
  std::size_t at = 0;
  if (c_.keyword("const", at)) ++at;
  if (c_.keyword_2018("async", at)) ++at;
  if (at_gen(at)) ++at;
  if (c_.keyword("unsafe", at) || c_.keyword("safe", at)) ++at;
  if (c_.keyword("extern", at)) {
    ++at;
    if (c_.literal(at) || c_.literal_group(at)) ++at;
  }
  return c_.keyword("fn", at);
}

}  // namespace zuk::internal

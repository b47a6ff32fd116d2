// First sets and keyword classes of Rust (editions 2021 and 2024), kept apart from the
// grammar so the rules read as decisions, not as lists of spellings.
#pragma once

#include <string_view>

#include "parse/internal/cursor.h"

namespace zuk::internal {

// Strict and reserved keywords of `edition`: never an identifier unless
// written raw.
[[nodiscard]] bool is_reserved_word(std::string_view word, Edition edition);
// Keywords that may start or continue a path: `self`, `Self`, `super`, `crate`.
[[nodiscard]] bool is_path_keyword(std::string_view word);

// The identifier (or raw identifier) at `ahead` names something: it is not a
// reserved word. Raw identifiers always qualify.
[[nodiscard]] bool at_plain_ident(const Cursor& cursor, std::size_t ahead = 0);
// An identifier that can start a path: a plain identifier or a path keyword.
[[nodiscard]] bool at_path_ident(const Cursor& cursor, std::size_t ahead = 0);

// The next tree can begin an expression (rustc's `can_begin_expr`).
[[nodiscard]] bool can_begin_expr(const Cursor& cursor);
// The next tree can begin a type.
[[nodiscard]] bool can_begin_type(const Cursor& cursor);
// The next tree can begin a pattern.
[[nodiscard]] bool can_begin_pattern(const Cursor& cursor);
// The next tree can begin a generic bound (`'a`, `?Sized`, `Trait`, `(..)`, ...).
[[nodiscard]] bool can_begin_bound(const Cursor& cursor);

}  // namespace zuk::internal

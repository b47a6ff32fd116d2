/*
 * Accepts unreserved words and path keywords: `self` passes, `fn` doesn't.
 */
#include "zuk/macros/keywords.h"

#include "parse/token_set.h"

namespace zuk {

bool is_path_segment(std::string_view word) {
  return !internal::is_reserved_word(word) || internal::is_path_keyword(word);
}

}  // namespace zuk

#include "parse/keywords.h"

#include "parse/internal/token_set.h"

namespace zuk {

bool is_path_segment(std::string_view word) {
  // `gen` names things in edition-2021 code.
  return !internal::is_reserved_word(word, Edition::Rust2021) || internal::is_path_keyword(word);
}

}  // namespace zuk

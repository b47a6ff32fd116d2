// Rust's keywords, for code that reads token trees without the parser
// (`zuk-expand` finding macro paths in a source file).
#pragma once

#include <string_view>

namespace zuk {

// Whether an identifier token that is not written raw, with text `word`, can
// be a segment of a path: any identifier but a keyword, and the path
// keywords `self`, `Self`, `super`, `crate` and `$crate`.
[[nodiscard]] bool is_path_segment(std::string_view word);

}  // namespace zuk

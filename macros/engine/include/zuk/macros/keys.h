// Key evaluation: the compile-time value of a key expression.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zuk/macros/parsed_key.h"
#include "zuk/macros/syntax.h"
#include "zuk/macros/token.h"
#include "zuk/shared/stop.h"

namespace zuk {

// The value of the expression `expr` of `tree` (whose literals are tokens of
// `stream`), or nothing when the expression is not one of the key forms:
// string, byte-string, byte, character and boolean literals; integer literals
// with a type suffix; arrays of unsuffixed or `u8` integer literals; `*` on a
// byte-string literal; unary minus on a signed integer key; and invisible
// groups around any of these. Reports no errors of its own; an integer whose
// digits its type cannot hold throws `IntegerKeyStop`.
[[nodiscard]] std::optional<ParsedKey> from_expr(const TokenStream& stream, const SyntaxTree& tree,
                                                 NodeId expr);

// The stop message for a key literal whose digits failed to parse for
// `reason` (`messages::kNumberTooLarge`, `messages::kInvalidDigit`):
// called `Result::unwrap()` on an `Err` value: Error("<reason>")
[[nodiscard]] std::string unwrap_failure(std::string_view reason);

// The stop of an integer key literal whose digits do not parse as its type:
// `256u8`, or `300` in an array key, whose elements are `u8`. The message is
// `unwrap_failure(reason())`; the rest says which literal it was.
class IntegerKeyStop final : public Stop {
 public:
  // `type` and `reason` must outlive the stop (they are the engine's own
  // constants).
  IntegerKeyStop(std::uint32_t literal, std::string_view type, std::string_view reason)
      : Stop(unwrap_failure(reason)), literal_(literal), type_(type), reason_(reason) {}
  // The literal's token in the stream `from_expr` read.
  [[nodiscard]] std::uint32_t literal() const noexcept { return literal_; }
  // The integer type the digits were read as: `u8`, `i128`, ...
  [[nodiscard]] std::string_view type() const noexcept { return type_; }
  // Why they did not parse: `messages::kNumberTooLarge`, ...
  [[nodiscard]] std::string_view reason() const noexcept { return reason_; }

 private:
  std::uint32_t literal_;
  std::string_view type_;
  std::string_view reason_;
};

}  // namespace zuk

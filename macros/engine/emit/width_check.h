// Tables whose `usize` or `isize` keys mean another number on a target with
// narrower pointers.
//
// The engine reads such keys at 64 bits, the width of the machine it runs
// on. On a 32- or 16-bit target the compiled literal keeps only the low bits
// of a key outside the narrower type's range, so the program would hold a
// key the table was not built for, and its lookups would miss. A table with
// such a key carries a check that fails the build on those targets, naming
// the key; tables without one expand as they would without this file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "diagnostics/messages.h"
#include "emit/output.h"
#include "keys/parsed_key.h"
#include "keys/records.h"
#include "tokens/token.h"

namespace zuk {

// The check's message (the key as written, the width it needs, its type).
// Not a compile error of the macro's, so not among `messages.h`'s: rustc
// reports it as the check's failure ("evaluation panicked: ...") when it
// builds for a narrower target.
inline constexpr messages::Pattern<3> kKeyNeedsWidth =
    "the key `{}` needs a {}-bit `{}`: on this target it has another value than the one the "
    "table was built for";

// A key whose value holds only with pointers at least `bits` wide.
struct WidthCheck {
  std::uint32_t bits = 64;
  KeyKind kind = KeyKind::Usize;
  TokenRange key;
};

// The first key, in source order, that needs 64-bit pointers, then the first
// that needs 32-bit ones: at most two checks, none for most tables.
[[nodiscard]] std::vector<WidthCheck> width_checks(std::span<const Entry> entries);

// Opens `{ const _: () = if core::primitive::usize::BITS < N {
// core::panic!("...") }; ...` for each check, inside a block the caller
// closes after the table's expression; writes nothing without checks. The
// checks' tokens carry their key's spans, so the failing build points at it.
void open_width_checks(OutputSink& out, const TokenStream& input,
                       std::span<const WidthCheck> checks);

}  // namespace zuk

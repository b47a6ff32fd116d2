// The macros' pipelines: parse the argument tokens into entries, search the
// table, emit the expression.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "emit/output.h"
#include "keys/keys.h"
#include "parse/syntax.h"
#include "tokens/token.h"

namespace zuk {

// The macros: the four table forms, then the same four forms with keys that
// ignore ASCII case. The C ABI numbers them the same way (abi/ asserts it).
enum class MacroKind : std::uint8_t {
  Map,
  Set,
  OrderedMap,
  OrderedSet,
  UncasedMap,
  UncasedSet,
  UncasedOrderedMap,
  UncasedOrderedSet,
};

// The macro's name as a program writes it (`zuk_map`, ...), and back.
[[nodiscard]] std::string_view macro_name(MacroKind kind);
[[nodiscard]] std::optional<MacroKind> macro_from_name(std::string_view name);

// Why an invocation stopped, where the user's input is the cause: an
// integer key literal whose digits do not parse as its type
// (`IntegerKeyFailure`, keys.h), or keys that feed the same bytes into the
// key hash, so that no table can give them slots of their own (`"a"` and
// `b"a"`, `1u8` and `true`): one group per shared input, each key's tokens in
// source order, the groups ordered by their first key.
struct SameHashInput {
  std::vector<std::vector<TokenRange>> groups;
};

// An invocation that ends without output. `message` is exactly what the
// macro stops with; `cause` says which input made it stop.
struct Stopped {
  std::string message;
  std::variant<IntegerKeyFailure, SameHashInput> cause;
};

// The expression was written to the sink.
struct Expanded {};

// What an invocation comes to: its expression, the first error its input
// holds, or a stop.
using Expansion = std::variant<Expanded, Error, Stopped>;

// Expands `input` as the macro `kind`, the one entry of the plug-in and the
// tool. The expression is written to `sink` as it is made, so a tool can
// print a big table without its tokens ever being held whole; its splices
// index `input`. Nothing is written unless the input has no error and its
// table is found, so an error or a stop leaves the sink untouched. The macro
// hands an error back as its compile-error form (`compile_error`, emit.h)
// and fails with a stop's message. Only an internal fault throws
// (`zuk::Stop`).
[[nodiscard]] Expansion run(MacroKind kind, const TokenStream& input, OutputSink& sink);

}  // namespace zuk

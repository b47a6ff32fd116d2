// The macros' pipelines: parse the argument tokens into entries, search the
// table, emit the expression.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zuk/macros/abi.h"
#include "zuk/macros/diagnostic.h"
#include "zuk/macros/output.h"
#include "zuk/macros/syntax.h"
#include "zuk/macros/token.h"

namespace zuk {

// The macros, numbered by the C ABI's numbers: the four table forms, then
// the same four forms with keys that ignore ASCII case.
enum class MacroKind : std::uint8_t {
  Map = ZUK_MACRO_MAP,
  Set = ZUK_MACRO_SET,
  OrderedMap = ZUK_MACRO_ORDERED_MAP,
  OrderedSet = ZUK_MACRO_ORDERED_SET,
  UncasedMap = ZUK_MACRO_UNCASED_MAP,
  UncasedSet = ZUK_MACRO_UNCASED_SET,
  UncasedOrderedMap = ZUK_MACRO_UNCASED_ORDERED_MAP,
  UncasedOrderedSet = ZUK_MACRO_UNCASED_ORDERED_SET,
};

// The macro's name as a program writes it (`zuk_map`, ...), and back.
[[nodiscard]] std::string_view macro_name(MacroKind kind);
[[nodiscard]] std::optional<MacroKind> macro_from_name(std::string_view name);

// The expression `kind` expands `input` to, or the first error the input
// holds. Throws `zuk::Stop` when the invocation must end without output (a
// key literal too large for its type, a table that cannot be solved, an
// internal fault). The result's splices index `input`.
[[nodiscard]] Result<Output> try_expand(MacroKind kind, const TokenStream& input);

// What the macro hands back to the host: the expression, or the
// compile-error form of the first error. Throws `zuk::Stop` like `try_expand`.
[[nodiscard]] Output expand(MacroKind kind, const TokenStream& input);

// Why an invocation stopped, where the user's input is the cause.

// An integer key literal whose digits do not parse as its type (`256u8`, or
// `300` in an array key, whose elements are `u8`).
struct IntegerKeyFailure {
  std::uint32_t literal = 0;  // the literal's token in the input
  std::string_view type;      // `u8`, `i128`, ...
  std::string_view reason;    // `messages::kNumberTooLarge`, ...
};

// Keys that feed the same bytes into the key hash, so that no table can give
// them slots of their own (`"a"` and `b"a"`, `1u8` and `true`): one group per
// shared input, each key's tokens in source order, the groups ordered by
// their first key.
struct SameHashInput {
  std::vector<std::vector<TokenRange>> groups;
};

// An invocation that ended without output. `message` is exactly what the
// macro stops with; `cause` says which input made it stop, when the input
// did (an internal fault has none).
struct Stopped {
  std::string message;
  std::variant<std::monostate, IntegerKeyFailure, SameHashInput> cause;
};

// What `try_expand` gives, with a stop as a value instead of a throw: the
// expression, the first error, or the stop and its cause. For tools that
// explain a failed invocation; the macro itself only passes the message on.
using Expansion = std::variant<Output, Error, Stopped>;
[[nodiscard]] Expansion explain_expand(MacroKind kind, const TokenStream& input);
// The same, the expression written to `sink` as it is made instead of
// returned, for a tool that prints a big table without holding its tokens:
// on success the result's `Output` is empty. Nothing is written unless the
// input has no error and its table is found, so a failure leaves the sink
// untouched (but for an internal fault while writing).
[[nodiscard]] Expansion explain_expand(MacroKind kind, const TokenStream& input, OutputSink& sink);

}  // namespace zuk

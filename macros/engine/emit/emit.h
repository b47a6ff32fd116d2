// Emission: the expressions the four macros expand to, and the compile-error
// form of a user error.
//
// Emission evaluates nothing and makes no choices: its output is determined by
// the entry list and the table generated for it. Every token and group it
// creates carries the call-site span; keys and values are splices of the
// input's own tokens.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "emit/output.h"
#include "generate/hash_state.h"
#include "keys/records.h"

namespace zuk {

// Each form has a twin for tables whose keys ignore ASCII case
// (`KeyMatch::IgnoreAsciiCase`): the same fields, under the type names
// `UncasedMap`, `UncasedOrderedMap`, `UncasedSet` and `UncasedOrderedSet`.

// What emission reads of an entry: the tokens of its key and of its value
// (none for a set's unit value). A few bytes instead of the whole entry, so
// that a big table's entry list can be let go before its expression is
// written.
struct EntryTokens {
  TokenRange key;
  ValueExpr value;
};

// The tokens of each entry, in the same order.
[[nodiscard]] std::vector<EntryTokens> entry_tokens(std::span<const Entry> entries);

// The four table forms.
enum class TableForm : std::uint8_t { Map, Set, OrderedMap, OrderedSet };

// The expression of `form` over `entries` and `state`, written to `sink`:
//   Map         `zuk::Map { key: Ku64, disps: &[(a, b), ...], entries: &[(k, v), ...], }`,
//               the entries in slot order;
//   OrderedMap  `zuk::OrderedMap { key: .., disps: .., idxs: &[p, ...], entries: .., }`,
//               the entries in source order and `idxs` leading from each slot
//               to its entry;
//   Set         `zuk::Set { map: <the Map expression> }`, every value `()`;
//   OrderedSet  `zuk::OrderedSet { map: <the OrderedMap expression> }`.
// `state` must have been generated from exactly `entries`, in this order; a
// slot map that is not a permutation of the entry positions is an internal
// fault and stops the invocation before anything is written.
void write_table(OutputSink& sink, TableForm form, std::span<const EntryTokens> entries,
                 const HashState& state, KeyMatch match);

// `core::compile_error! { "message" }`: the path and `!` carry the error's
// start span, the brace group and the string its end span, so the host
// underlines the stretch of source the message is about.
[[nodiscard]] TokenStream compile_error(const Error& error);

}  // namespace zuk

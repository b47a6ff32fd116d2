// The input grammar of the four macros: `key => value, ...` for the maps and
// `key, ...` for the sets, read into the records of `records.h`.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "keys/keys.h"
#include "keys/records.h"
#include "parse/parser.h"
#include "parse/syntax.h"
#include "tokens/token.h"

namespace zuk {

// What reading a macro's input gives: its records, its first error, or the
// integer key literal at which the invocation stops.
template <class T>
using Read = std::variant<T, Error, IntegerKeyFailure>;

// The whole argument stream of `zuk_map!`/`zuk_ordered_map!`: entries
// separated by commas, one trailing comma allowed, possibly none at all.
// Exactly one error comes back, the first in this order: a syntax error or
// rejected key (left to right; nothing after it is read), then "duplicate
// key", then tokens left unread inside a group. An integer key literal its
// type cannot hold, met while reading (in any edition's reading), stops
// there instead. `match` decides which keys are accepted and which are equal.
[[nodiscard]] Read<Map> parse_map(const TokenStream& input, KeyMatch match = KeyMatch::Exact);

// The same for `zuk_set!`/`zuk_ordered_set!`: bare keys, every entry's value
// the unit expression.
[[nodiscard]] Read<Set> parse_set(const TokenStream& input, KeyMatch match = KeyMatch::Exact);

}  // namespace zuk

#include "zuk/macros/pipeline.h"

#include <array>
#include <span>
#include <utility>

#include "zuk/generator/generator.h"
#include "zuk/macros/emit.h"
#include "zuk/macros/input.h"
#include "zuk/macros/records.h"
#include "zuk/shared/stop.h"

namespace zuk {

namespace {

constexpr std::array<std::string_view, 4> kMacroNames = {"zuk_map", "zuk_set", "zuk_ordered_map",
                                                         "zuk_ordered_set"};

// Generator and emitter see the same list in the same order: the slot map's
// positions index it.
Output emit(MacroKind kind, std::span<const Entry> entries) {
  HashState state = generate_hash(entries);
  switch (kind) {
    case MacroKind::Map:
      return build_map(entries, std::move(state));
    case MacroKind::Set:
      return wrap_set(build_map(entries, std::move(state)));
    case MacroKind::OrderedMap:
      return build_ordered_map(entries, std::move(state));
    case MacroKind::OrderedSet:
      return wrap_ordered_set(build_ordered_map(entries, std::move(state)));
  }
  stop("internal error: unknown macro kind");
}

bool is_map(MacroKind kind) {
  return kind == MacroKind::Map || kind == MacroKind::OrderedMap;
}

}  // namespace

std::string_view macro_name(MacroKind kind) {
  return kMacroNames.at(static_cast<std::size_t>(kind));
}

std::optional<MacroKind> macro_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kMacroNames.size(); ++i) {
    if (kMacroNames[i] == name) {
      return static_cast<MacroKind>(i);
    }
  }
  return std::nullopt;
}

Result<Output> try_expand(MacroKind kind, const TokenStream& input) {
  if (is_map(kind)) {
    Result<Map> map = parse_map(input);
    if (!map) {
      return std::move(map).error();
    }
    return emit(kind, map->entries);
  }
  Result<Set> set = parse_set(input);
  if (!set) {
    return std::move(set).error();
  }
  return emit(kind, set->entries);
}

Output expand(MacroKind kind, const TokenStream& input) {
  Result<Output> expansion = try_expand(kind, input);
  if (!expansion) {
    return compile_error(expansion.error());
  }
  return std::move(expansion).value();
}

}  // namespace zuk

#include "zuk/macros/pipeline.h"

#include <array>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "zuk/generator/generator.h"
#include "zuk/macros/emit.h"
#include "zuk/macros/input.h"
#include "zuk/macros/keys.h"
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

// The entries of the macro's input record, in source order, or its first
// error.
Result<std::vector<Entry>> parse_entries(MacroKind kind, const TokenStream& input) {
  if (is_map(kind)) {
    Result<Map> map = parse_map(input);
    if (!map) {
      return std::move(map).error();
    }
    return std::move(map->entries);
  }
  Result<Set> set = parse_set(input);
  if (!set) {
    return std::move(set).error();
  }
  return std::move(set->entries);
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
  Result<std::vector<Entry>> entries = parse_entries(kind, input);
  if (!entries) {
    return std::move(entries).error();
  }
  return emit(kind, *entries);
}

Expansion explain_expand(MacroKind kind, const TokenStream& input) {
  try {
    Result<std::vector<Entry>> entries = parse_entries(kind, input);
    if (!entries) {
      return std::move(entries).error();
    }
    try {
      return emit(kind, *entries);
    } catch (const Unsolvable& stopped) {
      SameHashInput same;
      for (const auto& positions : stopped.same_input()) {
        auto& keys = same.groups.emplace_back();
        for (const std::uint32_t position : positions)
          keys.push_back((*entries)[position].key.expr);
      }
      return Stopped{stopped.message(), std::move(same)};
    }
  } catch (const IntegerKeyStop& stopped) {
    return Stopped{stopped.message(),
                   IntegerKeyFailure{stopped.literal(), stopped.type(), stopped.reason()}};
  } catch (const Stop& stopped) {
    return Stopped{stopped.message(), std::monostate{}};
  }
}

Output expand(MacroKind kind, const TokenStream& input) {
  Result<Output> expansion = try_expand(kind, input);
  if (!expansion) {
    return compile_error(expansion.error());
  }
  return std::move(expansion).value();
}

}  // namespace zuk

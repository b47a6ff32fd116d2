#include "pipeline.h"

#include <array>
#include <cstddef>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "emit/emit.h"
#include "emit/width_check.h"
#include "generate/generator.h"
#include "generate/hash_state.h"
#include "keys/input.h"
#include "keys/keys.h"
#include "keys/records.h"

namespace zuk {

namespace {

// What a macro builds, and how its keys match.
struct Macro {
  std::string_view name;
  TableForm form;
  KeyMatch match;
};

// Indexed by `MacroKind`.
constexpr std::array<Macro, 8> kMacros = {{
    {"zuk_map", TableForm::Map, KeyMatch::Exact},
    {"zuk_set", TableForm::Set, KeyMatch::Exact},
    {"zuk_ordered_map", TableForm::OrderedMap, KeyMatch::Exact},
    {"zuk_ordered_set", TableForm::OrderedSet, KeyMatch::Exact},
    {"zuk_uncased_map", TableForm::Map, KeyMatch::IgnoreAsciiCase},
    {"zuk_uncased_set", TableForm::Set, KeyMatch::IgnoreAsciiCase},
    {"zuk_uncased_ordered_map", TableForm::OrderedMap, KeyMatch::IgnoreAsciiCase},
    {"zuk_uncased_ordered_set", TableForm::OrderedSet, KeyMatch::IgnoreAsciiCase},
}};

// One row for every macro.
static_assert(kMacros.size() == static_cast<std::size_t>(MacroKind::UncasedOrderedSet) + 1);

const Macro& macro_of(MacroKind kind) {
  return kMacros.at(static_cast<std::size_t>(kind));
}

// What a macro's input reads as: the entries in source order and, for a map,
// the runs of its values' trees that go out as parentheses (`Map::regroups`).
struct Record {
  std::vector<Entry> entries;
  std::vector<TokenRange> regroups;
};

// The keys of `entries` at the positions of `same_input`, as `Stopped`
// names them.
SameHashInput same_hash_input(const std::vector<Entry>& entries, const Unsolvable& unsolvable) {
  SameHashInput same;
  for (const auto& positions : unsolvable.same_input) {
    auto& keys = same.groups.emplace_back();
    for (const std::uint32_t position : positions) keys.push_back(entries[position].key.expr);
  }
  return same;
}

// Generator and emitter see the same list in the same order: the slot map's
// positions index it. Once the table is found, emission needs only the
// entries' tokens, so the entry list is let go before the expression takes
// memory of its own; a search that fails keeps it, to say which keys made it
// fail. The values' regroups are written as parentheses on the way to `sink`.
Expansion emit(const Macro& macro, Record& record, const TokenStream& input, OutputSink& sink) {
  Generated generated = generate_hash(std::span<const Entry>(record.entries));
  if (const auto* unsolvable = std::get_if<Unsolvable>(&generated)) {
    return Stopped{std::string(kFailedToSolve), same_hash_input(record.entries, *unsolvable)};
  }
  const HashState state = std::get<HashState>(std::move(generated));
  const std::vector<EntryTokens> tokens = entry_tokens(record.entries);
  const std::vector<WidthCheck> checks = width_checks(record.entries);
  std::vector<Entry>().swap(record.entries);
  open_width_checks(sink, input, checks);
  if (record.regroups.empty()) {
    write_table(sink, macro.form, tokens, state, macro.match);
  } else {
    Regrouper regrouper(sink, input, record.regroups);
    write_table(regrouper, macro.form, tokens, state, macro.match);
  }
  if (!checks.empty()) sink.close();
  return Expanded{};
}

// The macro's input record, its first error, or where reading it stopped.
Read<Record> parse_record(const Macro& macro, const TokenStream& input) {
  if (macro.form == TableForm::Map || macro.form == TableForm::OrderedMap) {
    Read<Map> map = parse_map(input, macro.match);
    if (auto* read = std::get_if<Map>(&map)) {
      return Record{std::move(read->entries), std::move(read->regroups)};
    }
    if (auto* error = std::get_if<Error>(&map)) return std::move(*error);
    return std::get<IntegerKeyFailure>(map);
  }
  Read<Set> set = parse_set(input, macro.match);
  if (auto* read = std::get_if<Set>(&set)) return Record{std::move(read->entries), {}};
  if (auto* error = std::get_if<Error>(&set)) return std::move(*error);
  return std::get<IntegerKeyFailure>(set);
}

}  // namespace

std::string_view macro_name(MacroKind kind) {
  return macro_of(kind).name;
}

std::optional<MacroKind> macro_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kMacros.size(); ++i) {
    if (kMacros[i].name == name) {
      return static_cast<MacroKind>(i);
    }
  }
  return std::nullopt;
}

Expansion run(MacroKind kind, const TokenStream& input, OutputSink& sink) {
  const Macro& macro = macro_of(kind);
  Read<Record> record = parse_record(macro, input);
  if (auto* read = std::get_if<Record>(&record)) return emit(macro, *read, input, sink);
  if (auto* error = std::get_if<Error>(&record)) return std::move(*error);
  const auto& failure = std::get<IntegerKeyFailure>(record);
  return Stopped{unwrap_failure(failure.reason), failure};
}

}  // namespace zuk

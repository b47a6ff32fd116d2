#include "zuk/macros/pipeline.h"

#include <array>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "zuk/generator/generator.h"
#include "zuk/generator/hash_state.h"
#include "zuk/macros/emit.h"
#include "zuk/macros/input.h"
#include "zuk/macros/keys.h"
#include "zuk/macros/records.h"
#include "zuk/macros/width_check.h"
#include "zuk/shared/stop.h"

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

const Macro& macro_of(MacroKind kind) {
  return kMacros.at(static_cast<std::size_t>(kind));
}

// What a macro's input reads as: the entries in source order and, for a map,
// the runs of its values' trees that go out as parentheses (`Map::regroups`).
struct Record {
  std::vector<Entry> entries;
  std::vector<TokenRange> regroups;
};

// Generator and emitter see the same list in the same order: the slot map's
// positions index it. Once the table is found, emission needs only the
// entries' tokens, so the entry list is let go before the expression takes
// memory of its own; a search that stops keeps it, for the caller to say
// which keys made it stop. The values' regroups are written as parentheses
// on the way to `sink`.
void emit(const Macro& macro, Record& record, const TokenStream& input, OutputSink& sink) {
  const HashState state = generate_hash(std::span<const Entry>(record.entries));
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
}

Output emit(const Macro& macro, Record& record, const TokenStream& input) {
  Output out;
  OutputWriter writer(out);
  emit(macro, record, input, writer);
  return out;
}

// The macro's input record, or its first error.
Result<Record> parse_record(const Macro& macro, const TokenStream& input) {
  if (macro.form == TableForm::Map || macro.form == TableForm::OrderedMap) {
    Result<Map> map = parse_map(input, macro.match);
    if (!map) {
      return std::move(map).error();
    }
    return Record{std::move(map->entries), std::move(map->regroups)};
  }
  Result<Set> set = parse_set(input, macro.match);
  if (!set) {
    return std::move(set).error();
  }
  return Record{std::move(set->entries), {}};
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

Result<Output> try_expand(MacroKind kind, const TokenStream& input) {
  const Macro& macro = macro_of(kind);
  Result<Record> record = parse_record(macro, input);
  if (!record) {
    return std::move(record).error();
  }
  return emit(macro, *record, input);
}

Expansion explain_expand(MacroKind kind, const TokenStream& input, OutputSink& sink) {
  const Macro& macro = macro_of(kind);
  try {
    Result<Record> record = parse_record(macro, input);
    if (!record) {
      return std::move(record).error();
    }
    try {
      emit(macro, *record, input, sink);
      return Output{};
    } catch (const Unsolvable& stopped) {
      SameHashInput same;
      for (const auto& positions : stopped.same_input()) {
        auto& keys = same.groups.emplace_back();
        for (const std::uint32_t position : positions)
          keys.push_back(record->entries[position].key.expr);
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

Expansion explain_expand(MacroKind kind, const TokenStream& input) {
  Output out;
  OutputWriter writer(out);
  Expansion expansion = explain_expand(kind, input, writer);
  if (std::holds_alternative<Output>(expansion)) {
    return out;
  }
  return expansion;
}

Output expand(MacroKind kind, const TokenStream& input) {
  Result<Output> expansion = try_expand(kind, input);
  if (!expansion) {
    return compile_error(expansion.error());
  }
  return std::move(expansion).value();
}

}  // namespace zuk

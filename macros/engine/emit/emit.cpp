#include "emit/emit.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zuk/shared/stop.h"

namespace zuk {

namespace {

// Tokens per list item are few and fixed (with the separating comma);
// reserving up front keeps a map of a million entries to a few allocations.
constexpr std::size_t kTokensPerEntry = 7;
constexpr std::size_t kTokensPerPair = 6;
constexpr std::size_t kTokensPerIndex = 2;
constexpr std::size_t kFixedTokens = 32;

// The slot map is written out as entry positions (and, for the ordered form,
// read back by the runtime as indices), so anything but a permutation of
// 0..N-1 would be a table the runtime cannot use. The generator never
// produces one; catching it here keeps a fault from becoming a wrong table.
void check_slot_map(std::span<const EntryTokens> entries, const HashState& state) {
  if (state.map.size() != entries.size()) {
    stop("internal error: the slot map has " + std::to_string(state.map.size()) + " slots for " +
         std::to_string(entries.size()) + " entries");
  }
  std::vector<bool> seen(entries.size());
  for (const std::size_t position : state.map) {
    if (position >= entries.size()) {
      stop("internal error: slot map position " + std::to_string(position) +
           " is out of range for " + std::to_string(entries.size()) + " entries");
    }
    if (seen[position]) {
      stop("internal error: slot map position " + std::to_string(position) +
           " stands in two slots");
    }
    seen[position] = true;
  }
}

// `zuk::<name>`
void push_type_path(OutputSink& out, std::string_view name) {
  out.ident("zuk", kCallSite, false);
  out.path_separator(kCallSite);
  out.ident(name, kCallSite, false);
}

// `<name>: &`
void push_field_ref(OutputSink& out, std::string_view name) {
  out.ident(name, kCallSite, false);
  out.punct(':', Spacing::Alone, kCallSite);
  out.punct('&', Spacing::Alone, kCallSite);
}

void push_comma(OutputSink& out) {
  out.punct(',', Spacing::Alone, kCallSite);
}

// `key: Ku64, disps: &[(a0u32, b0u32), ...],`
void push_key_and_disps(OutputSink& out, const HashState& state) {
  out.ident("key", kCallSite, false);
  out.punct(':', Spacing::Alone, kCallSite);
  out.integer(LiteralForm::U64, state.key, kCallSite);
  push_comma(out);

  push_field_ref(out, "disps");
  out.open(Delimiter::Bracket, kCallSite);
  for (std::size_t i = 0; i < state.disps.size(); ++i) {
    if (i != 0) {
      push_comma(out);
    }
    out.open(Delimiter::Parenthesis, kCallSite);
    out.integer(LiteralForm::U32, state.disps[i].first, kCallSite);
    push_comma(out);
    out.integer(LiteralForm::U32, state.disps[i].second, kCallSite);
    out.close();
  }
  out.close();
  push_comma(out);
}

// How many items ahead the entry loop asks for the tuple it will need.
constexpr std::size_t kPrefetchDistance = 48;

// `(k, v)`, the key and value as the input's own tokens.
void push_entry_tuple(OutputSink& out, const EntryTokens& tuple) {
  out.open(Delimiter::Parenthesis, kCallSite);
  out.splice(tuple.key);
  push_comma(out);
  if (tuple.value.is_unit()) {
    // A set's unit value has no input tokens: `()` made at the call site.
    out.open(Delimiter::Parenthesis, kCallSite);
    out.close();
  } else {
    out.splice(*tuple.value.tokens());
  }
  out.close();
}

// `entries: &[(k, v), ...],`, item i being the entry at `position_of(i)`.
// Slot order visits the entries at random: reading these few bytes per
// entry instead of whole entries keeps a big table's emission in cache.
template <class PositionOf>
void push_entries(OutputSink& out, std::span<const EntryTokens> tuples, PositionOf position_of) {
  push_field_ref(out, "entries");
  out.open(Delimiter::Bracket, kCallSite);
  for (std::size_t i = 0; i < tuples.size(); ++i) {
    if (i != 0) {
      push_comma(out);
    }
    if (i + kPrefetchDistance < tuples.size()) {
      __builtin_prefetch(&tuples[position_of(i + kPrefetchDistance)]);
    }
    push_entry_tuple(out, tuples[position_of(i)]);
  }
  out.close();
  push_comma(out);
}

// The runtime type a form is built as: `exact` or its uncased twin.
std::string_view type_name(KeyMatch match, std::string_view exact, std::string_view uncased) {
  return match == KeyMatch::Exact ? exact : uncased;
}

// `zuk::Map { key: .., disps: .., entries: .., }`
void write_map(OutputSink& out, std::span<const EntryTokens> entries, const HashState& state,
               KeyMatch match) {
  out.expect(kFixedTokens + kTokensPerEntry * entries.size() + kTokensPerPair * state.disps.size());
  push_type_path(out, type_name(match, "Map", "UncasedMap"));
  out.open(Delimiter::Brace, kCallSite);
  push_key_and_disps(out, state);
  push_entries(out, entries, [&](std::size_t slot) { return state.map[slot]; });
  out.close();
}

// `zuk::OrderedMap { key: .., disps: .., idxs: &[p, ...], entries: .., }`
void write_ordered_map(OutputSink& out, std::span<const EntryTokens> entries,
                       const HashState& state, KeyMatch match) {
  out.expect(kFixedTokens + (kTokensPerEntry + kTokensPerIndex) * entries.size() +
             kTokensPerPair * state.disps.size());
  push_type_path(out, type_name(match, "OrderedMap", "UncasedOrderedMap"));
  out.open(Delimiter::Brace, kCallSite);
  push_key_and_disps(out, state);

  push_field_ref(out, "idxs");
  out.open(Delimiter::Bracket, kCallSite);
  for (std::size_t slot = 0; slot < state.map.size(); ++slot) {
    if (slot != 0) {
      push_comma(out);
    }
    out.integer(LiteralForm::Usize, state.map[slot], kCallSite);
  }
  out.close();
  push_comma(out);

  push_entries(out, entries, [](std::size_t position) { return position; });
  out.close();
}

// `zuk::<name> { map:`, which `close` ends.
void open_wrapper(OutputSink& out, std::string_view type_name) {
  push_type_path(out, type_name);
  out.open(Delimiter::Brace, kCallSite);
  out.ident("map", kCallSite, false);
  out.punct(':', Spacing::Alone, kCallSite);
}

std::string_view set_name(TableForm form, KeyMatch match) {
  return form == TableForm::Set ? type_name(match, "Set", "UncasedSet")
                                : type_name(match, "OrderedSet", "UncasedOrderedSet");
}

}  // namespace

std::vector<EntryTokens> entry_tokens(std::span<const Entry> entries) {
  std::vector<EntryTokens> tokens;
  tokens.reserve(entries.size());
  for (const Entry& entry : entries) {
    tokens.push_back(EntryTokens{entry.key.expr, entry.value});
  }
  return tokens;
}

void write_table(OutputSink& sink, TableForm form, std::span<const EntryTokens> entries,
                 const HashState& state, KeyMatch match) {
  check_slot_map(entries, state);
  switch (form) {
    case TableForm::Map:
      write_map(sink, entries, state, match);
      return;
    case TableForm::OrderedMap:
      write_ordered_map(sink, entries, state, match);
      return;
    case TableForm::Set:
      open_wrapper(sink, set_name(form, match));
      write_map(sink, entries, state, match);
      sink.close();
      return;
    case TableForm::OrderedSet:
      open_wrapper(sink, set_name(form, match));
      write_ordered_map(sink, entries, state, match);
      sink.close();
      return;
  }
  stop("internal error: unknown table form");
}

TokenStream compile_error(const Error& error) {
  TokenStream out;
  // `core::`, not `::core::`: in an edition-2015 crate, whose spans the
  // path takes, `::core` names an item of the crate's root, which there is
  // not; `core` is in every edition's extern prelude.
  out.tokens.reserve(8);
  out.push_ident("core", error.start);
  out.push_path_separator(error.start);
  out.push_ident("compile_error", error.start);
  out.push_punct('!', Spacing::Alone, error.start);
  const std::uint32_t body = out.open_group(Delimiter::Brace, error.end);
  out.push_literal(error.message, error.end, LiteralForm::String);
  out.close_group(body);
  return out;
}

}  // namespace zuk

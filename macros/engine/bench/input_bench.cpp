// Cost of reading a big macro input into its record: parsing every entry,
// evaluating every key, the duplicate check and the leftover check. The
// input is lexed once, outside the timed loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <variant>

#include "../tests/support/colliding_keys.h"
#include "keys/duplicates.h"
#include "keys/input.h"
#include "lex/lexer.h"

namespace {

// `"keyN" => N,` for text keys, `Nu64 => N,` for integer keys.
std::string map_source(std::int64_t count, bool text_keys) {
  std::string source;
  source.reserve(static_cast<std::size_t>(count) * 20);
  for (std::int64_t i = 0; i < count; ++i) {
    source += text_keys ? "\"key" + std::to_string(i) + "\"" : std::to_string(i) + "u64";
    source += " => ";
    source += std::to_string(i);
    source += ",\n";
  }
  return source;
}

void BM_ParseMap(benchmark::State& state) {
  const zuk::Lexed lexed = zuk::lex(map_source(state.range(0), state.range(1) != 0));
  if (lexed.error) state.SkipWithError("lex error");
  for (auto _ : state) {
    zuk::Read<zuk::Map> map = zuk::parse_map(lexed.stream);
    auto* read = std::get_if<zuk::Map>(&map);
    if (read == nullptr) {
      state.SkipWithError("the input does not read");
      break;
    }
    benchmark::DoNotOptimize(read->entries.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseMap)
    ->ArgsProduct({{1000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"entries", "text"})
    ->Unit(benchmark::kMillisecond);

// The duplicate check alone, over the entries of an already parsed map.
void BM_CheckDuplicates(benchmark::State& state) {
  const zuk::Lexed lexed = zuk::lex(map_source(state.range(0), true));
  zuk::Read<zuk::Map> map = zuk::parse_map(lexed.stream);
  const auto* read = std::get_if<zuk::Map>(&map);
  if (read == nullptr) {
    state.SkipWithError("parse error");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(zuk::check_duplicates(lexed.stream, read->entries).ok());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckDuplicates)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The duplicate check over `u64` keys: ordinary ones (`Nu64`), and as many
// chosen so that the table's hash sends every one to the same slot. The two
// should cost about the same per key: a table that probed on would be
// quadratic in the colliding case.
void BM_CheckDuplicatesU64(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::string source;
  if (state.range(1) != 0) {
    source = zuk::testing::colliding_u64_keys(count, ", ");
  } else {
    for (std::size_t i = 0; i < count; ++i) source += std::to_string(i) + "u64, ";
  }
  const zuk::Lexed lexed = zuk::lex(source);
  zuk::Read<zuk::Set> set = zuk::parse_set(lexed.stream);
  const auto* read = std::get_if<zuk::Set>(&set);
  if (read == nullptr) {
    state.SkipWithError("parse error");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(zuk::check_duplicates(lexed.stream, read->entries).ok());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckDuplicatesU64)
    ->ArgsProduct({{1000, 200000, 1000000}, {0, 1}})
    ->ArgNames({"keys", "colliding"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

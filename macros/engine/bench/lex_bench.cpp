// Lexing cost of a big macro input: N entries `"keyN" => N,` (five tokens
// each), the shape of a generated table's source.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "key_entries.h"
#include "lex/lexer.h"
#include "tokens/literal.h"

namespace {

void BM_LexMapEntries(benchmark::State& state) {
  const std::string source = zuk::bench::key_entries(state.range(0));
  std::size_t tokens = 0;
  for (auto _ : state) {
    const zuk::Lexed lexed = zuk::lex(source);
    if (lexed.error) state.SkipWithError("lex error");
    tokens = lexed.stream.size();
    benchmark::DoNotOptimize(lexed.stream.tokens.data());
  }
  state.counters["tokens"] = static_cast<double>(tokens);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source.size()));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tokens));
}
BENCHMARK(BM_LexMapEntries)->Arg(1000)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Decoding every literal of the same input, as key evaluation does.
void BM_DecodeMapLiterals(benchmark::State& state) {
  const zuk::Lexed lexed = zuk::lex(zuk::bench::key_entries(state.range(0)));
  for (auto _ : state) {
    std::size_t decoded = 0;
    for (const zuk::Token& token : lexed.stream.tokens) {
      if (token.kind() != zuk::TokenKind::Literal) continue;
      decoded += zuk::decode_literal(lexed.stream.text_of(token)).value.size();
    }
    benchmark::DoNotOptimize(decoded);
  }
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(BM_DecodeMapLiterals)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Base conversion of the longest integers a key can hold.
void BM_DecodeHexU128(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(zuk::decode_literal("0xFFFF_FFFF_FFFF_FFFF_FFFF_FFFF_FFFF_FFFFu128"));
  }
}
BENCHMARK(BM_DecodeHexU128);

}  // namespace

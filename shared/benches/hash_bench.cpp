// Throughput of the key hash in the shapes the table search sees: short texts
// (most keys), longer texts, and the integer kinds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zuk/shared/hash.h"

namespace {

void BM_HashText(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), 'k');
  std::uint64_t key = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zuk::hash(text, key++));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HashText)->Arg(0)->Arg(3)->Arg(8)->Arg(15)->Arg(32)->Arg(256)->Arg(4096);

// The same bytes through the streaming hasher in two pieces: the cost of an
// unfinished word carried between writes.
void BM_StreamTextInTwoPieces(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), 'k');
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t half = text.size() / 2 + 1;
  std::uint64_t key = 0;
  for (auto _ : state) {
    zuk::SipHasher13 hasher(key++);
    hasher.write(data, half);
    hasher.write(data + half, text.size() - half);
    benchmark::DoNotOptimize(hasher.finish());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_StreamTextInTwoPieces)->Arg(15)->Arg(256);

template <class T>
void BM_HashInteger(benchmark::State& state) {
  T value = 0;
  std::uint64_t key = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zuk::hash(value, key++));
    value = static_cast<T>(value + 1);
  }
}
BENCHMARK_TEMPLATE(BM_HashInteger, std::uint8_t);
BENCHMARK_TEMPLATE(BM_HashInteger, std::uint32_t);
BENCHMARK_TEMPLATE(BM_HashInteger, std::uint64_t);
BENCHMARK_TEMPLATE(BM_HashInteger, zuk::Uint128);

// One candidate of the table search: every key of a 1000-entry table hashed
// under one hash key.
void BM_HashTableOfTexts(benchmark::State& state) {
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i) keys.push_back("key_" + std::to_string(i * 7919));
  std::uint64_t key = 0;
  for (auto _ : state) {
    std::uint32_t mix = 0;
    for (const auto& k : keys) mix ^= zuk::hash(k, key).g;
    benchmark::DoNotOptimize(mix);
    ++key;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_HashTableOfTexts);

}  // namespace

// The table search end to end, as the macros run it: every candidate hashes
// all keys, then searches. Reports the time per key and the number of
// candidates tried.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "generate/generator.h"
#include "generate/internal/seed_stream.h"

namespace {

// Keys are distinct by construction: n = 10 gives `key0` to `key9`.
std::vector<std::string> numbered_keys(std::size_t n) {
  std::vector<std::string> keys;
  keys.reserve(n);
  for (std::size_t i = 0; i < n; ++i) keys.push_back("key" + std::to_string(i));
  return keys;
}

// The fixed seed gives the same keys on every run of one build, so timings stay comparable.
// Lengths run from 4 to 32 bytes, both ends included.
std::vector<std::vector<std::uint8_t>> random_byte_keys(std::size_t n) {
  std::mt19937_64 random(20240601);
  std::uniform_int_distribution<std::size_t> length(4, 32);
  std::vector<std::vector<std::uint8_t>> keys(n);
  for (auto& key : keys) {
    key.resize(length(random));
    for (auto& byte : key) byte = static_cast<std::uint8_t>(random());
  }
  return keys;
}

// Replays a fresh candidate stream until it yields `key`, counting from 1 for the first candidate.
// `key` must come from that stream, since the loop has no other exit.
std::size_t candidate_number(std::uint64_t key) {
  zuk::CandidateStream stream;
  std::size_t number = 1;
  while (stream.next() != key) ++number;
  return number;
}

template <class Entry>
void run(benchmark::State& state, const std::vector<Entry>& keys) {
  std::uint64_t key = 0;
  for (auto _ : state) {
    // `std::get` throws if generation returned an error instead of a table, which ends the
    // benchmark.
    const zuk::HashState table =
        std::get<zuk::HashState>(zuk::generate_hash(std::span<const Entry>(keys)));
    // Kept past the loop so that the replay below stays out of the timing.
    key = table.key;
    benchmark::DoNotOptimize(table.map.data());
  }
  // Inverting the rate turns keys per second into seconds per key: 1000 keys in 2 ms per iteration
  // report 2 µs.
  state.counters["time_per_key"] = benchmark::Counter(
      static_cast<double>(keys.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["candidates"] = static_cast<double>(candidate_number(key));
}

void BM_GenerateNumberedKeys(benchmark::State& state) {
  run(state, numbered_keys(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_GenerateNumberedKeys)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_GenerateRandomBytes(benchmark::State& state) {
  run(state, random_byte_keys(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_GenerateRandomBytes)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

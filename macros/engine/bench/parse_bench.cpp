// Parsing cost of big macro inputs with the expression parser: the list
// `"keyN" => N,` read as the macros' input grammar reads it (the tree
// cleared after every expression, so memory follows the tokens), and values
// that exercise more of the grammar.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "key_entries.h"
#include "lex/lexer.h"
#include "parse/parser.h"

namespace {

// Values with closures, blocks, generics, matches and method chains.
std::string rich_entries(std::int64_t count) {
  std::string source;
  for (std::int64_t i = 0; i < count; ++i) {
    source += std::to_string(i);
    source +=
        "u32 => |x: &Vec<Option<u8>>| -> usize { let n = x.iter().filter_map(|v| v.map(u32::from))"
        ".sum::<u32>(); match n { 0 => 1, k if k > 3 => { k as usize * 2 } _ => 0 } },\n";
  }
  return source;
}

bool is_punct(const zuk::Token* token, char ch) {
  return token != nullptr && token->kind() == zuk::TokenKind::Punct && token->punct() == ch;
}

// Reads `key => value, ...` to the end; returns the number of expressions.
std::int64_t parse_list(const zuk::TokenStream& stream, zuk::SyntaxTree& tree) {
  zuk::Parser parser(stream);
  std::int64_t expressions = 0;
  while (!parser.at_end()) {
    if (!parser.parse_expr(tree).ok()) return -1;
    tree.clear();
    ++expressions;
    if (is_punct(parser.peek(), '=') && is_punct(parser.peek(1), '>')) {
      parser.bump();
      parser.bump();
    } else if (is_punct(parser.peek(), ',')) {
      parser.bump();
    } else if (!parser.at_end()) {
      return -1;
    }
  }
  return expressions;
}

void run_parse(benchmark::State& state, const std::string& source) {
  const zuk::Lexed lexed = zuk::lex(source);
  if (lexed.error) state.SkipWithError("lex error");
  zuk::SyntaxTree tree;
  std::int64_t expressions = 0;
  for (auto _ : state) {
    expressions = parse_list(lexed.stream, tree);
    if (expressions < 0) state.SkipWithError("parse error");
    benchmark::DoNotOptimize(tree.nodes.data());
  }
  state.counters["tokens"] = static_cast<double>(lexed.stream.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lexed.stream.size()));
}

void BM_ParseKeyEntries(benchmark::State& state) {
  run_parse(state, zuk::bench::key_entries(state.range(0)));
}
BENCHMARK(BM_ParseKeyEntries)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ParseRichEntries(benchmark::State& state) {
  run_parse(state, rich_entries(state.range(0)));
}
BENCHMARK(BM_ParseRichEntries)->Arg(10000)->Unit(benchmark::kMillisecond);

// Text to parsed list: what a 1 000 000-entry invocation costs before key
// evaluation.
void BM_LexAndParseKeyEntries(benchmark::State& state) {
  const std::string source = zuk::bench::key_entries(state.range(0));
  zuk::SyntaxTree tree;
  for (auto _ : state) {
    const zuk::Lexed lexed = zuk::lex(source);
    if (lexed.error || parse_list(lexed.stream, tree) < 0) state.SkipWithError("error");
    benchmark::DoNotOptimize(tree.nodes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source.size()));
}
BENCHMARK(BM_LexAndParseKeyEntries)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

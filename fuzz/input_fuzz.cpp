// The input records of the four macros over arbitrary text: lexing, then the
// map and the set grammar, then the table search on small results. Every
// outcome is an error value, a record, or a `zuk::Stop` (a key too large for
// its type, keys no table can separate); anything else is a bug.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zuk/generator/generator.h"
#include "zuk/macros/input.h"
#include "zuk/macros/lexer.h"
#include "zuk/shared/stop.h"

namespace {

// The search is exercised on small records only, so one input stays fast.
constexpr std::size_t kMaxSearchedEntries = 64;

template <class Record>
void check_record(const zuk::Lexed& lexed, const zuk::Result<Record>& record) {
  const zuk::TokenStream& stream = lexed.stream;
  if (!record) {
    // Every error names spans of the input (or the call site) and says why.
    const zuk::Error& error = record.error();
    const std::size_t spans = lexed.source_map.size();
    if (error.message.empty() || error.start >= spans || error.end >= spans) __builtin_trap();
    return;
  }
  const auto& entries = record->entries;
  for (const zuk::Entry& entry : entries) {
    if (entry.key.expr.first > entry.key.expr.last || entry.key.expr.last >= stream.size()) {
      __builtin_trap();
    }
  }
  if (entries.size() > kMaxSearchedEntries) return;
  try {
    const zuk::HashState state = zuk::generate_hash(std::span<const zuk::Entry>(entries));
    if (state.map.size() != entries.size()) __builtin_trap();
  } catch (const zuk::Stop&) {
    // Keys with equal hash input ("a" and b"a") cannot be separated.
  }
}

template <class Parse>
void run(const zuk::Lexed& lexed, Parse parse) {
  try {
    check_record(lexed, parse(lexed.stream));
  } catch (const zuk::Stop&) {
    // A key literal too large for its type ends the invocation.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const zuk::Lexed lexed = zuk::lex(source, zuk::LexOptions{.invisible_group_markers = true});
  if (lexed.error) return 0;
  run(lexed, [](const zuk::TokenStream& s) { return zuk::parse_map(s); });
  run(lexed, [](const zuk::TokenStream& s) { return zuk::parse_set(s); });
  run(lexed,
      [](const zuk::TokenStream& s) { return zuk::parse_set(s, zuk::KeyMatch::IgnoreAsciiCase); });
  return 0;
}

// The input records of the four macros over arbitrary text: lexing, then the
// map and the set grammar, then the table search on small results. Every
// outcome is a value: an error, a record, a key too large for its type, a
// table, or keys no table can separate; anything else (a `zuk::Stop`, an
// internal fault, among them) is a bug.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "generate/generator.h"
#include "keys/input.h"
#include "lex/lexer.h"

namespace {

// The search is exercised on small records only, so one input stays fast.
constexpr std::size_t kMaxSearchedEntries = 64;

template <class Record>
void check_record(const zuk::Lexed& lexed, const zuk::Read<Record>& read) {
  const zuk::TokenStream& stream = lexed.stream;
  if (const auto* stopped = std::get_if<zuk::IntegerKeyFailure>(&read)) {
    // The stop names one of the input's literals.
    if (stopped->literal >= stream.size() || stopped->reason.empty()) __builtin_trap();
    return;
  }
  if (const auto* error = std::get_if<zuk::Error>(&read)) {
    // Every error names spans of the input (or the call site) and says why.
    const std::size_t spans = lexed.source_map.size();
    if (error->message.empty() || error->start >= spans || error->end >= spans) __builtin_trap();
    return;
  }
  const auto& entries = std::get<Record>(read).entries;
  for (const zuk::Entry& entry : entries) {
    if (entry.key.expr.first > entry.key.expr.last || entry.key.expr.last >= stream.size()) {
      __builtin_trap();
    }
  }
  if (entries.size() > kMaxSearchedEntries) return;
  const zuk::Generated generated = zuk::generate_hash(std::span<const zuk::Entry>(entries));
  if (const auto* state = std::get_if<zuk::HashState>(&generated)) {
    if (state->map.size() != entries.size()) __builtin_trap();
  } else if (std::get<zuk::Unsolvable>(generated).same_input.empty()) {
    // Keys with equal hash input ("a" and b"a") cannot be separated, and
    // the search names them.
    __builtin_trap();
  }
}

template <class Parse>
void run(const zuk::Lexed& lexed, Parse parse) {
  check_record(lexed, parse(lexed.stream));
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

// Helpers shared by the key tests: lexing a test input, the source text an
// error or a token range covers, and readable printing of key values.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "keys/input.h"
#include "keys/parsed_key.h"
#include "lex/lexer.h"
#include "parse/syntax.h"

namespace zuk {

// gtest prints key values with this instead of their raw bytes.
inline void PrintTo(const ParsedKey& key, std::ostream* out) {
  static constexpr std::array<std::string_view, 16> kNames = {
      "String", "Bytes", "Char", "I8",  "I16", "I32",  "I64",   "I128",
      "Isize",  "U8",    "U16",  "U32", "U64", "U128", "Usize", "Bool"};
  *out << kNames[static_cast<std::size_t>(key.kind())] << '(';
  const std::string_view bytes = key.bytes();
  if (key.kind() == KeyKind::String) {
    *out << '"' << bytes << '"';
  } else if (key.kind() == KeyKind::Bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      *out << (i ? " " : "") << int{static_cast<std::uint8_t>(bytes[i])};
    }
  } else {
    // The value's bits in hex: enough to tell values apart in a failure
    // message.
    const Uint128 bits = key.bits();
    *out << "0x" << std::hex << static_cast<std::uint64_t>(bits >> 64U) << '_'
         << static_cast<std::uint64_t>(bits) << std::dec;
  }
  *out << ')';
}

}  // namespace zuk

namespace zuk::test {

// `source` lexed the way a test writes macro input: `⟪ ⟫` mark the invisible
// group a declarative macro makes of a substituted fragment.
inline Lexed lex_input(std::string_view source) {
  Lexed lexed = lex(source, LexOptions{.invisible_group_markers = true});
  EXPECT_FALSE(lexed.error.has_value()) << "test input does not lex: " << source;
  return lexed;
}

// What a reading of the input grammar gives, for a test that expects it not
// to stop: the records or the error. A stop fails the test.
template <class T>
Result<T> without_stop(Read<T> read) {
  if (auto* value = std::get_if<T>(&read)) return std::move(*value);
  if (auto* error = std::get_if<Error>(&read)) return std::move(*error);
  ADD_FAILURE() << "the reading stopped at token " << std::get<IntegerKeyFailure>(read).literal;
  return Error{"<stopped>"};
}

// The source text from the start of `start` to the end of `end`, or
// "<call site>" for an error at the call-site span.
inline std::string covered(const Lexed& lexed, SpanId start, SpanId end) {
  if (start == kCallSite && end == kCallSite) return "<call site>";
  const std::uint32_t begin = lexed.source_map.range(start).begin;
  const std::uint32_t stop = lexed.source_map.range(end).end;
  if (stop < begin) return "<reversed span range>";
  return std::string(lexed.source_map.source().substr(begin, stop - begin));
}

inline std::string covered(const Lexed& lexed, const Error& error) {
  return covered(lexed, error.start, error.end);
}

// The source text of the tokens `range` (groups by their whole span).
inline std::string covered(const Lexed& lexed, TokenRange range) {
  return covered(lexed, tree_span(lexed.stream, range.first), tree_span(lexed.stream, range.last));
}

}  // namespace zuk::test

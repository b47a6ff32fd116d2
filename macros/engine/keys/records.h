// The input records of the four macros: what a parsed invocation holds.
#pragma once

#include <cstdint>
#include <vector>

#include "keys/parsed_key.h"
#include "parse/syntax.h"

namespace zuk {

// How a table's keys match a query: byte for byte, or with ASCII letters
// matching whatever their case (text and byte-string keys only). Under
// `IgnoreAsciiCase` every key's `parsed` value is folded to lower case, so
// duplicates and the table search see the folded bytes; its tokens stay as
// written.
enum class KeyMatch : std::uint8_t { Exact, IgnoreAsciiCase };

// One key as written: its value and its tokens.
struct Key {
  ParsedKey parsed;
  TokenRange expr;
};

// The unit expression `()` that a set supplies as every entry's value. It has
// no input tokens; it is emitted as an empty parenthesis group with the span
// the host gives tokens made from text (the call site).
struct UnitExpr {
  friend bool operator==(const UnitExpr&, const UnitExpr&) = default;
};

// A value expression: input tokens as written, or the set's unit value,
// which has none. 8 bytes, so that a big table's entries stay small: the
// unit value is a range at a token index no stream has (a stream's size is
// a 32-bit number).
class ValueExpr {
 public:
  ValueExpr() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): a value is its tokens
  constexpr ValueExpr(TokenRange tokens) : tokens_(tokens) {}
  // NOLINTNEXTLINE(google-explicit-constructor): or the unit value
  constexpr ValueExpr(UnitExpr /*unit*/) : tokens_{kUnit, kUnit} {}

  [[nodiscard]] bool is_unit() const { return tokens_.first == kUnit; }
  // The value's tokens; none for the unit value.
  [[nodiscard]] const TokenRange* tokens() const { return is_unit() ? nullptr : &tokens_; }

  friend bool operator==(const ValueExpr&, const ValueExpr&) = default;

 private:
  static constexpr std::uint32_t kUnit = 0xFFFFFFFF;
  TokenRange tokens_;
};

struct Entry {
  Key key;
  ValueExpr value;
};
// A big table's input holds a million of these while its table is searched.
static_assert(sizeof(Entry) <= 56);

struct Map {
  std::vector<Entry> entries;
  // The runs of trees at a value's top level that rustc would read otherwise
  // once zuk places them into its own output, where an invisible group
  // loses its delimiters: a group a value reads as an operand (`⟪1 + 1⟫ *
  // 2`, from a declarative macro's `$e * 2`), and the runs of
  // `SyntaxTree::regroups`. Emission writes each as parentheses
  // (`Regrouper`). Ascending by first token, an outer run before the runs
  // inside it; a group that is a whole value, and anything inside a
  // delimited group, is not among them: rustc keeps the meaning inside the
  // trees it handed in.
  std::vector<TokenRange> regroups;
};

struct Set {
  std::vector<Entry> entries;
};

// A key and an entry hash as their value alone: the tokens of the key and
// the value play no part, so the table search runs on entries directly.
template <HashSink Sink>
void zuk_hash(const Key& key, Sink& sink) {
  zuk_hash(key.parsed, sink);
}

template <HashSink Sink>
void zuk_hash(const Entry& entry, Sink& sink) {
  zuk_hash(entry.key, sink);
}

[[nodiscard]] inline Hashes zuk_hash_with(const Key& key, std::uint64_t hash_key) noexcept {
  return zuk_hash_with(key.parsed, hash_key);
}

[[nodiscard]] inline Hashes zuk_hash_with(const Entry& entry, std::uint64_t hash_key) noexcept {
  return zuk_hash_with(entry.key.parsed, hash_key);
}

}  // namespace zuk

/*
 * Turns an expansion that did not succeed into a `Diagnostic`: a message, the byte ranges to mark
 * in the source, and explanatory notes. An error carries its own spans, so it needs only the
 * source map, while a stop is explained according to the cause held in its variant. Both kinds of
 * stop look up the offending keys in the argument tokens, map them to byte ranges and quote their
 * source on one shortened line. Nothing is printed here; the caller receives the finished value.
 */
#include "explain.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics/messages.h"

namespace zuk::tool {

namespace {

struct IntegerRange {
  std::string_view type;
  std::string_view range;
};

// Each integer key type's values, as rustc writes them when a literal does
// not fit.
constexpr std::array<IntegerRange, 12> kIntegerRanges = {{
    {"i8", "-128..=127"},
    {"i16", "-32768..=32767"},
    {"i32", "-2147483648..=2147483647"},
    {"i64", "-9223372036854775808..=9223372036854775807"},
    {"i128", "-170141183460469231731687303715884105728..=170141183460469231731687303715884105727"},
    {"isize", "-9223372036854775808..=9223372036854775807"},
    {"u8", "0..=255"},
    {"u16", "0..=65535"},
    {"u32", "0..=4294967295"},
    {"u64", "0..=18446744073709551615"},
    {"u128", "0..=340282366920938463463374607431768211455"},
    {"usize", "0..=18446744073709551615"},
}};

std::string_view range_of(std::string_view type) {
  for (const IntegerRange& entry : kIntegerRanges) {
    if (entry.type == type) return entry.range;
  }
  // An unlisted type gives an empty view, which `integer_key` would quote as an empty range.
  return {};
}

// `tokens.last` is inclusive: the result runs to the end of that tree's span.
ByteRange tokens_range(const TokenStream& input, const SourceMap& map, TokenRange tokens) {
  return {map.range(tree_span(input, tokens.first)).begin,
          map.range(tree_span(input, tokens.last)).end};
}

// A note shows at most this many characters of a key, the middle left out:
// the start and the end (its suffix) tell which key it is.
constexpr std::size_t kNoteKeyWidth = 60;

// In UTF-8 a continuation byte has the form 10xxxxxx, so masking its top two bits gives 0x80; any
// other byte begins a character.
bool starts_character(char byte) {
  return (static_cast<unsigned char>(byte) & 0xc0) != 0x80;
}

// `text` with its middle cut out as `...` when it is longer than
// `kNoteKeyWidth` bytes, at character boundaries.
std::string shortened(std::string text) {
  if (text.size() <= kNoteKeyWidth) return text;
  // For 100 bytes, the head is bytes 0 to 29 and the tail starts at 73: 30 + 3 + 27 = 60. Boundary
  // adjustments move the head back and the tail forward, so the result can only get shorter and
  // the two parts never overlap.
  std::size_t head = kNoteKeyWidth / 2;
  while (head > 0 && !starts_character(text[head])) --head;
  std::size_t tail = text.size() - (kNoteKeyWidth / 2 - 3);
  while (tail < text.size() && !starts_character(text[tail])) ++tail;
  return text.substr(0, head) + "..." + text.substr(tail);
}

// The source of `range` on one line, each run of white space one space,
// shortened.
std::string one_line(const SourceMap& map, ByteRange range) {
  std::string text;
  bool space = false;
  for (const char ch : map.source().substr(range.begin, range.end - range.begin)) {
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
      space = true;
      continue;
    }
    // A pending space is written only ahead of a later character, which drops white space at both
    // ends.
    if (space && !text.empty()) text.push_back(' ');
    space = false;
    text.push_back(ch);
  }
  return shortened(std::move(text));
}

Diagnostic integer_key(const Stopped& stopped, const IntegerKeyFailure& failure,
                       const TokenStream& input, const SourceMap& map) {
  const ByteRange literal = map.range(input.tokens[failure.literal].span());
  // Shortening keeps the literal's end, which the suffix test below depends on.
  const std::string text = one_line(map, literal);
  Diagnostic diagnostic{stopped.message, {literal}, {}};
  const std::string type = "`" + std::string(failure.type) + "`";
  if (failure.reason == messages::kNumberTooLarge) {
    diagnostic.notes.push_back("note: the literal `" + text + "` does not fit into the type " +
                               type + " whose range is `" + std::string(range_of(failure.type)) +
                               "`");
  } else {
    diagnostic.notes.push_back("note: the digits of `" + text + "` do not parse as " + type + ": " +
                               std::string(failure.reason));
  }
  // Only an array key's elements are read as a type their literal does not
  // name.
  if (!std::string_view(text).ends_with(failure.type)) {
    // With type `u8`, the literal `300` gets this note and `300u8` does not.
    diagnostic.notes.push_back("note: the elements of an array key are bytes, " + type);
  }
  return diagnostic;
}

Diagnostic same_hash_input(const Stopped& stopped, const SameHashInput& same,
                           const TokenStream& input, const SourceMap& map) {
  Diagnostic diagnostic{stopped.message, {}, {}};
  for (const std::vector<TokenRange>& group : same.groups) {
    std::string keys;
    for (std::size_t i = 0; i < group.size(); ++i) {
      const ByteRange key = tokens_range(input, map, group[i]);
      diagnostic.marks.push_back(key);
      // Three keys read "a, b and c": the last one is joined by " and ", earlier ones by a comma.
      if (i > 0) keys += i + 1 == group.size() ? " and " : ", ";
      keys += "`" + one_line(map, key) + "` at " + line_column(map, key.begin);
    }
    diagnostic.notes.push_back("note: " + keys + " feed the same bytes into the key hash");
  }
  diagnostic.notes.emplace_back(
      "help: a table's keys must differ in their bytes: use one key type per table");
  return diagnostic;
}

}  // namespace

Diagnostic describe_error(const Error& error, const SourceMap& map, std::uint32_t end_of_input) {
  ByteRange mark{map.range(error.start).begin, map.range(error.end).end};
  // Both ends must be the call site; the mark then becomes an empty range at `end_of_input`.
  if (error.start == kCallSite && error.end == kCallSite) mark = {end_of_input, end_of_input};
  return {error.message, {mark}, {}};
}

Diagnostic describe_stop(const Stopped& stopped, const TokenStream& input, const SourceMap& map) {
  if (const auto* failure = std::get_if<IntegerKeyFailure>(&stopped.cause)) {
    return integer_key(stopped, *failure, input, map);
  }
  // `std::get` throws if the cause is neither type, so a new kind of cause needs its own branch
  // above; `expand_and_report` calls this outside its `try`.
  return same_hash_input(stopped, std::get<SameHashInput>(stopped.cause), input, map);
}

}  // namespace zuk::tool

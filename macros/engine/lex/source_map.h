// The span table of lexed source text: span id -> byte range, line:column.
//
// The lexer gives every token its own span id. In production the host owns
// spans; this table stands in for it wherever the engine lexes text itself
// (tests, fuzzers, `zuk-expand`).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tokens/token.h"

namespace zuk {

// A half-open byte range [begin, end) into the source.
struct ByteRange {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;

  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// A 1-based line and a 1-based column counted in characters (Unicode scalar
// values), the way rustc prints `file:line:column`.
struct LineColumn {
  std::uint32_t line = 1;
  std::uint32_t column = 1;

  friend bool operator==(const LineColumn&, const LineColumn&) = default;
};

// Owns a copy of the source and the byte range of every span. Span 0, the
// call site, covers the whole source. Immutable once built, apart from
// `add`; queries are const and allocation-free.
class SourceMap {
 public:
  // An empty source; only the call-site span exists.
  SourceMap() : SourceMap(std::string()) {}
  // Takes the source text; sources longer than 4 GiB - 1 are not supported
  // (the lexer refuses them before building a map).
  explicit SourceMap(std::string source);

  // Registers a new span over `range` (which must lie within the source) and
  // returns its id.
  SpanId add(ByteRange range) {
    spans_.push_back(range);
    return static_cast<SpanId>(spans_.size() - 1);
  }
  // Reserves room for `count` spans, to keep a big lex allocation-light.
  void reserve(std::size_t count) { spans_.reserve(count); }

  // Number of span ids handed out, the call site included.
  [[nodiscard]] std::size_t size() const { return spans_.size(); }
  [[nodiscard]] std::string_view source() const { return source_; }

  // The byte range of `span`. Ids never handed out read as the call site.
  [[nodiscard]] ByteRange range(SpanId span) const {
    return span < spans_.size() ? spans_[span] : spans_[kCallSite];
  }
  // Asks for the range of `span` to be brought into cache, for a caller that
  // will look up many spans in no particular order.
  void prefetch(SpanId span) const {
    if (span < spans_.size()) __builtin_prefetch(&spans_[span]);
  }
  // The source text the span covers.
  [[nodiscard]] std::string_view text(SpanId span) const;
  // Line and column of the span's first byte, and of the position just
  // past its last byte.
  [[nodiscard]] LineColumn start(SpanId span) const { return locate(range(span).begin); }
  [[nodiscard]] LineColumn end(SpanId span) const { return locate(range(span).end); }
  // Line and column of a byte offset (clamped to the source's size). An
  // offset inside a multi-byte character reads as that character.
  [[nodiscard]] LineColumn locate(std::uint32_t offset) const;

 private:
  std::string source_;
  std::vector<ByteRange> spans_;
  // Offset of the first byte of every line; line_starts_[0] == 0.
  std::vector<std::uint32_t> line_starts_;
};

}  // namespace zuk

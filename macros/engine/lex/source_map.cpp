#include "lex/source_map.h"

#include <algorithm>
#include <cstdint>

#include "lex/internal/words.h"

namespace zuk {

SourceMap::SourceMap(std::string source) : source_(std::move(source)) {
  const auto size = static_cast<std::uint32_t>(source_.size());
  spans_.push_back(ByteRange{0, size});
  line_starts_.push_back(0);
  // Room for a line every 16 bytes: few sources have shorter lines, and
  // room never written costs no memory.
  constexpr std::size_t kMaxReserved = std::size_t{1} << 22;
  line_starts_.reserve(std::min(source_.size() / 16, kMaxReserved) + 1);
  // Eight bytes at a time: big sources have a line every few dozen bytes,
  // too often for a call to memchr per line to pay.
  const char* const data = source_.data();
  std::uint32_t i = 0;
  for (; std::size_t{i} + 8 <= source_.size(); i += 8) {
    for (std::uint64_t newlines = internal::bytes_equal(internal::load_word(data + i), '\n');
         newlines != 0; newlines = internal::without_first_mark(newlines)) {
      line_starts_.push_back(i + internal::first_marked_byte(newlines) + 1);
    }
  }
  for (; i < size; ++i) {
    if (data[i] == '\n') line_starts_.push_back(i + 1);
  }
}

std::string_view SourceMap::text(SpanId span) const {
  const ByteRange r = range(span);
  const std::size_t begin = std::min<std::size_t>(r.begin, source_.size());
  const std::size_t end = std::clamp<std::size_t>(r.end, begin, source_.size());
  return std::string_view(source_).substr(begin, end - begin);
}

LineColumn SourceMap::locate(std::uint32_t offset) const {
  offset = std::min<std::uint32_t>(offset, static_cast<std::uint32_t>(source_.size()));
  // The last line start at or before the offset.
  const auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  const auto line_index = static_cast<std::uint32_t>(after - line_starts_.begin() - 1);
  const std::uint32_t line_start = line_starts_[line_index];
  // Columns count characters: every byte that is not a UTF-8 continuation
  // byte starts one.
  std::uint32_t column = 1;
  for (std::uint32_t i = line_start; i < offset; ++i) {
    if ((static_cast<unsigned char>(source_[i]) & 0xC0U) != 0x80U) ++column;
  }
  // Inside a multi-byte character, the character's own column.
  if (offset < source_.size() && (static_cast<unsigned char>(source_[offset]) & 0xC0U) == 0x80U &&
      column > 1) {
    --column;
  }
  return LineColumn{line_index + 1, column};
}

}  // namespace zuk

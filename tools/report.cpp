#include "report.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zuk::tool {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool is_char_start(char byte) {
  return (static_cast<unsigned char>(byte) & 0xc0) != 0x80;
}

// The line of `source` holding `offset`: [begin, end), without its line break.
struct SourceLine {
  std::size_t begin = 0;
  std::size_t end = 0;
};

SourceLine line_at(std::string_view source, std::size_t offset) {
  const std::size_t newline_before = offset == 0 ? npos : source.rfind('\n', offset - 1);
  const std::size_t newline_after = source.find('\n', offset);
  return {newline_before == npos ? 0 : newline_before + 1,
          newline_after == npos ? source.size() : newline_after};
}

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  return line;
}

// A source line is shown at most this many characters wide, cut around its
// marks with `...` where text is left out, as rustc cuts lines to its width:
// a key of megabytes is shown by its start, not printed whole.
constexpr std::size_t kLineWidth = 120;
// The text shown before a mark too wide for the line.
constexpr std::size_t kContextBefore = 16;

// The byte offset `count` characters after `from`, at most `limit`.
std::size_t advance(std::string_view source, std::size_t from, std::size_t limit,
                    std::size_t count) {
  std::size_t at = from;
  while (at < limit) {
    if (is_char_start(source[at])) {
      if (count == 0) break;
      --count;
    }
    ++at;
  }
  return at;
}

std::size_t characters(std::string_view source, std::size_t begin, std::size_t end) {
  std::size_t count = 0;
  for (std::size_t at = begin; at < end; ++at) count += is_char_start(source[at]) ? 1 : 0;
  return count;
}

// The part of a line that is shown: all of it when it fits, else
// `kLineWidth` characters around the marks on it (`marks` is in source
// order): centred on them when they fit, from just before the first when
// they do not.
SourceLine shown_part(std::string_view source, SourceLine line,
                      const std::vector<ByteRange>& marks) {
  const std::size_t length = characters(source, line.begin, line.end);
  if (length <= kLineWidth) return line;
  const std::size_t first = std::clamp<std::size_t>(marks.front().begin, line.begin, line.end);
  std::size_t last = first;
  for (const ByteRange& mark : marks) {
    last = std::max(last, std::clamp<std::size_t>(mark.end, first, line.end));
  }
  const std::size_t start = characters(source, line.begin, first);
  const std::size_t width = characters(source, first, last);
  std::size_t left = width <= kLineWidth ? std::min(start, (kLineWidth - width) / 2)
                                         : std::min(start, kContextBefore);
  left = std::max(left, (start + kLineWidth > length) ? start + kLineWidth - length : 0);
  const std::size_t begin = advance(source, line.begin, line.end, start - left);
  return {begin, advance(source, begin, line.end, kLineWidth)};
}

// The caret line under the shown part of a source line: spaces (tabs kept,
// so the carets line up) for the characters before each mark, one caret per
// character marked. A mark outside the shown part has none.
std::string carets_under(std::string_view source, SourceLine shown,
                         const std::vector<ByteRange>& marks) {
  std::string text;
  std::size_t at = shown.begin;
  for (const ByteRange& mark : marks) {
    const bool empty = mark.begin == mark.end;
    const bool visible = empty ? shown.begin <= mark.begin && mark.begin <= shown.end
                               : mark.begin < shown.end && mark.end > shown.begin;
    const std::size_t begin = std::max<std::size_t>(mark.begin, shown.begin);
    if (!visible || begin < at) continue;  // outside, or overlaps the one before
    for (; at < begin; ++at) {
      if (is_char_start(source[at])) text.push_back(source[at] == '\t' ? '\t' : ' ');
    }
    std::size_t carets = 0;
    for (; at < std::min<std::size_t>(mark.end, shown.end); ++at) {
      carets += is_char_start(source[at]) ? 1 : 0;
    }
    text.append(std::max<std::size_t>(carets, 1), '^');
  }
  return text;
}

}  // namespace

std::string line_column(const SourceMap& map, std::uint32_t offset) {
  const LineColumn at = map.locate(offset);
  return std::to_string(at.line) + ':' + std::to_string(at.column);
}

void print_diagnostic(std::ostream& out, const Diagnostic& diagnostic, const SourceMap& map,
                      std::string_view file_name) {
  out << "error: " << diagnostic.message << '\n';
  std::vector<ByteRange> marks = diagnostic.marks;
  std::stable_sort(marks.begin(), marks.end(),
                   [](const ByteRange& a, const ByteRange& b) { return a.begin < b.begin; });
  std::uint32_t last_line = 0;
  for (const ByteRange& mark : marks) last_line = std::max(last_line, map.locate(mark.begin).line);
  const std::string gutter(marks.empty() ? 0 : std::to_string(last_line).size(), ' ');

  if (!marks.empty()) {
    const std::string_view source = map.source();
    out << gutter << "--> " << file_name << ':' << line_column(map, marks.front().begin) << '\n';
    out << gutter << " |\n";
    std::uint32_t previous = 0;
    for (std::size_t first = 0; first < marks.size();) {
      const SourceLine line = line_at(source, marks[first].begin);
      std::size_t end = first + 1;
      while (end < marks.size() && marks[end].begin < line.end) ++end;
      const std::vector<ByteRange> on_line(marks.begin() + static_cast<std::ptrdiff_t>(first),
                                           marks.begin() + static_cast<std::ptrdiff_t>(end));
      const std::uint32_t number = map.locate(marks[first].begin).line;
      if (previous != 0 && number > previous + 1) out << "...\n";
      std::string label = std::to_string(number);
      label.resize(gutter.size(), ' ');
      const std::string_view text = trimmed(source.substr(line.begin, line.end - line.begin));
      const SourceLine whole{line.begin, line.begin + text.size()};
      const SourceLine shown = shown_part(source, whole, on_line);
      const char* before = shown.begin > whole.begin ? "..." : "";
      const char* after = shown.end < whole.end ? "..." : "";
      out << label << " |" << (text.empty() ? "" : " ") << before
          << source.substr(shown.begin, shown.end - shown.begin) << after << '\n';
      out << gutter << " | " << (*before != 0 ? "   " : "") << carets_under(source, shown, on_line)
          << '\n';
      previous = number;
      first = end;
    }
  }
  if (!diagnostic.notes.empty()) {
    if (!marks.empty()) out << gutter << " |\n";
    for (const std::string& note : diagnostic.notes) out << gutter << " = " << note << '\n';
  }
}

}  // namespace zuk::tool

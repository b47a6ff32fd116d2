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

// The caret line under one source line: spaces (tabs kept, so the carets line
// up) for the characters before each mark, one caret per character marked.
std::string carets_under(std::string_view source, SourceLine line,
                         const std::vector<ByteRange>& marks) {
  std::string text;
  std::size_t at = line.begin;
  for (const ByteRange& mark : marks) {
    if (mark.begin < at) continue;  // overlaps the one before
    for (; at < mark.begin; ++at) {
      if (is_char_start(source[at])) text.push_back(source[at] == '\t' ? '\t' : ' ');
    }
    std::size_t carets = 0;
    for (; at < std::min<std::size_t>(mark.end, line.end); ++at) {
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
      out << label << " |" << (text.empty() ? "" : " ") << text << '\n';
      out << gutter << " | " << carets_under(source, line, on_line) << '\n';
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

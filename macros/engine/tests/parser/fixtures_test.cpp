// Runs the parser over every case of fixtures/*.txt and compares how it
// splits each `key => value, ...` list with the split rustc makes (the
// expectations are generated and re-checked by check_with_rustc.py).
//
// A fixture file holds cases like:
//   === a closure value
//   k => |x| x + 1, 'c' => 2
//   --- ok
//   key: k
//   value: |x| x + 1
//   key: 'c'
//   value: 2
// or, for an input rustc rejects, `--- error` with nothing after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "parser/split_support.h"

namespace zuk {
namespace {

struct FixtureCase {
  std::string file;
  int line = 0;
  std::string name;
  std::string input;
  bool ok = false;
  std::vector<std::pair<std::string, std::string>> entries;
};

// Entries spanning lines are stored on one line, whitespace runs as one space.
std::string one_line(std::string_view text) {
  std::string out;
  bool space = false;
  for (const char ch : text) {
    const bool is_space = ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r';
    if (is_space) {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += ' ';
    space = false;
    out += ch;
  }
  return out;
}

std::vector<FixtureCase> load_cases(const std::filesystem::path& path) {
  std::vector<FixtureCase> cases;
  std::ifstream in(path);
  std::string line;
  enum class Part { None, Input, Expected } part = Part::None;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("=== ", 0) == 0) {
      cases.push_back(FixtureCase{path.filename().string(), number, line.substr(4), "", false, {}});
      part = Part::Input;
    } else if (part == Part::Input && line.rfind("--- ", 0) == 0) {
      cases.back().ok = line == "--- ok";
      if (!cases.back().input.empty()) cases.back().input.pop_back();
      part = Part::Expected;
    } else if (part == Part::Input) {
      cases.back().input += line + "\n";
    } else if (part == Part::Expected && line.rfind("key: ", 0) == 0) {
      cases.back().entries.emplace_back(line.substr(5), "");
    } else if (part == Part::Expected && line.rfind("value: ", 0) == 0 &&
               !cases.back().entries.empty()) {
      cases.back().entries.back().second = line.substr(7);
    }
  }
  return cases;
}

TEST(ParserFixtures, SplitsLikeRustc) {
  const std::filesystem::path dir =
      std::filesystem::path(ZUK_SOURCE_DIR) / "macros/engine/tests/parser/fixtures";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    for (const FixtureCase& c : load_cases(file)) {
      SCOPED_TRACE(c.file + ":" + std::to_string(c.line) + " " + c.name);
      const Lexed lexed = testing::lex_ok(c.input);
      if (lexed.error) continue;
      const testing::Split split = testing::split_entries(lexed, c.input);
      if (!c.ok) {
        EXPECT_FALSE(split.ok) << "rustc rejects `" << c.input << "`";
        continue;
      }
      if (!split.ok) {
        ADD_FAILURE() << "rustc accepts `" << c.input << "`; we fail with `" << split.error.message
                      << "` at `" << testing::span_text(lexed, split.error.start) << "`";
        continue;
      }
      std::vector<std::pair<std::string, std::string>> got;
      for (const auto& [key, value] : split.entries)
        got.emplace_back(one_line(key), one_line(value));
      EXPECT_EQ(got, c.entries) << "input `" << c.input << "`";
    }
  }
}

}  // namespace
}  // namespace zuk

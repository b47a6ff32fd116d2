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
// or, for an input rustc rejects, the error the parser reports and the text
// of the token it points at:
//   === a missing pattern
//   match x { => 1 } => 1
//   --- error: expected pattern @ =>
// A fragment a declarative macro substituted is written `⟪kind:tokens⟫`
// (`⟪block:{ 1 }⟫`) and read as the invisible group `⟪tokens⟫` rustc hands
// on; check_with_rustc.py passes it through a `$f:kind` of a macro.
// With ZUK_UPDATE=1 in the environment, the test rewrites the error
// lines with what the parser reports (read every change before keeping it).
// An error at the end of the input is at `<end>`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/split_support.h"

namespace zuk {
namespace {

struct FixtureCase {
  std::string file;
  int line = 0;
  std::string name;
  std::string input;
  bool ok = false;
  std::vector<std::pair<std::string, std::string>> entries;
  std::string error;     // "message @ token" of an error case
  int verdict_line = 0;  // the `--- ` line
};

// `⟪kind:tokens⟫` as the lexer's invisible group `⟪tokens⟫`.
std::string without_fragment_kinds(std::string_view text) {
  static constexpr std::string_view kOpen = "⟪";
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find(kOpen, at);
    if (open == std::string_view::npos) break;
    std::size_t kind_end = open + kOpen.size();
    while (kind_end < text.size() &&
           (std::isalpha(static_cast<unsigned char>(text[kind_end])) || text[kind_end] == '_')) {
      ++kind_end;
    }
    const bool kind =
        kind_end < text.size() && text[kind_end] == ':' && kind_end > open + kOpen.size();
    out.append(text.substr(at, open + kOpen.size() - at));
    at = kind ? kind_end + 1 : open + kOpen.size();
  }
  out.append(text.substr(at));
  return out;
}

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
      cases.push_back(
          FixtureCase{path.filename().string(), number, line.substr(4), "", false, {}, "", 0});
      part = Part::Input;
    } else if (part == Part::Input && line.rfind("--- ", 0) == 0) {
      cases.back().ok = line == "--- ok";
      cases.back().verdict_line = number;
      if (line.rfind("--- error: ", 0) == 0) cases.back().error = line.substr(11);
      if (!cases.back().input.empty()) cases.back().input.pop_back();
      cases.back().input = without_fragment_kinds(cases.back().input);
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

// "message @ token": the error and the text of the token it starts at.
// An error at the end of the input points at no token: "<end>".
std::string describe(const Lexed& lexed, const Error& error) {
  const std::string_view token =
      error.start == kCallSite ? "<end>" : testing::span_text(lexed, error.start);
  return error.message + " @ " + std::string(token);
}

// Rewrites the `--- error` lines of `file` with `errors` (by line number).
void rewrite_errors(const std::filesystem::path& file, const std::map<int, std::string>& errors) {
  std::ifstream in(file);
  std::ostringstream out;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const auto found = errors.find(number);
    out << (found == errors.end() ? line : "--- error: " + found->second) << "\n";
  }
  in.close();
  std::ofstream(file) << out.str();
}

TEST(ParserFixtures, SplitsLikeRustc) {
  const char* const update_variable = std::getenv("ZUK_UPDATE");
  const bool update = update_variable != nullptr && std::string_view(update_variable) == "1";
  const std::filesystem::path dir =
      std::filesystem::path(ZUK_SOURCE_DIR) / "macros/engine/tests/parse/fixtures";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    std::map<int, std::string> errors;
    for (const FixtureCase& c : load_cases(file)) {
      SCOPED_TRACE(c.file + ":" + std::to_string(c.line) + " " + c.name);
      const Lexed lexed = testing::lex_ok(c.input);
      if (lexed.error) continue;
      const testing::Split split = testing::split_entries(lexed, c.input);
      if (!c.ok) {
        EXPECT_FALSE(split.ok) << "rustc rejects `" << c.input << "`";
        if (split.ok) continue;
        if (update) {
          errors[c.verdict_line] = describe(lexed, split.error);
        } else {
          EXPECT_EQ(describe(lexed, split.error), c.error) << "input `" << c.input << "`";
        }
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
    if (update && !errors.empty()) rewrite_errors(file, errors);
  }
}

}  // namespace
}  // namespace zuk

// zuk_lex_file: lexes one file in a fresh process, for timing the lexer the
// way zuk-expand meets it (the token vector, the span table and the texts all
// newly allocated, every page touched for the first time).
//
//   zuk_lex_file --write N FILE   writes N entries `"keyN" => N,` to FILE
//   zuk_lex_file FILE             reads FILE, lexes it once, and prints the
//                                 token count and the time lexing took
//
// The process itself is timed from outside (`/usr/bin/time -v`, or
// lex-fresh.sh beside this file, which interleaves two builds).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "../key_entries.h"
#include "lex/lexer.h"

namespace {

bool read_file(const char* path, std::string& text) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    text.resize(static_cast<std::size_t>(size));
    ok = std::fread(text.data(), 1, text.size(), file) == text.size();
  }
  static_cast<void>(std::fclose(file));
  return ok;
}

int usage() {
  std::fputs("usage: zuk_lex_file FILE | zuk_lex_file --write ENTRIES FILE\n", stderr);
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--write") {
    char* end = nullptr;
    const long long entries = std::strtoll(argv[2], &end, 10);
    if (*end != '\0' || entries < 0) return usage();
    const std::string text = zuk::bench::key_entries(entries);
    std::FILE* file = std::fopen(argv[3], "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fclose(file) != 0) {
      std::perror(argv[3]);
      return 66;
    }
    return 0;
  }
  if (argc != 2) return usage();
  std::string text;
  if (!read_file(argv[1], text)) {
    std::perror(argv[1]);
    return 66;
  }
  const auto start = std::chrono::steady_clock::now();
  // As zuk-expand does: the text read is the source map's.
  const zuk::Lexed lexed = zuk::lex(std::move(text));
  const auto stop = std::chrono::steady_clock::now();
  const double ms = std::chrono::duration<double, std::milli>(stop - start).count();
  std::printf("%u tokens, lexed in %.1f ms%s\n", lexed.stream.size(), ms,
              lexed.error ? " (stopped at an error)" : "");
  return lexed.error ? 1 : 0;
}

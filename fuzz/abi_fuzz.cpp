// What the plug-in runs, from the C boundary in to the C boundary out: input
// records as the adapter writes them, `zuk_expand` (checks, the pipeline,
// emission, the conversion back to records), and the records it returns.
//
// The first byte picks the macro (its low three bits) and whether one record
// is then garbled (bit 3: the next three bytes say which record, which of
// its bytes, and the new value); the rest is Rust source, lexed and written
// as records the way the adapter flattens rustc's tokens. Records of
// well-formed tokens must never give an internal error; garbled ones may, as
// a stop, but never a crash. Whatever comes back must be what the adapter
// can convert without a check of its own, and the same each time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "abi/abi.h"
#include "lex/lexer.h"
#include "tests/support/abi_records.h"
#include "tokens/token.h"

namespace {

using Records = zuk::testing::AbiInput;

// For each top-level tree, which splices count in: whether it is an
// invisible group, the one tree a parenthesized splice may name.
std::vector<bool> top_level_trees(const std::vector<ZukInputToken>& tokens) {
  std::vector<bool> invisible;
  std::size_t depth = 0;
  for (const ZukInputToken& token : tokens) {
    if (depth == 0) {
      invisible.push_back(token.kind == ZUK_TOKEN_OPEN && token.delimiter == ZUK_DELIM_NONE);
    }
    if (token.kind == ZUK_TOKEN_OPEN) ++depth;
    if (token.kind == ZUK_TOKEN_CLOSE) --depth;
  }
  return invisible;
}

constexpr std::string_view kPunctuation = "=<>!~+-*/%^&|@.,;:#$?'";

// Traps unless `out` is what the adapter may convert without checking:
// known kinds and delimiters, balanced groups, texts inside the text buffer,
// splices of whole input trees, each at most once, parentheses only around
// an invisible group.
void check_tokens(const ZukOutput& out, const std::vector<bool>& invisible_trees) {
  const std::size_t input_trees = invisible_trees.size();
  if (out.token_count != 0 && out.tokens == nullptr) __builtin_trap();
  const std::string_view text(out.text, out.text_len);
  std::vector<std::uint8_t> open;  // delimiters of the groups open here
  std::vector<bool> spliced(input_trees, false);
  for (const ZukOutputToken& token : std::span(out.tokens, out.token_count)) {
    const bool has_text = token.kind == ZUK_TOKEN_IDENT || token.kind == ZUK_TOKEN_RAW_IDENT ||
                          token.kind == ZUK_TOKEN_LITERAL || token.kind == ZUK_TOKEN_SOURCE_GROUP;
    if (has_text && (std::uint64_t{token.start} + token.len > text.size() || token.len == 0)) {
      __builtin_trap();
    }
    switch (token.kind) {
      case ZUK_TOKEN_IDENT:
      case ZUK_TOKEN_RAW_IDENT:
      case ZUK_TOKEN_LITERAL:
        break;
      case ZUK_TOKEN_PUNCT:
        if (kPunctuation.find(static_cast<char>(token.punct)) == std::string_view::npos ||
            token.spacing > ZUK_SPACING_JOINT) {
          __builtin_trap();
        }
        break;
      case ZUK_TOKEN_OPEN:
        if (token.delimiter > ZUK_DELIM_NONE) __builtin_trap();
        open.push_back(token.delimiter);
        break;
      case ZUK_TOKEN_CLOSE:
        if (open.empty() || open.back() != token.delimiter) __builtin_trap();
        open.pop_back();
        break;
      case ZUK_TOKEN_SOURCE_GROUP: {
        if (token.delimiter > ZUK_DELIM_NONE) __builtin_trap();
        // The text is what the host will parse: it must read back as tokens.
        const zuk::Lexed lexed = zuk::lex(text.substr(token.start, token.len));
        if (lexed.error || lexed.stream.tokens.empty()) __builtin_trap();
        break;
      }
      case ZUK_TOKEN_SPLICE:
        if (token.len == 0 || std::uint64_t{token.start} + token.len > input_trees) {
          __builtin_trap();
        }
        for (std::uint32_t tree = token.start; tree < token.start + token.len; ++tree) {
          if (spliced[tree]) __builtin_trap();
          spliced[tree] = true;
        }
        break;
      case ZUK_TOKEN_PARENTHESIZED:
        if (token.len != 1 || token.start >= input_trees || !invisible_trees[token.start] ||
            spliced[token.start]) {
          __builtin_trap();
        }
        spliced[token.start] = true;
        break;
      default:
        __builtin_trap();
    }
  }
  if (!open.empty()) __builtin_trap();
}

bool same_output(const ZukOutput& a, const ZukOutput& b) {
  return a.status == b.status && a.token_count == b.token_count && a.text_len == b.text_len &&
         (a.token_count == 0 ||
          std::memcmp(a.tokens, b.tokens, a.token_count * sizeof(ZukOutputToken)) == 0) &&
         (a.text_len == 0 || std::memcmp(a.text, b.text, a.text_len) == 0);
}

// Expands the records twice (the two must agree) and checks what came back.
void expand(std::uint32_t macro, const Records& records, bool garbled) {
  const std::vector<bool> trees = top_level_trees(records.tokens);
  ZukOutput first = zuk_expand(macro, records.tokens.data(), records.tokens.size(),
                               records.text.data(), records.text.size());
  ZukOutput second = zuk_expand(macro, records.tokens.data(), records.tokens.size(),
                                records.text.data(), records.text.size());
  if (!same_output(first, second)) __builtin_trap();
  if (first.status == ZUK_STATUS_STOP) {
    const std::string_view message(first.text, first.text_len);
    if (message.empty()) __builtin_trap();
    // Tokens rustc could have given are never the engine's fault.
    if (!garbled && message.starts_with("internal error")) __builtin_trap();
  } else if (first.status == ZUK_STATUS_TOKENS) {
    // Garbled records that still pass the input checks are well-formed
    // input too, so their output is held to the same rules.
    check_tokens(first, trees);
  } else {
    __builtin_trap();
  }
  zuk_output_free(&first);
  zuk_output_free(&second);
}

// The adapter's own round trip: every input token back, none spliced.
void round_trip(const Records& records) {
  ZukOutput out = zuk_round_trip(records.tokens.data(), records.tokens.size(), records.text.data(),
                                 records.text.size());
  if (out.status != ZUK_STATUS_TOKENS || out.token_count != records.tokens.size()) {
    __builtin_trap();
  }
  check_tokens(out, {});
  zuk_output_free(&out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint32_t macro = data[0] & 7U;
  const bool garble = (data[0] & 8U) != 0;
  const std::size_t header = garble ? 4 : 1;
  if (size < header) return 0;
  const std::string_view source(reinterpret_cast<const char*>(data + header), size - header);
  const zuk::Lexed lexed = zuk::lex(source, zuk::LexOptions{.invisible_group_markers = true});
  if (lexed.error) return 0;
  Records records = zuk::testing::to_abi(lexed.stream);
  if (!garble) {
    round_trip(records);
    expand(macro, records, false);
    return 0;
  }
  if (records.tokens.empty()) return 0;
  ZukInputToken& record = records.tokens[data[1] % records.tokens.size()];
  unsigned char bytes[sizeof(ZukInputToken)];
  std::memcpy(bytes, &record, sizeof bytes);
  bytes[data[2] % sizeof bytes] = data[3];
  std::memcpy(&record, bytes, sizeof bytes);
  expand(macro, records, true);
  return 0;
}

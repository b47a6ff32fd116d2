#include "abi/convert.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "zuk/shared/stop.h"

namespace zuk::internal {

namespace {

// How many output tokens ahead the conversion asks for the memory a splice
// check will touch.
constexpr std::size_t kPrefetchDistance = 48;

[[noreturn]] void malformed(std::string_view what, std::size_t index) {
  stop("internal error: malformed input tokens: " + std::string(what) + " at token " +
       std::to_string(index));
}

// The characters the host makes punctuation tokens of.
bool is_host_punct(std::uint8_t ch) {
  constexpr std::string_view kPunct = "=<>!~+-*/%^&|@.,;:#$?'";
  return ch != 0 && kPunct.find(static_cast<char>(ch)) != std::string_view::npos;
}

// Token kinds, spacings and delimiters cross the boundary as their numbers:
// the engine's are the boundary's.
static_assert(static_cast<std::uint8_t>(TokenKind::Ident) == ZUK_TOKEN_IDENT);
static_assert(static_cast<std::uint8_t>(TokenKind::Punct) == ZUK_TOKEN_PUNCT);
static_assert(static_cast<std::uint8_t>(TokenKind::Literal) == ZUK_TOKEN_LITERAL);
static_assert(static_cast<std::uint8_t>(TokenKind::Open) == ZUK_TOKEN_OPEN);
static_assert(static_cast<std::uint8_t>(TokenKind::Close) == ZUK_TOKEN_CLOSE);
static_assert(static_cast<std::uint8_t>(Spacing::Alone) == ZUK_SPACING_ALONE);
static_assert(static_cast<std::uint8_t>(Spacing::Joint) == ZUK_SPACING_JOINT);
static_assert(static_cast<std::uint8_t>(Delimiter::Parenthesis) == ZUK_DELIM_PARENTHESIS);
static_assert(static_cast<std::uint8_t>(Delimiter::Brace) == ZUK_DELIM_BRACE);
static_assert(static_cast<std::uint8_t>(Delimiter::Bracket) == ZUK_DELIM_BRACKET);
static_assert(static_cast<std::uint8_t>(Delimiter::None) == ZUK_DELIM_NONE);

bool is_delimiter(std::uint8_t delimiter) {
  return delimiter <= ZUK_DELIM_NONE;
}

Delimiter to_delimiter(std::uint8_t delimiter) {
  return static_cast<Delimiter>(delimiter);
}

std::uint8_t from_delimiter(Delimiter delimiter) {
  return static_cast<std::uint8_t>(delimiter);
}

std::uint8_t from_spacing(Spacing spacing) {
  return static_cast<std::uint8_t>(spacing);
}

// Checks that the text of `record` lies inside the buffer and is non-empty;
// identifiers and literals without text do not exist.
void check_text(const ZukInputToken& record, std::string_view text, std::size_t index) {
  const std::uint64_t end = std::uint64_t{record.text_start} + record.text_len;
  if (end > text.size()) {
    malformed("text out of bounds", index);
  }
  if (record.text_len == 0) {
    malformed("empty text", index);
  }
}

// Whether the token at `index` (not a Close) is one of the engine's own at
// the call site that the text `write_source` gives it reads back as exactly.
bool writes_as_source(const TokenStream& output, std::uint32_t index) {
  const Token& token = output.tokens[index];
  if (token.is_splice() || token.span() != kCallSite) {
    return false;
  }
  switch (token.kind()) {
    case TokenKind::Ident:
      return true;
    case TokenKind::Literal:
      // Source text may not read back as one token (`-1i32` is two); the
      // other forms are written by `append_literal_source`.
      return token.form() != LiteralForm::Source;
    case TokenKind::Open:
      return token.delimiter() != Delimiter::None;
    case TokenKind::Punct: {
      // A quote only exists as the start of a lifetime. Joint punctuation is
      // written right before the next character; that must be punctuation
      // too, and the pair must not open a comment.
      if (token.punct() == '\'') {
        return false;
      }
      if (token.spacing() == Spacing::Alone) {
        return true;
      }
      if (index + 1 >= output.size() || !output.tokens[index + 1].is(TokenKind::Punct)) {
        return false;
      }
      const char next = output.tokens[index + 1].punct();
      return !(token.punct() == '/' && (next == '/' || next == '*'));
    }
    case TokenKind::Close:
    case TokenKind::Splice:
    case TokenKind::Parenthesized:
      break;
  }
  return false;
}

// For each Open of `output`: whether the group goes to the host as source
// text. That takes a non-empty group whose every token writes as source,
// its own delimiters included.
std::vector<bool> source_groups(const TokenStream& output) {
  struct Open {
    std::uint32_t index;
    bool plain;
  };
  std::vector<bool> as_source(output.size());
  std::vector<Open> open;
  for (std::uint32_t i = 0; i < output.size(); ++i) {
    const Token& token = output.tokens[i];
    bool plain = false;
    if (token.is(TokenKind::Close)) {
      const Open group = open.back();
      open.pop_back();
      plain = group.plain && token.span() == kCallSite;
      as_source[group.index] = plain && i > group.index + 1;
    } else {
      plain = writes_as_source(output, i);
      if (token.is(TokenKind::Open)) {
        open.push_back({i, plain});
        continue;
      }
    }
    if (!open.empty()) {
      open.back().plain = open.back().plain && plain;
    }
  }
  return as_source;
}

char open_char(Delimiter delimiter) {
  return delimiter == Delimiter::Parenthesis ? '(' : delimiter == Delimiter::Brace ? '{' : '[';
}

char close_char(Delimiter delimiter) {
  return delimiter == Delimiter::Parenthesis ? ')' : delimiter == Delimiter::Brace ? '}' : ']';
}

// Appends the Rust source of tokens [begin, end) of `output`, which
// `source_groups` found writable.
void write_source(const TokenStream& output, std::uint32_t begin, std::uint32_t end,
                  std::string& source) {
  for (std::uint32_t i = begin; i < end; ++i) {
    const Token& token = output.tokens[i];
    switch (token.kind()) {
      case TokenKind::Ident:
        if (token.raw()) {
          source.append("r#");
        }
        source.append(output.text_of(token));
        break;
      case TokenKind::Punct: {
        // Read before the append: as far as the compiler knows, the append
        // may change `token`, and its kind would be checked again.
        const bool joint = token.spacing() == Spacing::Joint;
        source.push_back(token.punct());
        if (joint) {
          continue;
        }
        break;
      }
      case TokenKind::Literal:
        append_literal_source(output, token, source);
        break;
      case TokenKind::Open:
        source.push_back(open_char(token.delimiter()));
        break;
      case TokenKind::Close:
        source.push_back(close_char(token.delimiter()));
        break;
      case TokenKind::Splice:
      case TokenKind::Parenthesized:
        break;
    }
    source.push_back(' ');
  }
}

// Sets `record`'s text to the bytes appended to `text` since `start`.
void set_text(ZukOutputToken& record, const std::string& text, std::size_t start) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    stop("internal error: output text over 4 GiB");
  }
  record.start = static_cast<std::uint32_t>(start);
  record.len = static_cast<std::uint32_t>(text.size() - start);
}

}  // namespace

TokenStream input_from_abi(std::span<const ZukInputToken> tokens, std::string_view text) {
  // Token indices and text offsets are 32-bit throughout the engine.
  if (tokens.size() >= std::numeric_limits<std::uint32_t>::max() ||
      text.size() > std::numeric_limits<std::uint32_t>::max()) {
    stop("internal error: input of " + std::to_string(tokens.size()) + " tokens and " +
         std::to_string(text.size()) + " text bytes is too large");
  }
  TokenStream stream;
  stream.text.assign(text);
  stream.tokens.reserve(tokens.size());
  std::vector<std::uint32_t> open_groups;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const ZukInputToken& record = tokens[i];
    switch (record.kind) {
      case ZUK_TOKEN_IDENT: {
        check_text(record, text, i);
        // The host prints a raw identifier as `r#name`; the engine keeps the
        // name alone and the flag.
        const bool raw = record.text_len > 2 && text.substr(record.text_start, 2) == "r#";
        const std::uint32_t skip = raw ? 2 : 0;
        stream.push_sliced_ident(record.text_start + skip, record.text_len - skip, record.span,
                                 raw);
        break;
      }
      case ZUK_TOKEN_PUNCT:
        if (!is_host_punct(record.punct)) {
          malformed("unknown punctuation character", i);
        }
        if (record.spacing > ZUK_SPACING_JOINT) {
          malformed("unknown spacing", i);
        }
        stream.push_punct(static_cast<char>(record.punct), static_cast<Spacing>(record.spacing),
                          record.span);
        break;
      case ZUK_TOKEN_LITERAL:
        check_text(record, text, i);
        stream.push_sliced_literal(record.text_start, record.text_len, record.span);
        break;
      case ZUK_TOKEN_OPEN:
        if (!is_delimiter(record.delimiter)) {
          malformed("unknown delimiter", i);
        }
        open_groups.push_back(
            stream.open_group(to_delimiter(record.delimiter), record.span, record.whole_span));
        break;
      case ZUK_TOKEN_CLOSE: {
        if (open_groups.empty()) {
          malformed("closing a group that is not open", i);
        }
        const std::uint32_t open = open_groups.back();
        open_groups.pop_back();
        if (record.delimiter != from_delimiter(stream.tokens[open].delimiter())) {
          malformed("closing delimiter does not match", i);
        }
        stream.close_group(open, record.span);
        break;
      }
      default:
        malformed("unknown token kind", i);
    }
  }
  if (!open_groups.empty()) {
    malformed("group never closed", open_groups.back());
  }
  return stream;
}

AbiStorage output_to_abi(const TokenStream& output, const TokenStream& input) {
  // A splice must begin where a top-level tree begins and end where one ends,
  // and no tree may be handed out twice. `tree_number[i]` is the number of
  // the top-level tree starting at input token i (the tree count at the
  // end), or `kInsideTree`. Splices come in slot order, which is random over
  // the input, so they only touch this array and one flag per tree.
  constexpr std::uint32_t kInsideTree = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> tree_number(std::size_t{input.size()} + 1, kInsideTree);
  std::uint32_t trees = 0;
  for (std::uint32_t i = 0; i < input.size(); i = next_tree(input, i)) {
    tree_number[i] = trees++;
  }
  tree_number[input.size()] = trees;
  std::vector<bool> spliced(trees);
  const std::vector<bool> as_source = source_groups(output);

  AbiStorage storage;
  storage.tokens.reserve(output.tokens.size());
  storage.text = output.text;
  std::string& text = storage.text;
  for (std::uint32_t k = 0; k < output.size(); ++k) {
    const Token& token = output.tokens[k];
    if (k + kPrefetchDistance < output.tokens.size()) {
      const Token& ahead = output.tokens[k + kPrefetchDistance];
      if (ahead.is_splice() && ahead.spliced().last < input.size()) {
        __builtin_prefetch(&tree_number[ahead.spliced().first]);
        __builtin_prefetch(&tree_number[ahead.spliced().last + 1]);
      }
    }
    ZukOutputToken record{};
    switch (token.kind()) {
      case TokenKind::Ident:
        record.kind = token.raw() ? ZUK_TOKEN_RAW_IDENT : ZUK_TOKEN_IDENT;
        record.span = token.span();
        record.start = token.text_begin();
        record.len = token.text_size();
        break;
      case TokenKind::Punct:
        record.kind = ZUK_TOKEN_PUNCT;
        record.span = token.span();
        record.punct = static_cast<unsigned char>(token.punct());
        record.spacing = from_spacing(token.spacing());
        break;
      case TokenKind::Literal: {
        record.kind = ZUK_TOKEN_LITERAL;
        record.span = token.span();
        const std::size_t start = text.size();
        append_literal_source(output, token, text);
        set_text(record, text, start);
        break;
      }
      case TokenKind::Open:
        record.delimiter = from_delimiter(token.delimiter());
        record.span = token.whole_span();
        if (as_source[k]) {
          record.kind = ZUK_TOKEN_SOURCE_GROUP;
          const std::size_t start = text.size();
          write_source(output, k + 1, token.partner(), text);
          set_text(record, text, start);
          k = token.partner();
        } else {
          record.kind = ZUK_TOKEN_OPEN;
        }
        break;
      case TokenKind::Close:
        record.kind = ZUK_TOKEN_CLOSE;
        record.delimiter = from_delimiter(token.delimiter());
        record.span = token.whole_span();
        break;
      case TokenKind::Splice:
      case TokenKind::Parenthesized: {
        const auto [first, last] = token.spliced();
        if (first > last || last >= input.size() || tree_number[first] == kInsideTree ||
            tree_number[last + 1] == kInsideTree) {
          stop("internal error: splice of input tokens " + std::to_string(first) + ".." +
               std::to_string(last) + " is not a run of whole top-level trees");
        }
        record.kind = ZUK_TOKEN_SPLICE;
        record.span = kCallSite;
        record.start = tree_number[first];
        record.len = tree_number[last + 1] - tree_number[first];
        if (token.is(TokenKind::Parenthesized)) {
          const Token& group = input.tokens[first];
          if (record.len != 1 || !group.is(TokenKind::Open) ||
              group.delimiter() != Delimiter::None) {
            stop("internal error: input tokens " + std::to_string(first) + ".." +
                 std::to_string(last) + " written as parentheses are not one invisible group");
          }
          record.kind = ZUK_TOKEN_PARENTHESIZED;
        }
        for (std::uint32_t tree = record.start; tree < record.start + record.len; ++tree) {
          if (spliced[tree]) {
            stop("internal error: input tree " + std::to_string(tree) + " is spliced twice");
          }
          spliced[tree] = true;
        }
        break;
      }
    }
    storage.tokens.push_back(record);
  }
  return storage;
}

TokenStream round_trip(const TokenStream& input) {
  TokenStream output;
  output.tokens.reserve(input.size());
  OutputWriter writer(output);
  write_tokens(input, 0, input.size(), writer);
  return output;
}

}  // namespace zuk::internal

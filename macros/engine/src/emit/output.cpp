/*
 * Builds the macro output as a list of tokens plus one shared text pool, and turns its literals
 * into source text. Tokens refer to their text by offset, so the pool can grow without breaking
 * earlier tokens, and a group's two delimiters hold each other's index. Joining outputs or
 * rewriting one therefore means shifting or rebuilding these numbers. Splices instead index the
 * input stream and stay as they are, unless a marked group inside them has to be written out as
 * parentheses.
 */
#include "zuk/macros/output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "zuk/shared/stop.h"

namespace zuk {

namespace {

// Returns where the text starts: adding `xyz` to a pool holding `ab` gives 2.
std::uint32_t append_text(std::string& pool, std::string_view text) {
  const auto begin = static_cast<std::uint32_t>(pool.size());
  pool.append(text);
  return begin;
}

// Empty for `Source`, whose text already carries any suffix the input had.
std::string_view suffix_of(LiteralForm form) {
  switch (form) {
    case LiteralForm::U64:
      return "u64";
    case LiteralForm::U32:
      return "u32";
    case LiteralForm::Usize:
      return "usize";
    case LiteralForm::Source:
    case LiteralForm::String:
      break;
  }
  return {};
}

}  // namespace

// Leaves the raw flag at its default; a caller with a raw identifier sets it on the pushed token,
// as `write_tree` does.
void Output::push_ident(std::string_view name, SpanId span) {
  OutputToken token;
  token.kind = OutputKind::Ident;
  token.text_begin = append_text(text, name);
  token.text_size = static_cast<std::uint32_t>(name.size());
  token.span = span;
  tokens.push_back(token);
}

void Output::push_punct(char ch, Spacing spacing, SpanId span) {
  OutputToken token;
  token.kind = OutputKind::Punct;
  token.punct = ch;
  token.spacing = spacing;
  token.span = span;
  tokens.push_back(token);
}

void Output::push_path_separator(SpanId span) {
  // Joint spacing ties the first colon to the next one, so the pair reads as `::` and not as two
  // separate colons.
  push_punct(':', Spacing::Joint, span);
  push_punct(':', Spacing::Alone, span);
}

void Output::push_literal(LiteralForm form, std::string_view literal_text, SpanId span) {
  OutputToken token;
  token.kind = OutputKind::Literal;
  token.form = form;
  token.text_begin = append_text(text, literal_text);
  token.text_size = static_cast<std::uint32_t>(literal_text.size());
  token.span = span;
  tokens.push_back(token);
}

// Only digits go into the pool; `form` adds the suffix when the literal is rendered, so 7 as `U32`
// is stored as `7` and printed as `7u32`. The caller picks a form that can hold the value.
void Output::push_integer(LiteralForm form, std::uint64_t value, SpanId span) {
  std::array<char, 20> digits{};  // enough for every 64-bit value
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  push_literal(form, std::string_view(digits.data(), result.ptr), span);
}

// Both ends are inclusive input indices, and no text is copied.
void Output::push_splice(TokenRange range) {
  OutputToken token;
  token.kind = OutputKind::Splice;
  token.splice_first = range.first;
  token.splice_last = range.last;
  tokens.push_back(token);
}

// The returned index must be given to `close_group`, which fills in the partner of both
// delimiters.
std::uint32_t Output::open_group(Delimiter delimiter, SpanId span) {
  OutputToken token;
  token.kind = OutputKind::Open;
  token.delimiter = delimiter;
  token.span = span;
  tokens.push_back(token);
  return size() - 1;
}

void Output::close_group(std::uint32_t open_index) {
  // Copied by value, so the closing token gets the same delimiter and span, and the `push_back`
  // below may reallocate the list without harm.
  OutputToken token = tokens[open_index];
  token.kind = OutputKind::Close;
  token.partner = open_index;
  tokens.push_back(token);
  tokens[open_index].partner = size() - 1;
}

void Output::append(const Output& other) {
  // Both shifts are taken before anything is added. Appending to 5 tokens and 10 bytes of text
  // turns a partner of 2 into 7 and a text offset of 3 into 13.
  const std::uint32_t token_shift = size();
  const auto text_shift = static_cast<std::uint32_t>(text.size());
  text.append(other.text);
  tokens.reserve(tokens.size() + other.tokens.size());
  for (OutputToken token : other.tokens) {
    if (token.kind == OutputKind::Open || token.kind == OutputKind::Close) {
      token.partner += token_shift;
    }
    if (token.kind == OutputKind::Ident || token.kind == OutputKind::Literal) {
      token.text_begin += text_shift;
    }
    tokens.push_back(token);
  }
}

namespace {

// Writes parenthesize_groups' output: trees of the input as tokens made anew,
// marked invisible groups as parentheses.
class GroupWriter {
 public:
  // Keeps references and a view only, so all three arguments must outlive the writer. `groups`
  // holds input indices of opening delimiters and must be sorted, since both lookups are binary
  // searches.
  GroupWriter(Output& out, const TokenStream& input, std::span<const std::uint32_t> groups)
      : out_(out), input_(input), groups_(groups) {}

  // Whether a marked group lies in the input tokens [first, last].
  [[nodiscard]] bool any_in(std::uint32_t first, std::uint32_t last) const {
    // Finds the first marked group at or after `first`, which then only has to be no later than
    // `last`. With marks 4 and 9, the range 2..4 contains one and 5..8 does not.
    const auto* at = std::lower_bound(groups_.data(), groups_.data() + groups_.size(), first);
    return at != groups_.data() + groups_.size() && *at <= last;
  }

  // The splice [range.first, range.last]: trees without a marked group stay
  // splices of their own, the others are written out.
  void splice(TokenRange range) {
    // With trees 2, 3..6 and 7..9 and a mark at 4, the splice 2..9 becomes the splice 2..2, the
    // tree 3..6 written out, and the splice 7..9.
    for (std::uint32_t tree = range.first; tree <= range.last; tree = next_tree(input_, tree)) {
      const std::uint32_t end = next_tree(input_, tree) - 1;
      if (any_in(tree, end)) {
        write_tree(tree);
      } else {
        out_.push_splice({tree, end});
      }
    }
  }

 private:
  // Writes one whole tree as new tokens, recursing into groups. Unmarked subtrees are written out
  // too, because a splice may only name top-level trees of the input.
  void write_tree(std::uint32_t index) {
    const Token& token = input_.tokens[index];
    switch (token.kind) {
      case TokenKind::Ident:
        out_.push_ident(input_.text_of(token), token.span);
        // The text holds the name without `r#`, so the flag is the only trace that the identifier
        // was raw.
        out_.tokens.back().raw = token.raw;
        return;
      case TokenKind::Punct:
        out_.push_punct(token.punct, token.spacing, token.span);
        return;
      case TokenKind::Literal:
        out_.push_literal(LiteralForm::Source, input_.text_of(token), token.span);
        return;
      case TokenKind::Open: {
        const bool marked = std::binary_search(groups_.begin(), groups_.end(), index);
        const std::uint32_t open =
            out_.open_group(marked ? Delimiter::Parenthesis : token.delimiter, token.whole_span);
        // Stops before the closing delimiter, which `close_group` adds, and `next_tree` steps over
        // nested groups that the recursion has already written.
        for (std::uint32_t inner = index + 1; inner < token.partner;
             inner = next_tree(input_, inner)) {
          write_tree(inner);
        }
        out_.close_group(open);
        return;
      }
      case TokenKind::Close:
        break;
    }
    stop("internal error: a token tree starts with a closing delimiter");
  }

  Output& out_;
  const TokenStream& input_;
  std::span<const std::uint32_t> groups_;
};

}  // namespace

// `groups` must be sorted, and the delimiters in `output` must be balanced, since each closing one
// pops the stack of open groups.
Output parenthesize_groups(Output output, const TokenStream& input,
                           std::span<const std::uint32_t> groups) {
  if (groups.empty()) return output;
  Output out;
  out.tokens.reserve(output.tokens.size());
  // Texts keep their offsets: the written tokens' texts go after them.
  out.text = std::move(output.text);
  GroupWriter writer(out, input, groups);
  // Holds indices into `out`, not `output`: a written-out splice takes more tokens than the one it
  // replaces, so the old partner numbers no longer fit.
  std::vector<std::uint32_t> open;
  for (const OutputToken& token : output.tokens) {
    switch (token.kind) {
      case OutputKind::Open:
        open.push_back(out.open_group(token.delimiter, token.span));
        break;
      case OutputKind::Close:
        out.close_group(open.back());
        open.pop_back();
        break;
      case OutputKind::Splice:
        if (writer.any_in(token.splice_first, token.splice_last)) {
          writer.splice(token.input());
        } else {
          // Without a marked group the splice stays a single token instead of being split tree by
          // tree.
          out.tokens.push_back(token);
        }
        break;
      case OutputKind::Ident:
      case OutputKind::Punct:
      case OutputKind::Literal:
        out.tokens.push_back(token);
        break;
    }
  }
  return out;
}

std::string literal_source(const Output& output, const OutputToken& token) {
  std::string source;
  append_literal_source(output, token, source);
  return source;
}

void append_literal_source(const Output& output, const OutputToken& token, std::string& source) {
  const std::string_view text = output.text_of(token);
  // A `String` literal stores its bare value, so quotes and escapes are added only here.
  if (token.form == LiteralForm::String) {
    append_quoted(text, source);
  } else {
    source.append(text).append(suffix_of(token.form));
  }
}

std::string quote_string(std::string_view value) {
  std::string quoted;
  // Room for the two quotes; escapes may still make it grow.
  quoted.reserve(value.size() + 2);
  append_quoted(value, quoted);
  return quoted;
}

void append_quoted(std::string_view value, std::string& quoted) {
  constexpr std::string_view kHex = "0123456789abcdef";
  quoted.push_back('"');
  for (const char ch : value) {
    // Unsigned, so that bytes from 0x80 up do not compare as below 0x20. They pass through
    // unchanged, which keeps multi-byte UTF-8 characters whole.
    const auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        quoted.append("\\\"");
        break;
      case '\\':
        quoted.append("\\\\");
        break;
      case '\n':
        quoted.append("\\n");
        break;
      case '\r':
        quoted.append("\\r");
        break;
      case '\t':
        quoted.append("\\t");
        break;
      case '\0':
        quoted.append("\\0");
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          quoted.append("\\u{");
          if (byte >= 0x10) {
            quoted.push_back(kHex[byte >> 4]);
          }
          quoted.push_back(kHex[byte & 0xf]);
          quoted.push_back('}');
        } else {
          quoted.push_back(ch);
        }
    }
  }
  quoted.push_back('"');
}

}  // namespace zuk

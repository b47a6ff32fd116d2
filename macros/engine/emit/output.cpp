/*
 * Carries emitted tokens to a sink, token by token. The base class builds `::` and suffixed
 * integers out of its virtual calls, so a sink handles only the primitives. The stream-writing
 * sink keeps a stack of open groups, which every close pops; the regrouping sink stands in front
 * of another one and cuts splices apart where parentheses have to go in. Two free functions go the
 * other way: one replays stored tokens into a sink, the other turns a literal token into Rust
 * source.
 */
#include "emit/output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "zuk/shared/stop.h"

namespace zuk {

namespace {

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

// Appends `value` as the source text of a Rust string literal to `quoted`,
// escaped the way the host's `Literal::string` does it.
void append_quoted(std::string_view value, std::string& quoted) {
  constexpr std::string_view kHex = "0123456789abcdef";
  quoted.push_back('"');
  for (const char ch : value) {
    // Where `char` is signed, bytes from 0x80 up are negative and would pass the `< 0x20` test;
    // compared unsigned, multi-byte UTF-8 characters are copied unchanged.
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

}  // namespace

void OutputSink::path_separator(SpanId span) {
  punct(':', Spacing::Joint, span);
  punct(':', Spacing::Alone, span);
}

// The largest value, 2^64 - 1, has 20 digits, so `to_chars` cannot run out of room. The suffix
// travels as `form`, not in the text. The view points into this frame, so a sink must use or copy
// it before `literal` returns.
void OutputSink::integer(LiteralForm form, std::uint64_t value, SpanId span) {
  std::array<char, 20> digits{};  // any 64-bit value
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  literal(form, {digits.data(), result.ptr}, span);
}

void OutputWriter::ident(std::string_view name, SpanId span, bool raw) {
  out_.push_ident(name, span, raw);
}

void OutputWriter::punct(char ch, Spacing spacing, SpanId span) {
  out_.push_punct(ch, spacing, span);
}

void OutputWriter::literal(LiteralForm form, std::string_view text, SpanId span) {
  out_.push_literal(text, span, form);
}

void OutputWriter::splice(TokenRange range) {
  out_.push_splice(range);
}

void OutputWriter::parenthesized(TokenRange group) {
  out_.push_parenthesized(group);
}

// `close_group` needs the value returned here, so it is stacked until the matching close.
void OutputWriter::open(Delimiter delimiter, SpanId span) {
  open_.push_back(out_.open_group(delimiter, span));
}

void OutputWriter::close() {
  if (open_.empty()) stop("internal error: a group closed that was never opened");
  out_.close_group(open_.back());
  open_.pop_back();
}

void OutputWriter::expect(std::size_t tokens) {
  // `reserve` takes a total, hence the tokens already stored are added; a low estimate costs only
  // a reallocation.
  out_.tokens.reserve(out_.tokens.size() + tokens);
}

// Binary search, relying on the ascending order. With runs starting at 2, 4 and 12, tokens [3, 9]
// give index 1, and [5, 9] give 3, meaning none.
std::size_t Regrouper::first_in(std::uint32_t first, std::uint32_t last) const {
  const auto* at = std::lower_bound(
      regroups_.data(), regroups_.data() + regroups_.size(), first,
      [](const TokenRange& run, std::uint32_t index) { return run.first < index; });
  const auto index = static_cast<std::size_t>(at - regroups_.data());
  return index != regroups_.size() && at->first <= last ? index : regroups_.size();
}

// The trees of `range` go on as splices of as few runs as the regroups
// allow; each regroup opens before its first tree and closes after its
// last, the runs inside it written the same way.
void Regrouper::splice(TokenRange range) {
  std::size_t next = first_in(range.first, range.last);
  if (next == regroups_.size()) {
    next_.splice(range);
    return;
  }
  std::vector<std::uint32_t>& open = open_;
  std::uint32_t pending = range.first;  // the first tree not yet handed on
  // `end` is exclusive, while a `TokenRange` includes its last token. Nothing is written when no
  // tree is pending, as when two runs end together.
  const auto hand_on = [&](std::uint32_t end) {
    if (pending < end) next_.splice({pending, end - 1});
    pending = end;
  };
  std::uint32_t tree = range.first;
  // With single-token trees 0..9 and runs [2, 6] and [4, 5], this writes 0-1 ( 2-3 ( 4-5 ) 6 )
  // 7-9.
  for (;;) {
    while (!open.empty() && open.back() < tree) {
      hand_on(open.back() + 1);
      next_.close();
      open.pop_back();
    }
    if (tree > range.last) break;
    if (next < regroups_.size() && regroups_[next].first == tree) {
      const TokenRange run = regroups_[next++];
      hand_on(tree);
      const Token& token = input_.tokens[tree];
      if (token.is(TokenKind::Open) && token.delimiter() == Delimiter::None &&
          token.partner() == run.last) {
        next_.parenthesized(run);
        // The group's contents go out untouched, so runs inside it are skipped.
        pending = tree = run.last + 1;
        while (next < regroups_.size() && regroups_[next].first <= run.last) ++next;
      } else {
        next_.open(Delimiter::Parenthesis, tree_span(input_, tree));
        open.push_back(run.last);
      }
      // `tree` has not moved past an opened run, so an inner run starting at the same tree is
      // found next.
      continue;
    }
    tree = next_tree(input_, tree);
  }
  hand_on(range.last + 1);
}

void write_tokens(const TokenStream& stream, std::uint32_t first, std::uint32_t end,
                  OutputSink& sink) {
  std::uint32_t depth = 0;
  for (std::uint32_t index = first; index < end; ++index) {
    const Token& token = stream.tokens[index];
    switch (token.kind()) {
      case TokenKind::Ident:
        sink.ident(stream.text_of(token), token.span(), token.raw());
        break;
      case TokenKind::Punct:
        sink.punct(token.punct(), token.spacing(), token.span());
        break;
      case TokenKind::Literal:
        sink.literal(token.form(), stream.text_of(token), token.span());
        break;
      case TokenKind::Open:
        sink.open(token.delimiter(), token.whole_span());
        ++depth;
        break;
      case TokenKind::Close:
        // Going on would close a group the caller had opened in the sink.
        if (depth == 0) stop("internal error: a token tree starts with a closing delimiter");
        sink.close();
        --depth;
        break;
      case TokenKind::Splice:
        sink.splice(token.spliced());
        break;
      case TokenKind::Parenthesized:
        sink.parenthesized(token.spliced());
        break;
    }
  }
}

void append_literal_source(const TokenStream& stream, const Token& token, std::string& source) {
  const std::string_view text = stream.text_of(token);
  const LiteralForm form = token.form();
  // A string token holds its unescaped text, so quoting happens here; an integer holds bare
  // digits, so `12` gains `u64`.
  if (form == LiteralForm::String) {
    append_quoted(text, source);
  } else {
    source.append(text).append(suffix_of(form));
  }
}

}  // namespace zuk

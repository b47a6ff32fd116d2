// Token trees the engine hands back to the host, stored flat like the input.
//
// An output stream mixes tokens the engine creates (identifiers, punctuation,
// literals, groups, all carrying the span they are given) with splices: "the
// input token trees from flat index `first` to `last` go here". Keys and
// values are re-emitted as splices, so the host adapter can move its own
// token trees into the output and their spans, hygiene and invisible groups
// survive untouched.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parse/syntax.h"
#include "tokens/token.h"

namespace zuk {

enum class OutputKind : std::uint8_t { Ident, Punct, Literal, Open, Close, Splice };

// How a literal's text becomes a literal token.
enum class LiteralForm : std::uint8_t {
  Source,  // the text is the Rust source of one literal
  String,  // the text is a string value; the literal is that string, quoted
  U64,     // the text is decimal digits; the literal is `<digits>u64`
  U32,     // ... `<digits>u32`
  Usize,   // ... `<digits>usize`
};

// One output token, 16 bytes: a big table's expansion has several million.
// Each kind uses its own fields; those of other kinds share their storage
// and are not to be read.
struct OutputToken {
  OutputKind kind = OutputKind::Punct;
  // Punct: whether it glues to the following punctuation.
  Spacing spacing = Spacing::Alone;
  // Punct: the character.
  char punct = 0;
  union {
    // Literal: how the text reads.
    LiteralForm form = LiteralForm::Source;
    // Open and Close: the group's delimiter.
    Delimiter delimiter;
    // Ident: written as `r#name`; the text holds `name` alone.
    bool raw;
    // Splice: the one input tree, an invisible group, goes back as a
    // parenthesis group around its own contents, which stay untouched.
    bool parenthesized;
  };
  // Ident, Punct, Literal: the token's span. Open and Close: the span of the
  // whole group, its delimiters' too.
  SpanId span = kCallSite;
  union {
    // Ident and Literal: the slice of `Output::text` holding the text.
    std::uint32_t text_begin = 0;
    // Open: index of the matching Close. Close: index of the matching Open.
    std::uint32_t partner;
    // Splice: the first input token.
    std::uint32_t splice_first;
  };
  union {
    std::uint32_t text_size = 0;
    // Splice: the last input token.
    std::uint32_t splice_last;
  };

  // Splice: the input tokens [first, last], whole top-level trees.
  [[nodiscard]] TokenRange input() const { return {splice_first, splice_last}; }
};
static_assert(sizeof(OutputToken) == 16);

// An output token stream. Builders append at the end; groups are opened and
// closed explicitly and `close_group` links the pair.
struct Output {
  std::vector<OutputToken> tokens;
  std::string text;

  [[nodiscard]] std::string_view text_of(const OutputToken& token) const {
    return std::string_view(text).substr(token.text_begin, token.text_size);
  }
  [[nodiscard]] std::uint32_t size() const { return static_cast<std::uint32_t>(tokens.size()); }

  void push_ident(std::string_view name, SpanId span);
  void push_punct(char ch, Spacing spacing, SpanId span);
  // `::`: a joint `:` followed by an alone `:`.
  void push_path_separator(SpanId span);
  void push_literal(LiteralForm form, std::string_view text, SpanId span);
  // A suffixed decimal literal: `form` is U64, U32 or Usize.
  void push_integer(LiteralForm form, std::uint64_t value, SpanId span);
  // The input trees [range.first, range.last], moved by the host adapter.
  void push_splice(TokenRange range);
  // The input's invisible group [group.first, group.last], a whole top-level
  // tree, as a parenthesis group with the group's span around its contents,
  // which the host adapter hands back as they came.
  void push_parenthesized(TokenRange group);
  // Opens a group whose opening, closing and whole spans are all `span`;
  // returns the index to pass to `close_group`.
  std::uint32_t open_group(Delimiter delimiter, SpanId span);
  void close_group(std::uint32_t open_index);
};

// Where emission writes an expression, token by token in order: an `Output`
// (through `OutputWriter`), or a consumer that uses each token as it comes
// and keeps none, as zuk-expand's printer does with a big table.
class OutputSink {
 public:
  OutputSink() = default;
  OutputSink(const OutputSink&) = delete;
  OutputSink(OutputSink&&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;
  OutputSink& operator=(OutputSink&&) = delete;
  virtual ~OutputSink() = default;

  virtual void ident(std::string_view name, SpanId span, bool raw) = 0;
  virtual void punct(char ch, Spacing spacing, SpanId span) = 0;
  virtual void literal(LiteralForm form, std::string_view text, SpanId span) = 0;
  // The input trees [range.first, range.last].
  virtual void splice(TokenRange range) = 0;
  // The input's invisible group [group.first, group.last], a whole top-level
  // tree, as parentheses around its untouched contents.
  virtual void parenthesized(TokenRange group) = 0;
  // Opens a group whose opening, closing and whole spans are all `span`.
  virtual void open(Delimiter delimiter, SpanId span) = 0;
  // Closes the group opened last.
  virtual void close() = 0;
  // About how many tokens are coming, for a sink that stores them.
  virtual void expect(std::size_t /*tokens*/) {}
  // `range` will be spliced soon, after the splices announced before it: a
  // sink that reads the input behind each splice can fetch it ahead, as the
  // entries come in slot order, at random places of the input.
  virtual void upcoming(TokenRange /*range*/) {}

  // `::`: a joint `:` followed by an alone `:`.
  void path_separator(SpanId span);
  // A suffixed decimal literal: `form` is U64, U32 or Usize.
  void integer(LiteralForm form, std::uint64_t value, SpanId span);
};

// The sink that appends to an `Output`.
class OutputWriter final : public OutputSink {
 public:
  explicit OutputWriter(Output& out) : out_(out) {}

  void ident(std::string_view name, SpanId span, bool raw) override;
  void punct(char ch, Spacing spacing, SpanId span) override;
  void literal(LiteralForm form, std::string_view text, SpanId span) override;
  void splice(TokenRange range) override;
  void parenthesized(TokenRange group) override;
  void open(Delimiter delimiter, SpanId span) override;
  void close() override;
  void expect(std::size_t tokens) override;

 private:
  Output& out_;
  std::vector<std::uint32_t> open_;  // the groups not yet closed
};

// Writes every token of `output` from index `from` on to `sink`, in order.
void replay(const Output& output, OutputSink& sink, std::uint32_t from = 0);

// Index one past the tree that starts at `index` (a group is one tree, and so
// is a splice, whatever the number of input trees it stands for).
[[nodiscard]] inline std::uint32_t next_tree(const Output& output, std::uint32_t index) {
  const OutputToken& token = output.tokens[index];
  return token.kind == OutputKind::Open ? token.partner + 1 : index + 1;
}

// Writes the whole input trees at token indices [trees.first, trees.last] to
// `sink` as tokens of their own, each with its input span (a group with its
// whole span).
void write_input_trees(const TokenStream& input, TokenRange trees, OutputSink& sink);

// rustc reads an invisible group that a proc macro places into a stream of
// its own as if its delimiters were not there, while inside any tree it
// handed in it keeps each group's meaning. So the trees at a value's top
// level are the only ones whose invisible groups can lose their grouping.
// `Regrouper` passes what it is given on to `next` and writes the runs of
// such trees that `regroups` names (ascending by first token; an outer run
// before the runs inside it) as parentheses: a run that is one invisible
// group as that group's contents in parentheses, any other run inside a
// parenthesis group with its first tree's span. Every other tree stays a
// splice. `input` and `regroups` must outlive it.
class Regrouper final : public OutputSink {
 public:
  Regrouper(OutputSink& next, const TokenStream& input, std::span<const TokenRange> regroups)
      : next_(next), input_(input), regroups_(regroups) {}

  void ident(std::string_view name, SpanId span, bool raw) override {
    next_.ident(name, span, raw);
  }
  void punct(char ch, Spacing spacing, SpanId span) override { next_.punct(ch, spacing, span); }
  void literal(LiteralForm form, std::string_view text, SpanId span) override {
    next_.literal(form, text, span);
  }
  void splice(TokenRange range) override;
  void parenthesized(TokenRange group) override { next_.parenthesized(group); }
  void open(Delimiter delimiter, SpanId span) override { next_.open(delimiter, span); }
  void close() override { next_.close(); }
  void expect(std::size_t tokens) override { next_.expect(tokens); }
  void upcoming(TokenRange range) override {
    if (first_in(range.first, range.last) == regroups_.size()) next_.upcoming(range);
  }

 private:
  // The index of the first run that starts in the input tokens [first,
  // last], or the number of runs.
  [[nodiscard]] std::size_t first_in(std::uint32_t first, std::uint32_t last) const;

  OutputSink& next_;
  const TokenStream& input_;
  std::span<const TokenRange> regroups_;
  // While a splice is written: the last trees of the regroups open around
  // the current tree, innermost last.
  std::vector<std::uint32_t> open_;
};

// The Rust source text of a literal token: `12u64`, `"message"`, or the
// source text itself.
[[nodiscard]] std::string literal_source(const Output& output, const OutputToken& token);
// The same, appended to `source`.
void append_literal_source(const Output& output, const OutputToken& token, std::string& source);

// `value` as the source text of a Rust string literal, escaped the way the
// host's `Literal::string` does it.
[[nodiscard]] std::string quote_string(std::string_view value);
// The same, appended to `quoted`.
void append_quoted(std::string_view value, std::string& quoted);

}  // namespace zuk

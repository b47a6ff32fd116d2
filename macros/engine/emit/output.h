// Where emission writes its tokens, and the helpers that read them back.
//
// Emission writes one `TokenStream` of its own tokens and splices of the
// input's (token.h): through an `OutputSink`, which may store the stream
// (`OutputWriter`) or use each token as it comes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tokens/token.h"

namespace zuk {

// Where emission writes an expression, token by token in order: a stream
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

  // `::`: a joint `:` followed by an alone `:`.
  void path_separator(SpanId span);
  // A suffixed decimal literal: `form` is U64, U32 or Usize.
  void integer(LiteralForm form, std::uint64_t value, SpanId span);
};

// The sink that appends to a stream.
class OutputWriter final : public OutputSink {
 public:
  explicit OutputWriter(TokenStream& out) : out_(out) {}

  void ident(std::string_view name, SpanId span, bool raw) override;
  void punct(char ch, Spacing spacing, SpanId span) override;
  void literal(LiteralForm form, std::string_view text, SpanId span) override;
  void splice(TokenRange range) override;
  void parenthesized(TokenRange group) override;
  void open(Delimiter delimiter, SpanId span) override;
  void close() override;
  void expect(std::size_t tokens) override;

 private:
  TokenStream& out_;
  std::vector<std::uint32_t> open_;  // the groups not yet closed
};

// Writes the tokens [first, end) of `stream`, whole trees, to `sink` as they
// are, each with its span (a group with its whole span): an output stored
// before, or input trees as tokens of their own.
void write_tokens(const TokenStream& stream, std::uint32_t first, std::uint32_t end,
                  OutputSink& sink);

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

// Appends the Rust source text of a literal token to `source`: `12u64`,
// `"message"`, or the source text itself.
void append_literal_source(const TokenStream& stream, const Token& token, std::string& source);

}  // namespace zuk

// The printer of zuk-expand: an expansion as Rust source, spaced and broken
// into lines as rustfmt would, printed as emission writes it.
#include "printer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emit/output.h"
#include "lex/source_map.h"
#include "tokens/token.h"

namespace {

// A list that would run past this column is spread over several lines.
constexpr std::size_t kLineWidth = 100;
constexpr std::string_view kIndent = "    ";
// How much printed text is held before it is handed to the output stream.
constexpr std::size_t kFlushBytes = std::size_t{1} << 16U;

char open_char(zuk::Delimiter delimiter) {
  switch (delimiter) {
    case zuk::Delimiter::Parenthesis:
      return '(';
    case zuk::Delimiter::Brace:
      return '{';
    case zuk::Delimiter::Bracket:
      return '[';
    case zuk::Delimiter::None:
      break;
  }
  return 0;
}
char close_char(zuk::Delimiter delimiter) {
  switch (delimiter) {
    case zuk::Delimiter::Parenthesis:
      return ')';
    case zuk::Delimiter::Brace:
      return '}';
    case zuk::Delimiter::Bracket:
      return ']';
    case zuk::Delimiter::None:
      break;
  }
  return 0;
}

// Whether a space goes between a tree ending in `before` (after
// `before_before`, if any) and one starting with `current`.
bool space_between(const zuk::Token* before_before, const zuk::Token& before,
                   const zuk::Token& current) {
  const auto is_punct = [](const zuk::Token& token, char ch) {
    return token.kind() == zuk::TokenKind::Punct && token.punct() == ch;
  };
  if (before.kind() == zuk::TokenKind::Punct) {
    if (before.spacing() == zuk::Spacing::Joint || before.punct() == '&' || before.punct() == '!') {
      return false;
    }
    // The second half of `::`.
    if (before.punct() == ':' && before_before != nullptr && is_punct(*before_before, ':') &&
        before_before->spacing() == zuk::Spacing::Joint) {
      return false;
    }
  }
  return !(is_punct(current, ',') || is_punct(current, ':'));
}

// Prints an output stream as Rust source. Created tokens are spaced the way
// rustfmt would space them; a splice prints the input source it stands for,
// comments and line breaks included. Brace groups and the entry list put each
// item on a line of its own; other lists stay on one line when they fit and
// otherwise fill as many lines as they need.
class Printer {
 public:
  Printer(const zuk::TokenStream& input, const zuk::SourceMap& map,
          std::function<std::ostream&()> out)
      : input_(input), map_(map), out_(std::move(out)) {}

  // Prints the trees of `output` as one sequence at `depth`.
  void write_trees(const zuk::TokenStream& output, int depth) {
    use(output);
    write_sequence(0, output.size(), depth);
  }
  // Prints the single token (not a group) at `index` of `output`.
  void write_token(const zuk::TokenStream& output, std::uint32_t index) {
    use(output);
    append_token(index, text_);
  }
  void put(char ch) { text_.push_back(ch); }

  // Fetches the source of a splice to come ahead, in three stages a few
  // announcements apart (its input tokens, their spans' ranges, the source),
  // so that the loads of many splices overlap.
  void announce(zuk::TokenRange range) {
    if (announced_ - used_ == kAnnounced) return;  // too far ahead: found when it comes
    Announced& next = announced_splices_[announced_ % kAnnounced];
    next = Announced{range, 0, 0, {}, 0};
    __builtin_prefetch(&input_.tokens[range.first]);
    __builtin_prefetch(&input_.tokens[range.last]);
    ++announced_;
    if (announced_ > kSpanStage && announced_ - kSpanStage - 1 >= used_) {
      find_spans(announced_splices_[(announced_ - kSpanStage - 1) % kAnnounced], true);
    }
    if (announced_ > kSourceStage && announced_ - kSourceStage - 1 >= used_) {
      find_source(announced_splices_[(announced_ - kSourceStage - 1) % kAnnounced]);
    }
  }
  // Ends the printout with a line break and hands it on.
  void finish() {
    text_.push_back('\n');
    flush();
  }

  // Breaks the line. No caller holds a position in `text_` across a line
  // break, so a long printout is handed on there, a piece at a time, instead
  // of being held whole.
  void new_line(int depth) {
    if (text_.size() >= kFlushBytes) {
      flush();
    }
    text_.push_back('\n');
    for (int i = 0; i < depth; ++i) {
      text_.append(kIndent);
    }
  }

 private:
  [[nodiscard]] bool is_punct(std::uint32_t index, char ch) const {
    const zuk::Token& token = output_->tokens[index];
    return token.kind() == zuk::TokenKind::Punct && token.punct() == ch;
  }

  [[nodiscard]] bool space_between(std::uint32_t previous, std::uint32_t current) const {
    return ::space_between(previous > 0 ? &output_->tokens[previous - 1] : nullptr,
                           output_->tokens[previous], output_->tokens[current]);
  }

  // Prints from `output` on, its splice sources found afresh.
  void use(const zuk::TokenStream& output) {
    output_ = &output;
    window_begin_ = 0;
    window_end_ = 0;
  }

  // Where the source of every splice among the output tokens from `begin`
  // on starts and ends, a window of them at a time. In slot order the
  // splices visit the input at random, each three loads deep (the input
  // token, its span's range, the source); found in a pass that does nothing
  // else, the loads of many splices overlap, and the printing then reads the
  // ranges in order.
  void find_splice_sources(std::uint32_t begin) {
    constexpr std::uint32_t kAhead = 32;
    window_begin_ = begin;
    window_end_ = begin + std::min(kWindow, output_->size() - begin);
    splice_at_.clear();
    splice_spans_.clear();
    splice_range_.clear();
    next_splice_ = 0;
    for (std::uint32_t i = window_begin_; i < window_end_; ++i) {
      if (i + kAhead < window_end_) {
        const zuk::Token& ahead = output_->tokens[i + kAhead];
        if (ahead.is_splice()) {
          __builtin_prefetch(&input_.tokens[ahead.spliced().first]);
          __builtin_prefetch(&input_.tokens[ahead.spliced().last]);
        }
      }
      const zuk::Token& token = output_->tokens[i];
      if (token.is_splice()) {
        splice_at_.push_back(i);
        splice_spans_.emplace_back(zuk::tree_span(input_, token.spliced().first),
                                   zuk::tree_span(input_, token.spliced().last));
      }
    }
    for (std::size_t i = 0; i < splice_spans_.size(); ++i) {
      if (i + kAhead < splice_spans_.size()) {
        map_.prefetch(splice_spans_[i + kAhead].first);
        map_.prefetch(splice_spans_[i + kAhead].second);
      }
      const auto [first, last] = splice_spans_[i];
      splice_range_.push_back({map_.range(first).begin, map_.range(last).end});
    }
  }

  struct Announced {
    zuk::TokenRange range;
    zuk::SpanId first_span;
    zuk::SpanId last_span;
    zuk::ByteRange source;
    std::uint8_t stage;  // 0: announced, 1: spans found, 2: source found
  };

  void find_spans(Announced& splice, bool fetch) {
    splice.first_span = zuk::tree_span(input_, splice.range.first);
    splice.last_span = zuk::tree_span(input_, splice.range.last);
    splice.stage = 1;
    if (fetch) {
      map_.prefetch(splice.first_span);
      map_.prefetch(splice.last_span);
    }
  }

  void find_source(Announced& splice) {
    if (splice.stage == 0) find_spans(splice, false);
    splice.source = {map_.range(splice.first_span).begin, map_.range(splice.last_span).end};
    splice.stage = 2;
    __builtin_prefetch(map_.source().data() + splice.source.begin);
  }

  // The source of `range` if it is the next splice announced.
  std::optional<zuk::ByteRange> take_announced(zuk::TokenRange range) {
    if (used_ == announced_) return std::nullopt;
    Announced& splice = announced_splices_[used_ % kAnnounced];
    if (splice.range != range) return std::nullopt;
    ++used_;
    if (splice.stage < 2) find_source(splice);
    return splice.source;
  }

  // The source of the splice at output `index`.
  [[nodiscard]] std::string_view splice_source(std::uint32_t index) {
    if (const std::optional<zuk::ByteRange> announced =
            take_announced(output_->tokens[index].spliced())) {
      return map_.source().substr(announced->begin, announced->end - announced->begin);
    }
    // The printing meets the splices in order, but goes back over a group
    // that does not fit on its line.
    if (index < window_begin_ || index >= window_end_) {
      find_splice_sources(index);
    }
    if (next_splice_ >= splice_at_.size() || splice_at_[next_splice_] != index) {
      next_splice_ = static_cast<std::size_t>(
          std::lower_bound(splice_at_.begin(), splice_at_.end(), index) - splice_at_.begin());
    }
    constexpr std::size_t kAhead = 16;
    if (next_splice_ + kAhead < splice_range_.size()) {
      __builtin_prefetch(map_.source().data() + splice_range_[next_splice_ + kAhead].begin);
    }
    const zuk::ByteRange range = splice_range_[next_splice_++];
    return map_.source().substr(range.begin, range.end - range.begin);
  }

  // Appends the text of a single token (not a group) to `out`.
  void append_token(std::uint32_t index, std::string& out) {
    const zuk::Token& token = output_->tokens[index];
    switch (token.kind()) {
      case zuk::TokenKind::Ident:
        if (token.raw()) {
          out.append("r#");
        }
        out.append(output_->text_of(token));
        break;
      case zuk::TokenKind::Punct:
        out.push_back(token.punct());
        break;
      case zuk::TokenKind::Literal:
        zuk::append_literal_source(*output_, token, out);
        break;
      case zuk::TokenKind::Splice:
        out.append(splice_source(index));
        break;
      case zuk::TokenKind::Parenthesized:
        out.push_back('(');
        out.append(splice_source(index));
        out.push_back(')');
        break;
      case zuk::TokenKind::Open:
      case zuk::TokenKind::Close:
        break;
    }
  }

  // Appends trees [begin, end) to `out` on one line, which starts at
  // `line_start` of `out`: false, `out` left half written, once the line is
  // longer than `limit` or breaks.
  [[nodiscard]] bool append_flat(std::uint32_t begin, std::uint32_t end, std::size_t limit,
                                 std::string& out, std::size_t line_start) {
    for (std::uint32_t i = begin; i < end; i = zuk::next_tree(*output_, i)) {
      if (i != begin && space_between(i - 1, i)) {
        out.push_back(' ');
      }
      const zuk::Token& token = output_->tokens[i];
      if (token.kind() == zuk::TokenKind::Open) {
        const bool brace = token.delimiter() == zuk::Delimiter::Brace && token.partner() > i + 1;
        out.push_back(open_char(token.delimiter()));
        if (brace) {
          out.push_back(' ');
        }
        if (!append_flat(i + 1, token.partner(), limit, out, line_start)) {
          return false;
        }
        if (brace) {
          out.push_back(' ');
        }
        out.push_back(close_char(token.delimiter()));
      } else {
        const std::size_t piece = out.size();
        append_token(i, out);
        // Only input source and literal text (a raw string) can hold a line
        // break.
        const bool may_break = token.is_splice() || token.kind() == zuk::TokenKind::Literal;
        if (may_break && out.find('\n', piece) != std::string::npos) {
          return false;
        }
      }
      if (out.size() - line_start > limit) {
        return false;
      }
    }
    return true;
  }

  [[nodiscard]] std::size_t column() const {
    const std::size_t line_start = text_.rfind('\n');
    return line_start == std::string::npos ? text_.size() : text_.size() - line_start - 1;
  }

  // Hands the text printed so far to the output stream.
  void flush() {
    out_().write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

  // Whether the group at `open` holds input tokens, as the entry list does
  // (the tuples inside it hold them too, but stay on one line).
  [[nodiscard]] bool holds_splice(std::uint32_t open) const {
    for (std::uint32_t i = open + 1; i < output_->tokens[open].partner(); ++i) {
      if (output_->tokens[i].is_splice()) {
        return true;
      }
    }
    return false;
  }

  // Where the item starting at `item` of a group closed at `close` ends.
  [[nodiscard]] std::uint32_t item_end(std::uint32_t item, std::uint32_t close) const {
    while (item < close && !is_punct(item, ',')) {
      item = zuk::next_tree(*output_, item);
    }
    return item;
  }

  void write_sequence(std::uint32_t begin, std::uint32_t end, int depth) {
    for (std::uint32_t i = begin; i < end; i = zuk::next_tree(*output_, i)) {
      if (i != begin && space_between(i - 1, i)) {
        text_.push_back(' ');
      }
      const zuk::Token& token = output_->tokens[i];
      if (token.kind() != zuk::TokenKind::Open) {
        append_token(i, text_);
        continue;
      }
      const bool empty = token.partner() == i + 1;
      // Fields and entries read best one per line; numbers fill lines.
      const bool entry_list = token.delimiter() == zuk::Delimiter::Bracket && holds_splice(i);
      if (!empty && (token.delimiter() == zuk::Delimiter::Brace || entry_list)) {
        write_one_per_line(i, depth);
        continue;
      }
      // Leave room for the comma that may follow the group.
      const std::size_t room = kLineWidth > column() + 1 ? kLineWidth - column() - 1 : 0;
      const std::size_t start = text_.size();
      if (!append_flat(i, token.partner() + 1, room, text_, start)) {
        text_.resize(start);
        write_filled(i, depth);
      }
    }
  }

  // A group with each item on a line of its own.
  void write_one_per_line(std::uint32_t open, int depth) {
    const zuk::Token& token = output_->tokens[open];
    text_.push_back(open_char(token.delimiter()));
    for (std::uint32_t item = open + 1; item < token.partner();) {
      std::uint32_t end = item_end(item, token.partner());
      new_line(depth + 1);
      write_sequence(item, end, depth + 1);
      if (end < token.partner()) {
        text_.push_back(',');
        ++end;
      }
      item = end;
    }
    new_line(depth);
    text_.push_back(close_char(token.delimiter()));
  }

  // A group with as many items on each line as fit.
  void write_filled(std::uint32_t open, int depth) {
    const zuk::Token& token = output_->tokens[open];
    text_.push_back(open_char(token.delimiter()));
    new_line(depth + 1);
    bool line_start = true;
    for (std::uint32_t item = open + 1; item < token.partner();) {
      std::uint32_t end = item_end(item, token.partner());
      const bool comma = end < token.partner();
      item_.clear();
      if (!append_flat(item, end, std::string::npos, item_, 0)) {
        // An item that breaks its line (a splice written over several
        // lines) starts a line of its own and is written as it stands.
        if (!line_start) {
          new_line(depth + 1);
        }
        write_sequence(item, end, depth + 1);
        if (comma) {
          text_.push_back(',');
        }
        line_start = false;
        item = comma ? end + 1 : end;
        continue;
      }
      if (comma) {
        item_.push_back(',');
      }
      if (!line_start && column() + 1 + item_.size() > kLineWidth) {
        new_line(depth + 1);
        line_start = true;
      }
      if (!line_start) {
        text_.push_back(' ');
      }
      text_.append(item_);
      line_start = false;
      item = comma ? end + 1 : end;
    }
    new_line(depth);
    text_.push_back(close_char(token.delimiter()));
  }

  const zuk::TokenStream* output_ = nullptr;
  const zuk::TokenStream& input_;
  const zuk::SourceMap& map_;
  std::function<std::ostream&()> out_;
  // The text printed since the last flush; it always holds the current line.
  std::string text_;
  std::string item_;  // scratch: one item of a filled group
  // Of the output tokens [window_begin_, window_end_): the index of every
  // splice, its first and last span, and where its source starts and ends.
  static constexpr std::uint32_t kWindow = std::uint32_t{1} << 16U;
  std::uint32_t window_begin_ = 0;
  std::uint32_t window_end_ = 0;
  std::vector<std::uint32_t> splice_at_;
  std::vector<std::pair<zuk::SpanId, zuk::SpanId>> splice_spans_;
  std::vector<zuk::ByteRange> splice_range_;
  std::size_t next_splice_ = 0;  // the splice the printing is likely to meet next
  // Splices announced and not yet printed, from the `used_`th announced to
  // the `announced_`th; the stages run that many announcements behind.
  static constexpr std::size_t kAnnounced = 256;
  static constexpr std::size_t kSpanStage = 16;
  static constexpr std::size_t kSourceStage = 40;
  std::array<Announced, kAnnounced> announced_splices_{};
  std::size_t announced_ = 0;
  std::size_t used_ = 0;
};

}  // namespace

namespace zuk::tool {

namespace {

// The printer fed token by token. A group is held until its layout is
// known: a non-empty brace group and a bracket group with input tokens in it
// (the entry list) put each item on a line of its own, so they are printed
// as their items come, each item's groups held in turn; any other group is
// held whole and laid out once it closes. A big table is never held whole:
// only a list without splices (the displacements) or one entry at a time.
class Layout final : public OutputSink {
 public:
  Layout(const TokenStream& input, const SourceMap& map, std::function<std::ostream&()> out)
      : printer_(input, map, std::move(out)) {}

  // Every token is appended to `held_` (a group's Close linked to its Open
  // there, if it was opened there), then taken.
  void ident(std::string_view name, SpanId span, bool raw) override {
    held_.push_ident(name, span, raw);
    take();
  }
  void punct(char ch, Spacing spacing, SpanId span) override {
    held_.push_punct(ch, spacing, span);
    take();
  }
  void literal(LiteralForm form, std::string_view text, SpanId span) override {
    held_.push_literal(text, span, form);
    take();
  }
  void splice(TokenRange range) override {
    held_.push_splice(range);
    take();
  }
  void parenthesized(TokenRange group) override {
    held_.push_parenthesized(group);
    take();
  }
  void open(Delimiter delimiter, SpanId span) override {
    open_.push_back(held_.open_group(delimiter, span));
    take();
  }
  // Of the held group opened last, or of the group streamed last.
  void close() override {
    if (!open_.empty()) {
      held_.close_group(open_.back());
      open_.pop_back();
    } else {
      held_.push_close(frames_.empty() ? Delimiter::Parenthesis : frames_.back().delimiter);
    }
    take();
  }
  // `range` is among the next splices to come, after those announced before.
  void announce(TokenRange range) { printer_.announce(range); }
  void finish() { printer_.finish(); }

 private:
  void take() {
    if (hold_ != Hold::None) {
      hold_more();
    } else {
      process();
    }
  }

  // What the group at held_[0] waits for.
  enum class Hold : std::uint8_t {
    None,     // nothing held: held_ holds the one token being processed
    Brace,    // a brace group: whether it is empty
    Bracket,  // a bracket group: whether input tokens stand in it
    Group,    // any other group: its end
  };
  // A group printed one item per line as its items come.
  struct Frame {
    Delimiter delimiter;
    int depth;
    bool item_start;  // the next token starts an item (or closes the group)
  };

  void hold_more() {
    const Token& token = held_.tokens.back();
    if (open_.empty()) {
      lay_out_held();
    } else if (hold_ == Hold::Brace || (hold_ == Hold::Bracket && token.is_splice())) {
      stream_held();
    }
  }

  // The token at held_[0], no group being held.
  void process() {
    const Token token = held_.tokens.front();
    Frame* frame = frames_.empty() ? nullptr : &frames_.back();
    if (frame != nullptr) {
      if (frame->item_start) {
        if (token.kind() == TokenKind::Close) {
          end_frame();
          return;
        }
        printer_.new_line(frame->depth + 1);
        frame->item_start = false;
        first_ = true;
      }
      if (token.kind() == TokenKind::Punct && token.punct() == ',') {
        printer_.put(',');
        frame->item_start = true;
        remember(token);
        clear_held();
        return;
      }
      if (token.kind() == TokenKind::Close) {
        end_frame();
        return;
      }
    }
    const int depth = frame == nullptr ? 0 : frame->depth + 1;
    if (!first_ && space_between(has_before_before_ ? &before_before_ : nullptr, before_, token)) {
      printer_.put(' ');
    }
    first_ = false;
    if (token.kind() == TokenKind::Open) {
      hold_depth_ = depth;
      hold_ = token.delimiter() == Delimiter::Brace     ? Hold::Brace
              : token.delimiter() == Delimiter::Bracket ? Hold::Bracket
                                                        : Hold::Group;
      return;
    }
    printer_.write_token(held_, 0);
    remember(token);
    clear_held();
  }

  // The held group is complete and not streamed: laid out whole.
  void lay_out_held() {
    printer_.write_trees(held_, hold_depth_);
    const std::size_t size = held_.tokens.size();
    remember(held_.tokens[size - 2]);
    remember(held_.tokens[size - 1]);
    hold_ = Hold::None;
    clear_held();
  }

  // The held group puts its items on lines of their own: its opening is
  // printed, and what it holds so far taken again as the group's own tokens.
  void stream_held() {
    TokenStream pending = std::move(held_);
    held_ = TokenStream{};
    open_.clear();
    const Token opening = pending.tokens.front();
    printer_.put(open_char(opening.delimiter()));
    remember(opening);
    frames_.push_back(Frame{opening.delimiter(), hold_depth_, true});
    hold_ = Hold::None;
    write_tokens(pending, 1, pending.size(), *this);
  }

  void end_frame() {
    const Frame frame = frames_.back();
    frames_.pop_back();
    printer_.new_line(frame.depth);
    printer_.put(close_char(frame.delimiter));
    remember(held_.tokens.front());
    first_ = false;
    clear_held();
  }

  void remember(const Token& token) {
    before_before_ = before_;
    has_before_before_ = has_before_;
    before_ = token;
    has_before_ = true;
  }

  void clear_held() {
    held_.tokens.clear();
    held_.text.clear();
  }

  Printer printer_;
  TokenStream held_;
  std::vector<std::uint32_t> open_;  // held groups not yet closed
  Hold hold_ = Hold::None;
  int hold_depth_ = 0;  // the depth of the sequence the held group stands in
  std::vector<Frame> frames_;
  bool first_ = true;  // the next tree is the first of its sequence
  // The last two tokens printed, for the space before the next tree.
  Token before_;
  Token before_before_;
  bool has_before_ = false;
  bool has_before_before_ = false;
};

// The tokens emission writes, held a short way before they are laid out.
// The entries come in slot order, so their splices name random places of the
// input, each a chain of dependent loads away from its source (the input
// token, its span's range, the text); each splice is announced to the
// printer as it enters the window, which fetches those loads in stages
// while the tokens ahead of it are printed, so the misses of many splices
// overlap. When the window is full (`kAheadSplices` splices, or
// `kWindowTokens` tokens where splices are rare) its older half is laid
// out, in the order it came; `finish` lays out the rest.
class StreamPrinter final : public ExpansionPrinter {
 public:
  StreamPrinter(const TokenStream& input, const SourceMap& map, std::function<std::ostream&()> out)
      : layout_(input, map, std::move(out)) {}

  void ident(std::string_view name, SpanId span, bool raw) override {
    hold(Held{TokenKind::Ident, raw ? std::uint8_t{1} : std::uint8_t{0}, {}, 0, span, 0, 0}, name);
  }
  void punct(char ch, Spacing spacing, SpanId span) override {
    hold(Held{TokenKind::Punct, static_cast<std::uint8_t>(spacing), {}, ch, span, 0, 0});
  }
  void literal(LiteralForm form, std::string_view text, SpanId span) override {
    hold(Held{TokenKind::Literal, static_cast<std::uint8_t>(form), {}, 0, span, 0, 0}, text);
  }
  void splice(TokenRange range) override { hold_splice(TokenKind::Splice, range); }
  void parenthesized(TokenRange group) override { hold_splice(TokenKind::Parenthesized, group); }
  void open(Delimiter delimiter, SpanId span) override {
    hold(Held{TokenKind::Open, 0, delimiter, 0, span, 0, 0});
  }
  // The layout links the groups, and knows a Close's delimiter.
  void close() override { hold(Held{TokenKind::Close, 0, {}, 0, kCallSite, 0, 0}); }
  void finish() override {
    lay_out(0, 0);
    layout_.finish();
  }

 private:
  // What the window holds at most, and keeps when it is worked down.
  static constexpr std::uint32_t kWindowTokens = 1024;  // a power of two
  static constexpr std::uint32_t kAheadSplices = 128;
  static constexpr std::uint32_t kLeastTokens = kWindowTokens / 2;
  static constexpr std::uint32_t kLeastSplices = kAheadSplices / 2;

  // A token as the sink's call gave it.
  struct Held {
    TokenKind kind;
    std::uint8_t flag;  // Punct: the spacing. Ident: raw. Literal: the form.
    Delimiter delimiter;
    char punct;
    SpanId span;
    // Splices: the input tokens. Ident and Literal: the text's size, then
    // nothing.
    std::uint32_t first;
    std::uint32_t last;
  };
  static_assert(sizeof(Held) == 16);

  [[nodiscard]] static std::uint32_t slot(std::uint32_t count) { return count % kWindowTokens; }

  // Holds `token` (and its text), then makes room for the next if the
  // window is full: nothing the caller passed is needed after the call.
  void hold(const Held& token) {
    tokens_[slot(end_++)] = token;
    if (end_ - next_ == kWindowTokens) lay_out(kLeastTokens, kLeastSplices);
  }
  void hold(Held token, std::string_view text) {
    const std::uint32_t at = slot(end_);
    token.first = static_cast<std::uint32_t>(text.size());
    if (text.size() <= kShortText) {
      std::memcpy(short_texts_[at].data(), text.data(), text.size());
    } else {
      long_texts_[at].assign(text);
    }
    hold(token);
  }

  void hold_splice(TokenKind kind, TokenRange range) {
    layout_.announce(range);
    const Held token{kind, 0, {}, 0, kCallSite, range.first, range.last};
    if (++splices_ == kAheadSplices) {
      tokens_[slot(end_++)] = token;
      lay_out(kLeastTokens, kLeastSplices);
    } else {
      hold(token);
    }
  }

  // Lays out the tokens held longest until no more than `tokens` are held,
  // `splices` of them splices. The window is worked down in one go, not a
  // token for each that comes, which costs a call and a test a token less.
  void lay_out(std::uint32_t tokens, std::uint32_t splices) {
    while (end_ - next_ > tokens || splices_ > splices) lay_out_next();
  }

  void lay_out_next() {
    const std::uint32_t at = slot(next_++);
    const Held& token = tokens_[at];
    switch (token.kind) {
      case TokenKind::Ident:
        layout_.ident(text(at), token.span, token.flag != 0);
        break;
      case TokenKind::Punct:
        layout_.punct(token.punct, static_cast<Spacing>(token.flag), token.span);
        break;
      case TokenKind::Literal:
        layout_.literal(static_cast<LiteralForm>(token.flag), text(at), token.span);
        break;
      case TokenKind::Open:
        layout_.open(token.delimiter, token.span);
        break;
      case TokenKind::Close:
        layout_.close();
        break;
      case TokenKind::Splice:
        --splices_;
        layout_.splice({token.first, token.last});
        break;
      case TokenKind::Parenthesized:
        --splices_;
        layout_.parenthesized({token.first, token.last});
        break;
    }
  }

  // The text of the identifier or literal at `at`.
  [[nodiscard]] std::string_view text(std::uint32_t at) const {
    const std::uint32_t size = tokens_[at].first;
    return size <= kShortText ? std::string_view(short_texts_[at].data(), size)
                              : std::string_view(long_texts_[at]);
  }

  Layout layout_;
  // The tokens held, from the `next_`th the window was given to the one
  // before the `end_`th (counts that wrap), each at slot(count).
  std::array<Held, kWindowTokens> tokens_{};
  std::uint32_t next_ = 0;
  std::uint32_t end_ = 0;
  std::uint32_t splices_ = 0;  // of the tokens held
  // An identifier's or a literal's text, in its slot's short text if it
  // fits, else in its long text.
  static constexpr std::size_t kShortText = 32;
  std::array<std::array<char, kShortText>, kWindowTokens> short_texts_{};
  std::array<std::string, kWindowTokens> long_texts_;
};

}  // namespace

std::unique_ptr<ExpansionPrinter> expansion_printer(const TokenStream& input, const SourceMap& map,
                                                    std::function<std::ostream&()> out) {
  return std::make_unique<StreamPrinter>(input, map, std::move(out));
}

}  // namespace zuk::tool

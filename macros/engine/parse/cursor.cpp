/*
 * Walks a flat token array in which an opening token knows the index of its closing one, so a
 * whole group is stepped over in one jump. The grammar tests what lies ahead, counted in token
 * trees, and then consumes it; the eat methods do both and leave the position alone on a mismatch.
 * Entering a group narrows the end bound to its closing token, which confines lookahead to that
 * group until the saved bounds are handed back on leaving. Positions skip empty invisible groups
 * on arrival, so the tests need not expect them. Tokens left unread in a group are recorded as an
 * error while parsing goes on behind it.
 */
#include "parse/internal/cursor.h"

#include <array>
#include <string>

#include "diagnostics/messages.h"

namespace zuk::internal {

namespace {

// Whether rustc's token builder glues `first` and the joint character after
// it into one operator. Gluing is pairwise from the left: `&&=` is `&&`
// then `=`.
bool glues(char first, char next) {
  // Only the characters are compared here; the caller must check that the two tokens are joint.
  switch (first) {
    case '=':
      return next == '=' || next == '>';
    case '<':
      return next == '=' || next == '<' || next == '-';
    case '>':
      return next == '=' || next == '>';
    case '&':
    case '|':
      return next == first || next == '=';
    case '-':
      return next == '=' || next == '>';
    case '!':
    case '+':
    case '*':
    case '/':
    case '%':
    case '^':
      return next == '=';
    case '.':
    case ':':
      return next == first;
    default:
      return false;
  }
}

// The three-character operators, glued from a two-character one.
bool glues(Op two, char next) {
  // Completes `<<=`, `>>=`, `..=` and `...`. After `&&` nothing glues, so `&&=` stays `&&` with a
  // separate `=`.
  return (next == '=' && (two == "<<" || two == ">>" || two == "..")) ||
         (two == ".." && next == '.');
}

}  // namespace

// Keeps the leftover that comes first in the stream, whatever order the groups are left in. With
// reports at tokens 9, 5 and 7, the 5 replaces the 9 and the 7 is dropped.
void Leftover::record(const TokenStream& stream, std::uint32_t token, Delimiter delimiter) {
  if (error && index <= token) return;
  std::string_view message = messages::kUnexpectedToken;
  switch (delimiter) {
    case Delimiter::Parenthesis:
      message = messages::kUnexpectedTokenParen;
      break;
    case Delimiter::Brace:
      message = messages::kUnexpectedTokenBrace;
      break;
    case Delimiter::Bracket:
      message = messages::kUnexpectedTokenBracket;
      break;
    case Delimiter::None:
      break;
  }
  error = Error{std::string(message), error_start(stream, token), error_end(stream, token)};
  index = token;
}

// The first index from `index` on that is not an empty invisible group.
// Most tokens are no Open at all: that test stays inline in every caller.
inline std::uint32_t Cursor::skip_empty(std::uint32_t index) const {
  // The bound is tested before the token is read, since `index` may equal `end_`.
  if (index >= end_ || !stream_->tokens[index].is(TokenKind::Open)) return index;
  return skip_empty_groups(index);
}

Cursor::Cursor(const TokenStream& stream, std::uint32_t pos, std::uint32_t end, SpanId end_span,
               Delimiter delimiter, Edition edition)
    : stream_(&stream),
      pos_(pos),
      end_(end),
      end_span_(end_span),
      delimiter_(delimiter),
      edition_(edition) {
  // Establishes the invariant that `pos_` is not on an empty invisible group. Each move restores
  // it, and `peek(0)` relies on it.
  pos_ = skip_empty(pos_);
}

// `index` must be a valid token index. For `⟪⟪⟫⟫` at tokens 4 to 7, the loop sees the inner pair
// at 5 and 6 and the answer is true.
bool Cursor::is_empty_invisible(std::uint32_t index) const {
  const Token& token = stream_->tokens[index];
  if (token.kind() != TokenKind::Open || token.delimiter() != Delimiter::None) return false;
  // Nested empty invisible groups are empty too; scanning stops at the first
  // real token, so a non-empty group costs only its leading delimiters.
  for (std::uint32_t i = index + 1; i < token.partner(); ++i) {
    const Token& inner = stream_->tokens[i];
    const bool delimiter_only =
        (inner.kind() == TokenKind::Open || inner.kind() == TokenKind::Close) &&
        inner.delimiter() == Delimiter::None;
    if (!delimiter_only) return false;
  }
  return true;
}

// Loops because several empty groups can stand side by side; each round jumps behind the closing
// token of one.
std::uint32_t Cursor::skip_empty_groups(std::uint32_t index) const {
  while (index < end_) {
    const Token& token = stream_->tokens[index];
    if (token.kind() != TokenKind::Open || token.delimiter() != Delimiter::None ||
        !is_empty_invisible(index)) {
      break;
    }
    index = token.partner() + 1;
  }
  return index;
}

// Steps over whole trees: in `a (b c) d` with `a` at 0, two ahead is `d` at 5, not `b`. Running
// out of trees gives `end_`, so callers have one value to test for.
std::uint32_t Cursor::index_ahead(std::size_t ahead) const {
  std::uint32_t index = pos_;
  for (; ahead > 0 && index < end_; --ahead) index = skip_empty(next_tree(*stream_, index));
  return index < end_ ? index : end_;
}

const Token* Cursor::peek(std::size_t ahead) const {
  // The current position needs no walk, as `pos_` has already been moved past empty groups.
  const std::uint32_t index = ahead == 0 ? pos_ : index_ahead(ahead);
  return index < end_ ? &stream_->tokens[index] : nullptr;
}

// Tests a single character, even one that begins a longer operator: `<` matches at `<<`. Use `op`
// where the whole operator matters.
bool Cursor::punct(char ch, std::size_t ahead) const {
  const Token* token = peek(ahead);
  return token != nullptr && token->kind() == TokenKind::Punct && token->punct() == ch;
}

bool Cursor::ident(std::size_t ahead) const {
  const Token* token = peek(ahead);
  return token != nullptr && token->kind() == TokenKind::Ident;
}

bool Cursor::literal(std::size_t ahead) const {
  const Token* token = peek(ahead);
  return token != nullptr && token->kind() == TokenKind::Literal;
}

bool Cursor::keyword(std::string_view word, std::size_t ahead) const {
  const Token* token = peek(ahead);
  // A raw identifier such as `r#match` is a plain name, so it is not taken for the keyword.
  return token != nullptr && token->kind() == TokenKind::Ident && !token->raw() &&
         stream_->text_of(*token) == word;
}

bool Cursor::group(Delimiter delimiter, std::size_t ahead) const {
  const Token* token = peek(ahead);
  return token != nullptr && token->kind() == TokenKind::Open && token->delimiter() == delimiter;
}

bool Cursor::any_group(std::size_t ahead) const {
  const Token* token = peek(ahead);
  return token != nullptr && token->kind() == TokenKind::Open;
}

bool Cursor::empty_group(std::size_t ahead) const {
  const std::uint32_t index = index_ahead(ahead);
  if (index >= end_) return false;
  const Token& token = stream_->tokens[index];
  // Adjacent opening and closing tokens mean empty. Parentheses around an empty invisible group do
  // not count, because a token lies between them.
  return token.kind() == TokenKind::Open && token.partner() == index + 1;
}

bool Cursor::last_closed(Delimiter delimiter) const {
  const Token& last = stream_->tokens[last_];
  return last.kind() == TokenKind::Close && last.delimiter() == delimiter;
}

// Returns how many trees the lifetime takes up, for callers that must step over it: 2 for a loose
// quote and name, 1 for a substituted group, 0 for no lifetime.
std::size_t Cursor::lifetime_trees_at(std::uint32_t index) const {
  if (index >= end_) return 0;
  const std::vector<Token>& tokens = stream_->tokens;
  const auto quoted_name = [&](std::uint32_t at) {
    // Reads the token after `at` without a bounds check, so both uses below first make sure that
    // it exists.
    const Token& quote = tokens[at];
    return quote.kind() == TokenKind::Punct && quote.punct() == '\'' &&
           quote.spacing() == Spacing::Joint && tokens[at + 1].kind() == TokenKind::Ident;
  };
  const Token& token = tokens[index];
  if (token.kind() == TokenKind::Open) {
    // rustc hands a `$l:lifetime` on as an invisible group around it.
    const bool substituted = token.delimiter() == Delimiter::None && token.partner() == index + 3 &&
                             quoted_name(index + 1);
    return substituted ? 1 : 0;
  }
  return index + 1 < end_ && quoted_name(index) ? 2 : 0;
}

bool Cursor::lifetime(std::size_t ahead) const {
  return lifetime_trees_at(index_ahead(ahead)) != 0;
}

std::size_t Cursor::lifetime_trees(std::size_t ahead) const {
  return lifetime_trees_at(index_ahead(ahead));
}

// Call this only when the cursor is on a lifetime, since nothing is checked here. The name follows
// the quote, which in a substituted lifetime itself follows the opening token.
const Token& Cursor::lifetime_name() const {
  const bool substituted = stream_->tokens[pos_].kind() == TokenKind::Open;
  return stream_->tokens[pos_ + (substituted ? 2 : 1)];
}

bool Cursor::block(std::size_t ahead) const {
  std::uint32_t index = index_ahead(ahead);
  if (index >= end_) return false;
  const std::vector<Token>& tokens = stream_->tokens;
  for (;;) {
    const Token& token = tokens[index];
    if (token.kind() != TokenKind::Open) return false;
    if (token.delimiter() == Delimiter::Brace) return true;
    if (token.delimiter() != Delimiter::None) return false;
    // The group's one tree must be the block (or another such group).
    const Token& inner = tokens[index + 1];
    if (inner.kind() != TokenKind::Open || inner.partner() + 1 != token.partner()) return false;
    // Goes one level in and tests again, so `⟪⟪{}⟫⟫` is a block, while `⟪{} x⟫` fails above
    // because the brace group does not end right before the outer closing token.
    ++index;
  }
}

const Token* Cursor::inside_invisible(std::size_t ahead) const {
  const std::uint32_t index = index_ahead(ahead);
  if (index >= end_) return nullptr;
  const Token& token = stream_->tokens[index];
  if (token.kind() != TokenKind::Open || token.delimiter() != Delimiter::None) return nullptr;
  // The group has contents, since empty ones were skipped, but this first token may itself open a
  // nested group.
  return &stream_->tokens[index + 1];
}

bool Cursor::literal_group(std::size_t ahead) const {
  const Token* inner = inside_invisible(ahead);
  if (inner == nullptr) return false;
  const Token* last = &stream_->tokens[stream_->tokens[index_ahead(ahead)].partner()];
  // Allows one leading minus. For `⟪-1⟫` at tokens 4 to 7, `inner` moves from 5 to 6, and 6 + 1 is
  // the closing token, so the group holds nothing else.
  if (inner->kind() == TokenKind::Punct && inner->punct() == '-') ++inner;
  const bool boolean = inner->kind() == TokenKind::Ident && !inner->raw() &&
                       (stream_->text_of(*inner) == "true" || stream_->text_of(*inner) == "false");
  return (inner->kind() == TokenKind::Literal || boolean) && inner + 1 == last;
}

// Gives an empty view at the end, on punctuation and on groups, so callers can compare the text
// without testing the kind first.
std::string_view Cursor::text(std::size_t ahead) const {
  const Token* token = peek(ahead);
  if (token == nullptr ||
      (token->kind() != TokenKind::Ident && token->kind() != TokenKind::Literal)) {
    return {};
  }
  return stream_->text_of(*token);
}

Op Cursor::op(std::size_t ahead) const {
  // The operator at the current position is cached, as the grammar asks for it repeatedly. The key
  // is the position itself, so moving on needs no reset.
  if (ahead == 0 && op_pos_ == pos_) return op_;
  const std::uint32_t start = ahead == 0 ? pos_ : index_ahead(ahead);
  if (start >= end_) return {};
  const std::vector<Token>& tokens = stream_->tokens;
  const Token& first = tokens[start];
  if (first.kind() != TokenKind::Punct) return {};
  Op op;
  op.push(first.punct());
  const auto joint_with_next = [&](std::uint32_t index) {
    return tokens[index].spacing() == Spacing::Joint && index + 1 < end_ &&
           tokens[index + 1].kind() == TokenKind::Punct;
  };
  // One character stands alone if the next is spaced apart, outside the group or does not glue: `<
  // =` gives `<`, while `<=` goes on.
  if (!joint_with_next(start) || !glues(first.punct(), tokens[start + 1].punct())) {
    if (ahead == 0) {
      op_pos_ = pos_;
      op_ = op;
    }
    return op;
  }
  op.push(tokens[start + 1].punct());
  // The joint test comes first because it also proves that the third token is within bounds.
  if (joint_with_next(start + 1) && glues(op, tokens[start + 2].punct()))
    op.push(tokens[start + 2].punct());
  if (ahead == 0) {
    op_pos_ = pos_;
    op_ = op;
  }
  return op;
}

// Unlike `op`, this ignores what follows the last character, so `<` is found at the start of `<<`.
// Characters before the last must be joint to their successor.
bool Cursor::spells(std::string_view chars) const {
  if (pos_ + chars.size() > end_) return false;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const Token& token = stream_->tokens[pos_ + i];
    if (token.kind() != TokenKind::Punct || token.punct() != chars[i]) return false;
    if (i + 1 < chars.size() && token.spacing() != Spacing::Joint) return false;
  }
  return true;
}

void Cursor::bump() {
  if (pos_ >= end_) return;
  const std::uint32_t next = next_tree(*stream_, pos_);
  // `last_` is the final token of the consumed tree, for a group its closing token. It is taken
  // before skipping, so that a skipped empty group does not count as consumed.
  last_ = next - 1;
  pos_ = skip_empty(next);
}

void Cursor::bump(std::size_t trees) {
  for (; trees > 0; --trees) bump();
}

bool Cursor::eat_punct(char ch) {
  if (!punct(ch)) return false;
  bump();
  return true;
}

bool Cursor::eat_spelled(std::string_view chars) {
  if (!spells(chars)) return false;
  // Each operator character is a token of its own, so the length is also the number of trees to
  // consume.
  bump(chars.size());
  return true;
}

bool Cursor::eat_op(Op wanted) {
  // Compares the whole glued operator: asking for `=` does not take the first half of `==`, as
  // `eat_punct` would.
  if (op() != wanted) return false;
  bump(wanted.size());
  return true;
}

bool Cursor::eat_keyword(std::string_view word) {
  if (!keyword(word)) return false;
  bump();
  return true;
}

SpanId Cursor::span() const {
  return pos_ < end_ ? stream_->tokens[pos_].span() : end_span_;
}

ErrorSpans Cursor::error_spans() const {
  return pos_ < end_ ? error_at(*stream_, pos_) : ErrorSpans{end_span_, end_span_};
}

// The cursor must be on an opening token, which callers check first. Keep the returned bounds and
// pass them to the matching `leave`, innermost group first.
Cursor::Bounds Cursor::enter() {
  const Bounds outer{end_, end_span_, delimiter_};
  const Token& open = stream_->tokens[pos_];
  end_ = open.partner();
  // The end of a fragment is reported at its last token, not at the `$k`
  // its invisible group is spanned with.
  end_span_ = open.delimiter() == Delimiter::None ? error_end(*stream_, open.partner())
                                                  : stream_->tokens[open.partner()].span();
  delimiter_ = open.delimiter();
  // Runs after `end_` is set, so skipping stops at this group's closing token. In an empty group
  // the cursor is at its end at once.
  pos_ = skip_empty(pos_ + 1);
  return outer;
}

void Cursor::leave(const Bounds& outer) {
  // While inside a group, `end_` is the index of its closing token; save it before the outer bound
  // overwrites it. Unread tokens are jumped over without a report.
  const std::uint32_t close = end_;
  end_ = outer.end;
  end_span_ = outer.end_span;
  delimiter_ = outer.delimiter;
  last_ = close;
  pos_ = skip_empty(close + 1);
}

void Cursor::leave_partly_read(const Bounds& outer, Leftover& leftover) {
  // Must come before `leave`, which overwrites the position and the delimiter that select the
  // token and the message.
  if (pos_ < end_) leftover.record(*stream_, pos_, delimiter_);
  leave(outer);
}

}  // namespace zuk::internal

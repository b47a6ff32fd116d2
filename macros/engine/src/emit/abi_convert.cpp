/*
 * Translates the flat token records of the C ABI into the engine's token stream and back, checking
 * both directions. On the way in, each record becomes one token at the same index, and a stack of
 * open groups links every opening delimiter with its closing one. On the way out, each output
 * token becomes one record, and the input's tree structure is used to check that splices name
 * whole top-level trees and never overlap. A broken rule ends in `stop`, so neither direction
 * hands back a partial result.
 */
#include "emit/abi_convert.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "zuk/shared/stop.h"

namespace zuk::internal {

namespace {

// How many output tokens ahead the conversion asks for the memory a splice
// check will touch.
constexpr std::size_t kPrefetchDistance = 48;

// Does not return, so the code after a failed check can rely on the condition it tested.
[[noreturn]] void malformed(std::string_view what, std::size_t index) {
  stop("internal error: malformed input tokens: " + std::string(what) + " at token " +
       std::to_string(index));
}

// The characters the host makes punctuation tokens of.
bool is_host_punct(std::uint32_t ch) {
  constexpr std::string_view kPunct = "=<>!~+-*/%^&|@.,;:#$?'";
  // The range test comes before the narrowing cast: 0x13D would otherwise shrink to 0x3D and pass
  // as '='.
  return ch < 0x80 && kPunct.find(static_cast<char>(ch)) != std::string_view::npos;
}

// Relies on `ZUK_DELIM_NONE` being the highest delimiter number. `to_delimiter` casts without a
// check, so a record's delimiter has to pass here first.
bool is_delimiter(std::uint8_t delimiter) {
  return delimiter <= ZUK_DELIM_NONE;
}

Delimiter to_delimiter(std::uint8_t delimiter) {
  return static_cast<Delimiter>(delimiter);
}

std::uint8_t from_delimiter(Delimiter delimiter) {
  return static_cast<std::uint8_t>(delimiter);
}

// Points `token` at its text, which must lie inside the buffer and be
// non-empty; identifiers and literals without text do not exist.
void set_text(Token& token, const ZukToken& record, std::string_view text, std::size_t index) {
  // Added in 64 bits because a 32-bit sum could wrap: offset 4294967295 with length 2 would come
  // out as 1 and pass the bounds test.
  const std::uint64_t end = std::uint64_t{record.text_offset} + record.text_len;
  if (end > text.size()) {
    malformed("text out of bounds", index);
  }
  if (record.text_len == 0) {
    malformed("empty text", index);
  }
  // The token keeps an offset, not a pointer, so it is valid for any copy of the whole buffer,
  // such as the one in `stream.text`.
  token.text_begin = record.text_offset;
  token.text_size = record.text_len;
}

}  // namespace

TokenStream input_from_abi(std::span<const ZukToken> tokens, std::string_view text) {
  // Token indices and text offsets are 32-bit throughout the engine.
  if (tokens.size() >= std::numeric_limits<std::uint32_t>::max() ||
      text.size() > std::numeric_limits<std::uint32_t>::max()) {
    // Checked before anything is converted, so the casts of `i` to 32 bits below lose nothing.
    stop("internal error: input of " + std::to_string(tokens.size()) + " tokens and " +
         std::to_string(text.size()) + " text bytes is too large");
  }
  TokenStream stream;
  // The text has to be in the stream before the loop, which reads identifiers back through
  // `text_of`.
  stream.text.assign(text);
  stream.tokens.reserve(tokens.size());
  // Indices of the groups still open, innermost last.
  std::vector<std::uint32_t> open_groups;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const ZukToken& record = tokens[i];
    Token token;
    token.span = record.span;
    switch (record.kind) {
      case ZUK_TOKEN_IDENT: {
        if (record.flags > 1) {
          malformed("unknown identifier flags", i);
        }
        token.kind = TokenKind::Ident;
        set_text(token, record, text, i);
        token.raw = record.flags == 1;
        // The host prints a raw identifier as `r#name`; the engine keeps the
        // name alone and the flag, whichever way the adapter sends it.
        if (stream.text_of(token).starts_with("r#") && token.text_size > 2) {
          // `r#type` has 6 bytes and becomes `type` with 4, two bytes further on. A bare `r#` is
          // left as it is, since stripping it would leave an empty name.
          token.raw = true;
          token.text_begin += 2;
          token.text_size -= 2;
        }
        break;
      }
      case ZUK_TOKEN_PUNCT:
        if (!is_host_punct(record.punct)) {
          malformed("unknown punctuation character", i);
        }
        if (record.spacing > 1) {
          malformed("unknown spacing", i);
        }
        token.kind = TokenKind::Punct;
        token.punct = static_cast<char>(record.punct);
        token.spacing = record.spacing == 1 ? Spacing::Joint : Spacing::Alone;
        break;
      case ZUK_TOKEN_LITERAL:
        if (record.flags != ZUK_LITERAL_SOURCE) {
          malformed("input literal not in source form", i);
        }
        token.kind = TokenKind::Literal;
        set_text(token, record, text, i);
        break;
      case ZUK_TOKEN_OPEN:
        if (!is_delimiter(record.delimiter)) {
          malformed("unknown delimiter", i);
        }
        token.kind = TokenKind::Open;
        token.delimiter = to_delimiter(record.delimiter);
        token.whole_span = record.whole_span;
        // The record index serves as the token index too, because each pass of the loop pushes
        // exactly one token.
        open_groups.push_back(static_cast<std::uint32_t>(i));
        break;
      case ZUK_TOKEN_CLOSE: {
        if (open_groups.empty()) {
          malformed("closing a group that is not open", i);
        }
        const std::uint32_t open = open_groups.back();
        open_groups.pop_back();
        // The opening delimiter was already validated, so an unknown closing value cannot match it
        // and needs no range check of its own.
        if (record.delimiter != from_delimiter(stream.tokens[open].delimiter)) {
          malformed("closing delimiter does not match", i);
        }
        token.kind = TokenKind::Close;
        token.delimiter = stream.tokens[open].delimiter;
        token.whole_span = stream.tokens[open].whole_span;
        // Partners link both ways: for `( a )` at tokens 0 to 2, token 0 gets partner 2 and token
        // 2 gets partner 0.
        token.partner = open;
        stream.tokens[open].partner = static_cast<std::uint32_t>(i);
        break;
      }
      default:
        malformed("unknown token kind", i);
    }
    stream.tokens.push_back(token);
  }
  if (!open_groups.empty()) {
    // Names the innermost open group: for `( [` that is token 1.
    malformed("group never closed", open_groups.back());
  }
  return stream;
}

std::unique_ptr<AbiStorage> output_to_abi(Output output, const TokenStream& input) {
  // A splice must begin where a top-level tree begins and end where one ends,
  // and no input token may be handed out twice. Splices come in slot order,
  // which is random over the input, so they only touch two small arrays: the
  // tree boundaries, and a difference array of how many splices cover each
  // token, summed up in one pass at the end.
  constexpr std::uint8_t kTreeStart = 1;
  constexpr std::uint8_t kTreeLast = 2;
  // For the input `a ( b ) ,` the five entries become 3, 1, 0, 2, 3: a single-token tree both
  // starts and ends at its token, and tokens inside a group get no mark.
  std::vector<std::uint8_t> boundary(input.size());
  for (std::uint32_t i = 0; i < input.size(); i = next_tree(input, i)) {
    boundary[i] |= kTreeStart;
    boundary[next_tree(input, i) - 1] |= kTreeLast;
  }
  // One entry longer than the input, so that a splice ending at the last token can still write to
  // `last + 1`.
  std::vector<std::int32_t> cover_delta(std::size_t{input.size()} + 1);

  auto storage = std::make_unique<AbiStorage>();
  storage->tokens.reserve(output.tokens.size());
  for (std::size_t k = 0; k < output.tokens.size(); ++k) {
    const OutputToken& token = output.tokens[k];
    if (k + kPrefetchDistance < output.tokens.size()) {
      const OutputToken& ahead = output.tokens[k + kPrefetchDistance];
      if (ahead.kind == OutputKind::Splice && ahead.input.last < input.size()) {
        __builtin_prefetch(&boundary[ahead.input.first]);
        __builtin_prefetch(&boundary[ahead.input.last]);
        __builtin_prefetch(&cover_delta[ahead.input.first]);
        __builtin_prefetch(&cover_delta[ahead.input.last + 1]);
      }
    }
    // Zeroed first, so the fields that a token kind does not set go out as zero.
    ZukToken record{};
    record.span = token.span;
    switch (token.kind) {
      case OutputKind::Ident:
        record.kind = ZUK_TOKEN_IDENT;
        record.flags = token.raw ? 1 : 0;
        record.text_offset = token.text_begin;
        record.text_len = token.text_size;
        break;
      case OutputKind::Punct:
        record.kind = ZUK_TOKEN_PUNCT;
        // Goes through `unsigned char` so that a negative `char` is not sign-extended into a huge
        // code.
        record.punct = static_cast<unsigned char>(token.punct);
        record.spacing = token.spacing == Spacing::Joint ? 1 : 0;
        break;
      case OutputKind::Literal:
        record.kind = ZUK_TOKEN_LITERAL;
        // The enum's number itself crosses the ABI, so reordering `LiteralForm` would change what
        // the adapter receives.
        record.flags = static_cast<std::uint8_t>(token.form);
        record.text_offset = token.text_begin;
        record.text_len = token.text_size;
        break;
      case OutputKind::Open:
      case OutputKind::Close:
        record.kind = token.kind == OutputKind::Open ? ZUK_TOKEN_OPEN : ZUK_TOKEN_CLOSE;
        record.delimiter = from_delimiter(token.delimiter);
        record.whole_span = token.whole_span;
        break;
      case OutputKind::Splice: {
        const auto [first, last] = token.input;
        // The range tests must come first, as they guard the two lookups in `boundary`. With `a (
        // b ) ,` the splice 1..3 passes, while 2..3 fails because token 2 starts no top-level
        // tree.
        if (first > last || last >= input.size() || (boundary[first] & kTreeStart) == 0 ||
            (boundary[last] & kTreeLast) == 0) {
          stop("internal error: splice of input tokens " + std::to_string(first) + ".." +
               std::to_string(last) + " is not a run of whole top-level trees");
        }
        // Splices 0..3 and 1..3 leave +1 at 0, +1 at 1 and -2 at 4, so the running sum below
        // reaches 2 at token 1 and stops there.
        ++cover_delta[first];
        --cover_delta[last + 1];
        record.kind = ZUK_TOKEN_INPUT;
        record.span = kCallSite;
        record.first = first;
        record.last = last;
        break;
      }
    }
    storage->tokens.push_back(record);
  }
  std::int64_t cover = 0;
  for (std::uint32_t i = 0; i < input.size(); ++i) {
    cover += cover_delta[i];
    // A sum of 0 is accepted: input tokens may go unused, such as separators between entries.
    if (cover > 1) {
      stop("internal error: input token " + std::to_string(i) + " is spliced twice");
    }
  }
  // Moved whole and unchanged, so the text offsets already copied into the records still fit.
  storage->text = std::move(output.text);
  return storage;
}

}  // namespace zuk::internal

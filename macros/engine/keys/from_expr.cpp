#include <array>
#include <string_view>
#include <utility>

#include "diagnostics/messages.h"
#include "keys/keys.h"
#include "tokens/literal.h"

namespace zuk {

namespace {

struct IntegerSuffix {
  std::string_view text;
  KeyKind kind;
  unsigned bits;
};

// Compared exactly: `5U8` or `5u8_` are not keys. `isize`/`usize` are the
// 64 bits of the host the plug-in runs on.
constexpr std::array<IntegerSuffix, 12> kIntegerSuffixes = {{
    {"i8", KeyKind::I8, 8},
    {"i16", KeyKind::I16, 16},
    {"i32", KeyKind::I32, 32},
    {"i64", KeyKind::I64, 64},
    {"i128", KeyKind::I128, 128},
    {"isize", KeyKind::Isize, 64},
    {"u8", KeyKind::U8, 8},
    {"u16", KeyKind::U16, 16},
    {"u32", KeyKind::U32, 32},
    {"u64", KeyKind::U64, 64},
    {"u128", KeyKind::U128, 128},
    {"usize", KeyKind::Usize, 64},
}};

// An array key's elements are bytes, whatever their suffix (none or `u8`).
constexpr IntegerSuffix kByteElement = {"u8", KeyKind::U8, 8};

const IntegerSuffix* find_suffix(std::string_view suffix) {
  for (const IntegerSuffix& entry : kIntegerSuffixes) {
    if (entry.text == suffix) return &entry;
  }
  return nullptr;
}

// The integer literal `written` at token `literal`, as an unsigned integer of
// `suffix`'s width, failing exactly as Rust's `str::parse` of that unsigned
// type does on its base-10 digits (left to right, so a sign is an invalid
// digit before any overflow). A literal too long to have been converted has
// more bits than any type. Failure stops the invocation: `stopped` says why,
// and nothing comes back.
std::optional<Uint128> parse_unsigned(const LiteralValue& written, const IntegerSuffix& suffix,
                                      std::uint32_t literal,
                                      std::optional<IntegerKeyFailure>& stopped) {
  const auto fail = [&](std::string_view reason) -> std::optional<Uint128> {
    stopped = IntegerKeyFailure{literal, suffix.text, reason};
    return std::nullopt;
  };
  if (written.too_long_to_convert) return fail(messages::kNumberTooLarge);
  const std::string_view digits = written.value;
  if (digits.empty()) return fail(messages::kEmptyDigits);
  const unsigned bits = suffix.bits;
  const Uint128 max = bits == 128 ? ~Uint128{0} : (Uint128{1} << bits) - 1;
  Uint128 value = 0;
  for (const char ch : digits) {
    if (ch < '0' || ch > '9') return fail(messages::kInvalidDigit);
    const auto digit = static_cast<unsigned>(ch - '0');
    if (value > (max - digit) / 10) return fail(messages::kNumberTooLarge);
    value = value * 10 + digit;
  }
  return value;
}

const NodeId* only_child(const SyntaxTree& tree, const ExprNode& node) {
  const auto children = tree.children_of(node);
  return children.size() == 1 ? children.data() : nullptr;
}

bool is_bool_ident(const TokenStream& stream, const Token& token) {
  if (token.kind() != TokenKind::Ident || token.raw()) return false;
  const std::string_view text = stream.text_of(token);
  return text == "true" || text == "false";
}

std::optional<ParsedKey> literal_value(const TokenStream& stream, const ExprNode& node,
                                       std::optional<IntegerKeyFailure>& stopped) {
  const Token& token = stream.tokens[node.literal];
  if (is_bool_ident(stream, token)) {
    return ParsedKey::make<KeyKind::Bool>(stream.text_of(token) == "true");
  }
  if (token.kind() != TokenKind::Literal) return std::nullopt;
  LiteralValue literal = decode_literal(stream.text_of(token));
  // Only numbers take a suffix: `"a"x` is no key (the caller says why).
  const bool number = literal.kind == LiteralKind::Integer || literal.kind == LiteralKind::Float;
  if (!number && !literal.suffix.empty()) return std::nullopt;
  switch (literal.kind) {
    case LiteralKind::String:
      return ParsedKey::make<KeyKind::String>(std::move(literal.value));
    case LiteralKind::ByteString:
      return ParsedKey::make<KeyKind::Bytes>(std::move(literal.value));
    case LiteralKind::Byte:
      return ParsedKey::make<KeyKind::U8>(static_cast<std::uint8_t>(literal.code_point));
    case LiteralKind::Char:
      return ParsedKey::make<KeyKind::Char>(literal.code_point);
    case LiteralKind::Integer: {
      const IntegerSuffix* suffix = find_suffix(literal.suffix);
      if (suffix == nullptr) return std::nullopt;
      const std::optional<Uint128> bits = parse_unsigned(literal, *suffix, node.literal, stopped);
      if (!bits) return std::nullopt;
      return ParsedKey::from_bits(suffix->kind, *bits);
    }
    default:
      return std::nullopt;
  }
}

// `[1, 2u8, 0xFF]`: every element an integer literal without suffix or with
// `u8`. Evaluation stops at the first element that is not, so `[x, 300]` is
// simply not a key while `[300, x]` stops at 300.
std::optional<ParsedKey> array_value(const TokenStream& stream, const SyntaxTree& tree,
                                     const ExprNode& node,
                                     std::optional<IntegerKeyFailure>& stopped) {
  std::string bytes;
  bytes.reserve(node.children_size);
  for (const NodeId child : tree.children_of(node)) {
    const ExprNode& element = tree.node(child);
    if (element.kind != ExprKind::Literal) return std::nullopt;
    const Token& token = stream.tokens[element.literal];
    if (token.kind() != TokenKind::Literal) return std::nullopt;
    const LiteralValue literal = decode_literal(stream.text_of(token));
    if (literal.kind != LiteralKind::Integer ||
        (!literal.suffix.empty() && literal.suffix != "u8")) {
      return std::nullopt;
    }
    const std::optional<Uint128> byte =
        parse_unsigned(literal, kByteElement, element.literal, stopped);
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<char>(*byte));
  }
  return ParsedKey::make<KeyKind::Bytes>(std::move(bytes));
}

// `*b"ab"` is the byte string's bytes. Invisible groups around the operand
// are looked through (a macro may have substituted the literal), parentheses
// are not.
std::optional<ParsedKey> deref_value(const TokenStream& stream, const SyntaxTree& tree,
                                     const ExprNode& node) {
  const NodeId* operand = only_child(tree, node);
  while (operand != nullptr && tree.node(*operand).kind == ExprKind::Group) {
    operand = only_child(tree, tree.node(*operand));
  }
  if (operand == nullptr) return std::nullopt;
  const ExprNode& target = tree.node(*operand);
  if (target.kind != ExprKind::Literal) return std::nullopt;
  const Token& token = stream.tokens[target.literal];
  if (token.kind() != TokenKind::Literal) return std::nullopt;
  LiteralValue literal = decode_literal(stream.text_of(token));
  if (literal.kind != LiteralKind::ByteString || !literal.suffix.empty()) return std::nullopt;
  return ParsedKey::make<KeyKind::Bytes>(std::move(literal.value));
}

}  // namespace

std::string unwrap_failure(std::string_view reason) {
  std::string message(messages::kUnwrapOnErr);
  message += ": Error(\"";
  message += reason;
  message += "\")";
  return message;
}

std::optional<ParsedKey> from_expr(const TokenStream& stream, const SyntaxTree& tree, NodeId expr,
                                   std::optional<IntegerKeyFailure>& stopped) {
  // Invisible groups are transparent and unary minus applies to what they
  // wrap, so walk down through both first and evaluate the operand at the
  // bottom. A loop rather than recursion: a generated `- - - ... 5i8` of any
  // depth must not exhaust the stack.
  std::size_t negations = 0;
  const NodeId* current = &expr;
  while (current != nullptr) {
    const ExprNode& node = tree.node(*current);
    if (node.kind == ExprKind::Group) {
      current = only_child(tree, node);
    } else if (node.kind == ExprKind::Unary && node.op == UnaryOp::Neg) {
      ++negations;
      current = only_child(tree, node);
    } else {
      break;
    }
  }
  if (current == nullptr) return std::nullopt;

  const ExprNode& operand = tree.node(*current);
  std::optional<ParsedKey> value;
  switch (operand.kind) {
    case ExprKind::Literal:
      value = literal_value(stream, operand, stopped);
      break;
    case ExprKind::Array:
      value = array_value(stream, tree, operand, stopped);
      break;
    case ExprKind::Unary:
      if (operand.op == UnaryOp::Deref) value = deref_value(stream, tree, operand);
      break;
    default:
      break;
  }
  if (!value || negations == 0) return value;

  // The generated code repeats each key's tokens as written, so the table
  // must hold the value the compiled program computes for them: `-v` with
  // two's-complement wrap-around. `- -5i8` is 5 and `-200i8` is 56 (the
  // literal 200i8 is -56), and `-128i8` stays the minimum. A key computed any
  // other way would sit in a slot its own lookup never reaches. Negating
  // twice is the identity, so only the parity of the minus signs matters;
  // unary minus on any unsigned or non-integer key has no value.
  ParsedKey negated = *std::move(value);
  if (!negated.negate()) return std::nullopt;
  if (negations % 2 == 0) (void)negated.negate();
  return negated;
}

}  // namespace zuk

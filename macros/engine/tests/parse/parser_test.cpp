// The parser's public cursor, the messages and spans a user meets on the
// input road, the shape of the trees key evaluation reads, and bounded
// nesting.
#include "parse/parser.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics/messages.h"
#include "support/lex_helpers.h"
#include "support/split_support.h"

namespace zuk {
namespace {

using testing::lex_ok;
using testing::span_text;

// Parses one expression of `source`.
struct One {
  // Kept beside the results because spans and token indices in the tree and the errors mean
  // something only together with this source map and stream.
  Lexed lexed;
  SyntaxTree tree;
  // Set when the parse succeeded; otherwise `error` is set. One of the two is filled after
  // `parse_one`, not both.
  std::optional<NodeId> root;
  std::optional<Error> error;
  // Independent of `root`: an expression can parse and still leave tokens unread inside one of its
  // groups.
  std::optional<Error> leftover;
  bool at_end = false;  // the expression took the whole input
};

One parse_one(std::string_view source) {
  // The initialisers follow the order of the fields, so a new field before `at_end` needs its
  // place here too. The parser is built on the stream inside `one`, the same one the tests index
  // into later.
  One one{lex_ok(source), {}, {}, {}, {}};
  Parser parser(one.lexed.stream);
  Result<NodeId> root = parser.parse_expr(one.tree);
  if (root) {
    one.root = *root;
  } else {
    one.error = root.error();
  }
  // Both are read after the parse, whether it succeeded or failed, since they describe where the
  // cursor ended up.
  one.leftover = parser.leftover();
  one.at_end = parser.at_end();
  return one;
}

// --- the table of messages: which text, at which tokens ---

struct MessageCase {
  std::string_view source;
  std::string_view message;
  std::string_view at;  // the source text the span covers; "" for the call site
};

TEST(ParserMessages, ErrorsOfAnExpressionDue) {
  // What is blamed depends on where the input stops. `a + ;` has a token to point at. `a +` runs
  // out at top level and gets the call site, while `(a + )` runs out inside a group and gets its
  // closing delimiter. An invisible group has no visible closer, so `⟪-⟫` falls back to its last
  // token, and the empty `⟪⟫` to the call site.
  const MessageCase cases[] = {
      {",", messages::kExpectedExpression, ","},
      {"=> 1", messages::kExpectedExpression, "="},
      {"fn", messages::kExpectedExpression, "fn"},
      {"a + ;", messages::kExpectedExpression, ";"},
      {"", messages::kUnexpectedEndExpectedExpression, ""},
      {"a +", messages::kUnexpectedEndExpectedExpression, ""},
      {"#[a]", messages::kUnexpectedEndExpectedExpression, ""},
      {"(a + )", messages::kUnexpectedEndExpectedExpression, ")"},
      {"f(a, b + )", messages::kUnexpectedEndExpectedExpression, ")"},
      {"x[]", messages::kUnexpectedEndExpectedExpression, "]"},
      {"⟪⟫", messages::kUnexpectedEndExpectedExpression, ""},
      // The end of a substituted fragment: its last token.
      {"⟪-⟫", messages::kUnexpectedEndExpectedExpression, "-"},
      {"f(a b)", messages::kExpectedComma, "b"},
      {"[a 1]", messages::kExpectedComma, "1"},
      {"(1 {b})", messages::kExpectedComma, "{"},
      {"a < b < c", messages::kChainedComparison, "<"},
      {"a..=", messages::kRangeWithoutEnd, "..="},
      {"x.0u8", messages::kTupleIndexSuffix, "0u8"},
      {"S { 0u8: x }", messages::kTupleIndexSuffix, "0u8"},
      {R"({ extern "C"x fn f() {} })", messages::kStringSuffix, R"("C"x)"},
      {R"({ extern "C"x {} })", messages::kStringSuffix, R"("C"x)"},
      {R"({ let f: extern "C"x fn(); })", messages::kStringSuffix, R"("C"x)"},
      {"x as u8 < y",
       "`<` is interpreted as a start of generic arguments for `u8`, not a comparison", "<"},
      {"x as a::B << 2",
       "`<<` is interpreted as a start of generic arguments for `a::B`, not a shift", "<"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.source);
    const One one = parse_one(c.source);
    // ASSERT, because the lines below read through the optional.
    ASSERT_TRUE(one.error.has_value());
    EXPECT_EQ(one.error->message, c.message);
    // An error about one token carries that token's span as both start and end.
    EXPECT_EQ(one.error->start, one.error->end);
    if (c.at.empty()) {
      EXPECT_EQ(one.error->start, kCallSite);
    } else {
      // A multi-character operator is located by its first character.
      EXPECT_TRUE(c.at.starts_with(span_text(one.lexed, one.error->start)))
          << span_text(one.lexed, one.error->start);
    }
  }
}

TEST(ParserMessages, LeftoversAreRecordedNotFailed) {
  // In `a[b c]` the index is complete after `b`, so the parse succeeds and `c` is merely recorded.
  // The message follows the delimiter of the group that holds the leftover. A leftover that is
  // itself a visible group is shown whole, as `{c d}`, but an invisible one is entered: `⟪a ⟪b⟫⟫`
  // points at `b`. In `a[b[c d] e]` both `d` and `e` are unread, and `d` comes first.
  const MessageCase cases[] = {
      {"a[b c]", messages::kUnexpectedTokenBracket, "c"},
      {"a[1 {c d}] + 1", messages::kUnexpectedTokenBracket, "{c d}"},
      {"⟪a b⟫", messages::kUnexpectedToken, "b"},
      {"⟪a ⟪b⟫⟫", messages::kUnexpectedToken, "b"},
      {"#[a b c] x", messages::kUnexpectedTokenBracket, "b"},
      {"#[a = 1 2] x", messages::kUnexpectedTokenBracket, "2"},
      {"[0; 4 5]", messages::kUnexpectedTokenBracket, "5"},
      {"{ let x: (u8 u16); }", messages::kUnexpectedTokenParen, "u16"},
      {"{ let x: [u8 u16]; }", messages::kUnexpectedTokenBracket, "u16"},
      {"{ fn f<T: (Clone Copy)>() {} }", messages::kUnexpectedTokenParen, "Copy"},
      {"x[⟪a b⟫]", messages::kUnexpectedToken, "b"},
      // the first unread token of the whole input wins
      {"a[b c] + d[e f]", messages::kUnexpectedTokenBracket, "c"},
      {"a[b[c d] e]", messages::kUnexpectedTokenBracket, "d"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.source);
    const One one = parse_one(c.source);
    // The streamed text is evaluated just when the check fails, so reading the optional there is
    // valid.
    ASSERT_FALSE(one.error.has_value()) << one.error->message;
    ASSERT_TRUE(one.leftover.has_value());
    EXPECT_EQ(one.leftover->message, c.message);
    EXPECT_EQ(one.leftover->start, one.leftover->end);
    // Compared for equality, unlike the errors above: a leftover is located by one whole token or
    // group.
    EXPECT_EQ(span_text(one.lexed, one.leftover->start), c.at);
  }
}

TEST(ParserMessages, NoLeftoverWhenGroupsAreReadToTheirEnd) {
  // Two kinds of row need care. Macro arguments and the tokens of `#[a(b c)]` are free-form, so
  // several in a row are no leftover. Empty invisible groups after the last operand, as in `a[b
  // ⟪⟫]`, count as nothing left.
  for (std::string_view source : {"a[b]", "a[b ⟪⟫]", "⟪a⟫", "⟪a ⟪⟫⟫", "#[a(b c)] x", "[0; 4]",
                                  "m!(a b c)", "{ let x: (u8); }"}) {
    SCOPED_TRACE(source);
    const One one = parse_one(source);
    EXPECT_FALSE(one.error.has_value());
    EXPECT_FALSE(one.leftover.has_value());
  }
}

// One parser reads both expressions here, so the record must outlive a `parse_expr` call: the
// second call finds `e f` with `f` unread but must not replace `c`.
TEST(ParserMessages, FirstLeftoverOfSeveralExpressionsIsKept) {
  const Lexed lexed = lex_ok("a[b c] d[e f]");
  Parser parser(lexed.stream);
  SyntaxTree tree;
  ASSERT_TRUE(parser.parse_expr(tree).ok());
  ASSERT_TRUE(parser.parse_expr(tree).ok());
  ASSERT_TRUE(parser.leftover().has_value());
  EXPECT_EQ(span_text(lexed, parser.leftover()->start), "c");
}

// --- the cursor the input grammar reads with ---

// `gen { .. }` is a struct literal in edition 2021 and a gen block in
// edition 2024; where both readings take the input, they split it alike.
TEST(ParserEditions, BothReadingsOfGenBracesSplitAlike) {
  // `gen { a }` is a struct literal with the shorthand field `a` in one reading and a block ending
  // in the expression `a` in the other. Both stop at the same brace, so the entries come out
  // equal.
  for (const std::string_view input :
       {"gen { a } => 1, b => gen {}", "x => { gen {} }, gen { a } => 2"}) {
    SCOPED_TRACE(input);
    const Lexed lexed = lex_ok(input);
    std::uint32_t reach = 0;
    const testing::Split old = testing::split_entries_as(lexed, input, Edition::Rust2021, reach);
    const testing::Split later = testing::split_entries_as(lexed, input, Edition::Rust2024, reach);
    ASSERT_TRUE(old.ok) << old.error.message;
    ASSERT_TRUE(later.ok) << later.error.message;
    EXPECT_EQ(old.entries, later.entries);
  }
}

// Each reading takes what only its edition's parser takes, and the input is
// read by whichever takes it.
TEST(ParserEditions, EachReadingTakesItsOwnEdition) {
  struct Case {
    std::string_view input;
    bool in_2015;
    bool in_2021;
    bool in_2024;
  };
  // The rows turn on words whose role changes. `gen` is an ordinary name up to 2021 and a keyword
  // in 2024, while `async`, `await`, `dyn` and `try` are ordinary names in 2015. Trait methods may
  // leave a parameter unnamed in 2015, so `fn f(u8)` parses just there.
  for (const Case c : {
           Case{"x.gen() => 1", true, true, false},
           Case{"gen { yield 1 } => 1", false, false, true},
           Case{"gen move {} => 1", false, false, true},
           Case{"gen => 1", true, true, false},
           Case{"try!(x) => async + await", true, false, false},
           Case{"x.await() => 1", true, false, false},
           Case{"{ let dyn = 1; dyn } => 1", true, false, false},
           Case{"{ trait T { fn f(u8); } } => 1", true, false, false},
           Case{"async move {} => x.await", false, true, true},
       }) {
    SCOPED_TRACE(c.input);
    const Lexed lexed = lex_ok(c.input);
    std::uint32_t reach = 0;
    EXPECT_EQ(testing::split_entries_as(lexed, c.input, Edition::Rust2015, reach).ok, c.in_2015);
    EXPECT_EQ(testing::split_entries_as(lexed, c.input, Edition::Rust2021, reach).ok, c.in_2021);
    EXPECT_EQ(testing::split_entries_as(lexed, c.input, Edition::Rust2024, reach).ok, c.in_2024);
    // Without a named edition the split must succeed on each row, including those that a single
    // edition accepts, such as `gen move {} => 1`.
    EXPECT_TRUE(testing::split_entries(lexed, c.input).ok);
  }
}

TEST(ParserCursor, SkipsEmptyInvisibleGroupsAtTopLevel) {
  // The tokens are `⟪ ⟫` at 0 and 1, `a` at 2, the nested empty groups at 3 to 6, `=` at 7, `>` at
  // 8, and a last empty group at 9 and 10.
  const Lexed lexed = lex_ok("⟪⟫ a ⟪⟪⟫⟫ => ⟪⟫");
  Parser parser(lexed.stream);
  ASSERT_FALSE(parser.at_end());
  ASSERT_NE(parser.peek(), nullptr);
  EXPECT_EQ(lexed.stream.text_of(*parser.peek()), "a");
  // The position is a token index that already stands past the leading empty group, not a count of
  // bumps.
  EXPECT_EQ(parser.position(), 2u);
  // Lookahead counts tokens the grammar can see: one step from `a` crosses the four delimiters of
  // the nested empty groups.
  EXPECT_EQ(parser.peek(1)->punct(), '=');
  EXPECT_EQ(parser.peek(2)->punct(), '>');
  EXPECT_EQ(parser.peek(3), nullptr);
  parser.bump();
  EXPECT_EQ(span_text(lexed, parser.span_of_next()), "=");
  parser.bump();
  parser.bump();
  EXPECT_TRUE(parser.at_end());
  // Three bumps consume `a`, `=` and `>`. The trailing empty group is skipped as well, so the
  // position is 11, the stream's size.
  EXPECT_EQ(parser.position(), lexed.stream.size());
  EXPECT_EQ(parser.span_of_next(), kCallSite);
  parser.bump();  // no effect at the end
  EXPECT_TRUE(parser.at_end());
}

TEST(ParserCursor, StopsBeforeWhatCannotContinueTheExpression) {
  // (source, the text of the next token after one expression)
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a = b => c", "="},      {"a == b, c", ","},    {"|x| x + 1, y", ","},
      {"f::<A, B>(c), d", ","}, {"m!(a, b) , c", ","}, {"a.. => b", "="},
      {"{ a } - 1 => 2", "="},  {"a as u8 => b", "="}, {"match x { a => b } => c", "="},
      {"S { a, b } , c", ","},  {"x.0.1 => y", "="},   {"'a: loop {} , x", ","},
      {"1 {x}", "{"},           {"a ⟪⟫ , b", ","},
  };
  for (const auto& [source, next] : cases) {
    SCOPED_TRACE(source);
    const Lexed lexed = lex_ok(source);
    Parser parser(lexed.stream);
    SyntaxTree tree;
    ASSERT_TRUE(parser.parse_expr(tree).ok());
    // The next span is looked up past empty invisible groups, which is why `a ⟪⟫ , b` gives the
    // comma.
    EXPECT_EQ(span_text(lexed, parser.span_of_next()), next);
  }
}

// --- the trees key evaluation reads ---

// A compact picture of a tree: `lit`, `neg(...)`, `not(...)`, `deref(...)`,
// `group(...)`, `array(a, b)`, `other`.
std::string shape(const SyntaxTree& tree, NodeId id) {
  const ExprNode& node = tree.node(id);
  std::string children;
  // Children are drawn first, in source order, and joined with commas. `Literal` and `Other` then
  // ignore them, so a row that expects `other` says nothing about what lies below.
  for (NodeId child : tree.children_of(node)) {
    if (!children.empty()) children += ", ";
    children += shape(tree, child);
  }
  switch (node.kind) {
    case ExprKind::Literal:
      return "lit";
    case ExprKind::Array:
      return "array(" + children + ")";
    case ExprKind::Group:
      return "group(" + children + ")";
    case ExprKind::Unary: {
      // Indexed by the numeric value of the operator, so the order must match the enum: negation,
      // not, dereference. A new operator needs an entry here.
      static constexpr std::string_view kOps[] = {"neg", "not", "deref"};
      return std::string(kOps[static_cast<int>(node.op)]) + "(" + children + ")";
    }
    case ExprKind::Other:
      return "other";
  }
  return "?";
}

TEST(ParserTrees, KeyFormsGetTheirOwnNodes) {
  // Forms that are no key on their own collapse to `other`: parentheses, borrows, casts, binary
  // operators and the repeat form `[0u8; 4]`. Precedence shows in the root: `-x.y` negates the
  // field access and gives `neg(other)`, while `-1..2` is a range whose start is negated, so the
  // root is `other`. A leading attribute adds no node.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\"a\"", "lit"},
      {"true", "lit"},
      {"-5i8", "neg(lit)"},
      {"- -5i8", "neg(neg(lit))"},
      {"!true", "not(lit)"},
      {"*b\"ab\"", "deref(lit)"},
      {"*⟪b\"ab\"⟫", "deref(group(lit))"},
      {"⟪-5i8⟫", "group(neg(lit))"},
      {"-⟪5i8⟫", "neg(group(lit))"},
      {"[]", "array()"},
      {"[1, 2u8, x, -1]", "array(lit, lit, other, neg(lit))"},
      {"[[1], [2, 3]]", "array(array(lit), array(lit, lit))"},
      {"[0u8; 4]", "other"},
      {"(5u8)", "other"},
      {"&\"a\"", "other"},
      {"5u8 as u16", "other"},
      {"-5i8 + 1", "other"},
      {"#[a] 5u8", "lit"},
      {"-x.y", "neg(other)"},
      {"-1..2", "other"},
  };
  for (const auto& [source, want] : cases) {
    SCOPED_TRACE(source);
    const One one = parse_one(source);
    // A missing root means `error` is set, so the failure text can read it.
    ASSERT_TRUE(one.root.has_value()) << one.error->message;
    EXPECT_EQ(shape(one.tree, *one.root), want);
  }
}

TEST(ParserTrees, NodesKnowTheirTokens) {
  const One one = parse_one("#[a] [x, -y(1)] => z");
  ASSERT_TRUE(one.root.has_value());
  const ExprNode& root = one.tree.node(*one.root);
  // The tokens are `#` 0, `[a]` 1 to 3, `[` 4, `x` 5, the comma 6, `-` 7, `y` 8, `(` 9, `1` 10,
  // `)` 11 and `]` 12, so the root covers 0 to 12.
  EXPECT_EQ(root.tokens.first, 0u);  // the `#` of the attribute
  // `last` is inclusive: it names the closing `]` itself, not the token after it, and leaves out
  // `=> z`.
  EXPECT_EQ(one.lexed.stream.tokens[root.tokens.last].kind(), TokenKind::Close);
  const std::vector<NodeId> elements(one.tree.children_of(root).begin(),
                                     one.tree.children_of(root).end());
  ASSERT_EQ(elements.size(), 2u);
  const ExprNode& neg = one.tree.node(elements[1]);
  // The node starts at its minus sign, token 7, so the operand `y` is one further on.
  EXPECT_EQ(one.lexed.stream.text_of(neg.tokens.first + 1), "y");
  // `-y(1)` ends with the call's closing parenthesis.
  EXPECT_EQ(one.lexed.stream.tokens[neg.tokens.last].delimiter(), Delimiter::Parenthesis);
  EXPECT_EQ(one.lexed.stream.tokens[neg.tokens.last].kind(), TokenKind::Close);
  const ExprNode& literal = one.tree.node(one.tree.children_of(one.tree.node(*one.root))[0]);
  EXPECT_EQ(literal.kind, ExprKind::Other);  // `x` is a path
}

TEST(ParserTrees, LiteralNodePointsAtItsToken) {
  const One one = parse_one("⟪-0x1F_u8⟫");
  ASSERT_TRUE(one.root.has_value());
  // The tree is group, then negation, then literal, each the first child of the one before. The
  // sign has a node of its own, so the literal's text is `0x1F_u8`, with radix prefix and suffix
  // as written.
  const NodeId neg = one.tree.children_of(one.tree.node(*one.root))[0];
  const NodeId literal = one.tree.children_of(one.tree.node(neg))[0];
  EXPECT_EQ(one.lexed.stream.text_of(one.tree.node(literal).literal), "0x1F_u8");
}

TEST(ParserTrees, DollarCratePathFromAnotherMacro) {
  // What rustc hands a procedural macro for `$crate::f()` written in a
  // declarative macro: an identifier spelled `$crate`.
  TokenStream stream;
  // Built by hand because the lexer turns `$` into punctuation, so source text would not give this
  // single identifier.
  stream.push_ident("$crate", 1);
  // Joint and then alone is how `::` looks as two tokens; the parser has to put the path separator
  // together from the spacing.
  stream.push_punct(':', Spacing::Joint, 2);
  stream.push_punct(':', Spacing::Alone, 3);
  stream.push_ident("f", 4);
  const std::uint32_t open = stream.open_group(Delimiter::Parenthesis, 5, 6);
  stream.close_group(open, 7);
  Parser parser(stream);
  SyntaxTree tree;
  const Result<NodeId> root = parser.parse_expr(tree);
  ASSERT_TRUE(root.ok()) << root.error().message;
  EXPECT_TRUE(parser.at_end());
}

// --- fragments a declarative macro substituted (invisible groups) ---

TEST(ParserInvisibleGroups, EachPositionReadsItsOwnFragment) {
  // (source, whether it parses as one expression without leftovers)
  const std::pair<std::string_view, bool> cases[] = {
      // expressions: an operand, whatever follows it
      {"⟪a + b⟫ * c", true},
      {"⟪a⟫.b()", true},
      {"⟪f⟫(1)[0]?", true},
      {"⟪x⟫ as u8", true},
      {"-⟪5i8⟫", true},
      {"⟪|x| x⟫(1)", true},
      {"⟪⟪a⟫⟫ + ⟪⟫ b", true},
      // a path stays a path: a macro name or a struct name
      {"⟪m⟫!(a b)", true},
      {"⟪a::S⟫ { x: 1 }", true},
      {"if ⟪x⟫ == ⟪S⟫ {} else {}", true},
      {"⟪a + b⟫ { x: 1 }", false},
      {"⟪a + b⟫!()", false},
      // types
      {"x as ⟪u8⟫", true},
      {"f::<⟪Vec<u8>⟫, ⟪[u8; 2]⟫>()", true},
      {"{ let x: ⟪Vec<u8>⟫ = y; }", true},
      {"{ let x: &⟪dyn A + Send⟫ = y; }", true},
      {"{ let x: ⟪u8 u8⟫ = y; }", false},
      // patterns
      {"match x { ⟪Some(y)⟫ => 1, ⟪0⟫..=9 => 2, ⟪A | B⟫ => 3 }", true},
      {"if let ⟪Some(x)⟫ = y {}", true},
      {"|⟪(a, b)⟫| a", true},
      // statements and items
      {"{ ⟪let x = 1⟫; x }", true},
      {"{ ⟪let x = 1⟫ x }", true},
      {"{ ⟪fn f() {}⟫ f() }", true},
      {"{ ⟪#[a] struct S;⟫ ⟪S⟫ }", true},
      {"{ ⟪a = 1⟫; ⟪b⟫ }", true},
      // a lifetime rustc hands on in a group of its own
      {"⟪'a⟫: loop { break ⟪'a⟫ 1 }", true},
      {"{ let s: &⟪'a⟫ str = x; }", true},
      {"⟪'a⟫", false},
      // a visibility is no item, an item is no visibility
      {"{ ⟪pub(crate)⟫ fn f() {} }", true},
      {"{ mod m { ⟪pub fn f() {}⟫ } }", true},
      {"{ ⟪pub⟫ ⟪fn f() {}⟫ }", false},
      // a block stands only where rustc's rules for blocks read one
      {"if a ⟪{ 1 }⟫ else ⟪⟪{ 2 }⟫⟫", true},
      {"if a ⟪{ 1 } + 1⟫", false},
      {"unsafe ⟪{ 1 }⟫", false},
  };
  for (const auto& [source, ok] : cases) {
    SCOPED_TRACE(source);
    const One one = parse_one(source);
    // All three conditions are needed. A parse can succeed yet stop early with input left over, or
    // reach the end with tokens unread inside a group. Checking the root alone would count such
    // rows as accepted.
    const bool parsed = one.root.has_value() && !one.leftover.has_value() && one.at_end;
    EXPECT_EQ(parsed, ok) << (one.error ? one.error->message : "");
  }
}

// --- nesting stays bounded ---

std::string repeat(std::string_view piece, int times) {
  // Zero times gives the empty string, and an empty piece stays empty however often it is
  // repeated, as for the forms without a closing part.
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Runs `body` on a thread with a stack of its own, as the plug-in and
// zuk-expand run the engine: sanitizer builds take several times the stack
// per level that an optimised build takes.
template <class Body>
void on_large_stack(Body body) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  // 256 shifted left by 20 is 268435456 bytes, or 256 MiB. The size has to be set before the
  // thread is created.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, std::size_t{256} << 20), 0);
  pthread_t thread;
  // `pthread_create` wants a plain function pointer, which a lambda converts to only without
  // captures. The body therefore travels through the `void*` argument and is cast back to its own
  // type.
  const auto run = [](void* data) -> void* {
    (*static_cast<Body*>(data))();
    return nullptr;
  };
  // The thread gets the address of a parameter in this frame, which stays valid because the
  // function joins the thread before it returns.
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &body), 0);
  // The attributes are used up once the thread exists; destroying them does not affect it.
  pthread_attr_destroy(&attributes);
  pthread_join(thread, nullptr);
}

// One recursive construct: `open` n times, `inner`, `close` n times, all
// inside `outer_open` .. `outer_close`.
struct NestedForm {
  // Names the form in the trace, since inputs of this length are of no use in a failure message.
  std::string_view name;
  std::string_view outer_open;
  std::string_view open;
  // What stands at the deepest level. It may be empty, as for nested loops or modules.
  std::string_view inner;
  std::string_view close;
  std::string_view outer_close;

  // For "generic types" a depth of 2 gives `{ let x: V<V<u8>>; 1 }`. The outer parts appear once
  // and add no repeated level. Prefix forms such as `-` have an empty `close`.
  [[nodiscard]] std::string at_depth(int n) const {
    return std::string(outer_open) + repeat(open, n) + std::string(inner) + repeat(close, n) +
           std::string(outer_close);
  }
};

// Every way the grammar recurses. Each form is valid Rust at a few hundred
// levels, which rustc's own parser reads with its default stack.
constexpr NestedForm kNestedForms[] = {
    {"parentheses", "", "(", "1", ")", ""},
    {"tuples", "", "(", "1", ",)", ""},
    {"arrays", "", "[", "1", "]", ""},
    {"minus", "", "-", "1", "", ""},
    {"not, borrow, deref", "", "!&*", "x", "", ""},
    {"borrow mut", "", "&mut ", "x", "", ""},
    {"raw borrow", "", "&raw const ", "x", "", ""},
    {"assignment", "", "a = ", "1", "", ""},
    {"compound assignment", "", "a += ", "1", "", ""},
    {"ranges", "", ".. ", "x", "", ""},
    {"casts", "", "(", "x", " as u8)", ""},
    {"calls", "", "f(", "1", ")", ""},
    {"method calls", "", "a.f(", "1", ")", ""},
    {"indexing", "", "a[", "1", "]", ""},
    {"struct literals", "", "S { a: ", "1", " }", ""},
    {"return", "", "return ", "1", "", ""},
    {"break with value", "", "loop { break ", "1", " }", ""},
    {"blocks", "", "{", "1", "}", ""},
    {"unsafe blocks", "", "unsafe {", "1", "}", ""},
    {"if bodies", "", "if a {", "1", "} else { 1 }", ""},
    {"if conditions", "", "if ", "a", " {}", ""},
    {"match arms", "", "match a { _ => ", "1", " }", ""},
    {"match scrutinees", "", "match ", "a", " {}", ""},
    {"loops", "", "loop {", "", "}", ""},
    {"closures", "", "|x| ", "1", "", ""},
    {"closures with blocks", "", "|| {", "1", "}", ""},
    {"closure parameters", "|", "(", "x", ")", "| 1"},
    {"let initialisers", "", "{ let x = ", "1", "; 1 }", ""},
    {"let else", "{ ", "let Some(x) = y else { ", "loop {}", " };", " 1 }"},
    {"generic argument blocks", "", "{ a::<", "{}", "> }", ""},
    {"turbofish types", "", "a::<", "u8", ">", ""},
    {"method turbofish", "", "x.f::<{ ", "1", " }>()", ""},
    {"generic types", "{ let x: ", "V<", "u8", ">", "; 1 }"},
    {"reference types", "{ let x: ", "&", "u8", "", "; 1 }"},
    {"pointer types", "{ let x: ", "*const ", "u8", "", "; 1 }"},
    {"slice types", "{ let x: ", "[", "u8", "]", "; 1 }"},
    {"tuple types", "{ let x: ", "(", "u8", ",)", "; 1 }"},
    {"function pointer types", "{ let x: ", "fn() -> ", "u8", "", "; 1 }"},
    {"trait objects", "{ let x: ", "Box<dyn A<", "u8", ">>", "; 1 }"},
    {"qualified paths", "{ let x: ", "<", "T", " as A>::B", "; 1 }"},
    {"parenthesised bounds", "{ fn f<T: ", "(", "A", ")", ">() {} 1 }"},
    {"bounds' arguments", "{ fn f<T: ", "A<", "B", ">", ">() {} 1 }"},
    {"patterns", "{ let ", "(", "x", ")", " = 1; 1 }"},
    {"reference patterns", "{ let ", "&", "x", "", " = 1; 1 }"},
    {"slice patterns", "{ let ", "[", "x", "]", " = 1; 1 }"},
    {"tuple struct patterns", "{ let ", "S(", "x", ")", " = 1; 1 }"},
    {"bindings", "{ let ", "x @ ", "_", "", " = 1; 1 }"},
    {"match patterns", "match x { ", "(", "a", ")", " => 1 }"},
    {"modules", "{ ", "mod m { ", "", "}", " 1 }"},
    {"functions", "{ ", "fn f() { ", "", "}", " 1 }"},
    {"use trees", "{ use ", "a::{", "b", "}", "; 1 }"},
    {"attributes on expressions", "", "#[a] (", "1", ")", ""},
    {"attribute values", "", "#[a = ", "x", "] x", ""},
    // fragments a declarative macro substituted, each inside the last
    {"substituted blocks", "if a ", "⟪", "{}", "⟫", ""},
    {"substituted paths", "<u8 as ", "⟪", "A", "⟫", ">::B"},
    {"substituted range ends", "match x { 0..=", "⟪", "9", "⟫", " => 1 }"},
    {"substituted meta items", "#[", "⟪", "a", "⟫", "] 1"},
    {"substituted items", "{ mod m { ", "⟪", "fn f() {}", "⟫", " } 1 }"},
    {"substituted use paths", "{ use ", "⟪", "a", "⟫", "; 1 }"},
};

TEST(ParserNesting, EveryRecursiveFormFailsCleanlyPastTheLimit) {
  // The parser recurses for nested input, so these depths are run on the big stack: the limit is
  // what must stop the descent, not the end of the stack.
  on_large_stack([] {
    for (const NestedForm& form : kNestedForms) {
      SCOPED_TRACE(form.name);
      // 600 levels must parse for each form, which keeps a grammar rule from spending so many
      // levels per construct that ordinary depths are refused.
      const One shallow = parse_one(form.at_depth(600));
      EXPECT_TRUE(shallow.root.has_value()) << shallow.error->message;
      // Far more than the limit, so a recursive path that fails to count its levels would show up
      // here. A new way for the grammar to recurse needs a row in the table.
      const One deep = parse_one(form.at_depth(100000));
      // A failed ASSERT leaves the lambda, so the forms after it are not tried in that run.
      ASSERT_TRUE(deep.error.has_value());
      EXPECT_EQ(deep.error->message, messages::kNestsTooDeeply);
      // The error has to stand at a real token, not fall back to the call site as an end-of-input
      // error does.
      EXPECT_NE(deep.error->start, kCallSite);
    }
  });
}

// rustc reads 1000 nested parentheses or minus signs, and so do we. Each
// parenthesis is one level: the deepest input takes the limit exactly, and
// past it the error stands at the first token too deep.
TEST(ParserNesting, TheLimitIsOneLevelPerParenthesis) {
  on_large_stack([] {
    // A prefix operator or a closure head nests its operand without any closing token, so the
    // depth is 1000 although the source has no brackets.
    for (const std::string_view open : {"-", "!", "&", "|x| "}) {
      SCOPED_TRACE(open);
      const One one = parse_one(repeat(open, 1000) + "x");
      EXPECT_TRUE(one.root.has_value()) << one.error->message;
    }
    for (const auto& [open, close] : {std::pair{"(", ")"}, std::pair{"[", "]"}}) {
      SCOPED_TRACE(open);
      // The operand inside the brackets takes a level as well, hence one bracket fewer than the
      // limit. With a limit of 4, three brackets around `x` would fit and four would not.
      const int most = static_cast<int>(kMaxNesting) - 1;
      const One deepest = parse_one(repeat(open, most) + "x" + repeat(close, most));
      EXPECT_TRUE(deepest.root.has_value()) << deepest.error->message;
      const One past = parse_one(repeat(open, most + 1) + "x" + repeat(close, most + 1));
      ASSERT_TRUE(past.error.has_value());
      EXPECT_EQ(past.error->message, messages::kNestsTooDeeply);
      // The `most + 1` openers have indices 0 to `most`, so index `most + 1` is the `x`: the
      // brackets themselves still fit, and the operand is the first token too deep.
      EXPECT_EQ(past.error->start, past.lexed.stream.tokens[most + 1].span());
    }
  });
}

TEST(ParserNesting, LongFlatInputIsNotNesting) {
  constexpr int kLong = 100000;
  // Operator chains, method calls, `else if` arms, statements, elements and match arms repeat side
  // by side 100000 times and must not use up a level per item, or long generated code would be
  // refused. The last row really nests, but its 100 pairs make just 200 levels.
  const std::string cases[] = {
      "1" + repeat(" + 1", kLong),
      "x" + repeat(".f()", kLong),
      "if a {}" + repeat(" else if a {}", kLong) + " else {}",
      "{" + repeat(" a;", kLong) + " }",
      "[" + repeat("1, ", kLong) + "]",
      "match x {" + repeat(" _ => {}", kLong) + " }",
      repeat("((", 100) + "1" + repeat("))", 100),
  };
  for (const std::string& source : cases) {
    // The sources run to hundreds of thousands of characters, so the trace shows the first 20,
    // enough to tell the rows apart.
    SCOPED_TRACE(source.substr(0, 20));
    const One one = parse_one(source);
    EXPECT_TRUE(one.root.has_value()) << one.error->message;
  }
}

}  // namespace
}  // namespace zuk

// Source text -> the token trees a proc macro is given for it.
#include <gtest/gtest.h>

#include <string_view>

#include "support/lex_helpers.h"

namespace zuk {
namespace {

using testing::dump;
using testing::lex_ok;

struct TokenCase {
  std::string_view source;
  std::string_view tokens;
};

class Tokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokens, MatchWhatRustcGivesAProcMacro) {
  const Lexed lexed = lex_ok(GetParam().source);
  EXPECT_EQ(dump(lexed.stream), GetParam().tokens) << "source: " << GetParam().source;
}

// Expected streams were checked against rustc 1.95 (a proc macro printing
// its input).
INSTANTIATE_TEST_SUITE_P(
    Lexer, Tokens,
    ::testing::Values(
        TokenCase{"", ""}, TokenCase{"  \t\r\n ", ""},
        TokenCase{R"("key1" => 1,)", R"(Lit("key1") Punct(=,joint) Punct(>) Lit(1) Punct(,))"},
        // Punctuation is joint exactly when more punctuation follows at once.
        TokenCase{"a::b =>c ..= -=//c\n+/**/+",
                  "Ident(a) Punct(:,joint) Punct(:) Ident(b) "
                  "Punct(=,joint) Punct(>) Ident(c) Punct(.,joint) "
                  "Punct(.,joint) Punct(=) Punct(-,joint) Punct(=) "
                  "Punct(+) Punct(+)"},
        TokenCase{"$ ~ @ ? # ! % ^ & | ; < >",
                  "Punct($) Punct(~) Punct(@) Punct(?) Punct(#) "
                  "Punct(!) Punct(%) Punct(^) Punct(&) Punct(|) "
                  "Punct(;) Punct(<) Punct(>)"},
        TokenCase{"##", "Punct(#,joint) Punct(#)"},
        // Lifetimes: a joint quote and an identifier; the `&` before one is
        // alone, since a lifetime is not punctuation.
        TokenCase{"&'a 'static '_ 'r#a",
                  "Punct(&) Punct(',joint) Ident(a) Punct(',joint) "
                  "Ident(static) Punct(',joint) Ident(_) Punct(',joint) "
                  "Ident(r#a)"},
        TokenCase{R"('a' '\'' ' ' '\n' '/' 'é' 'a'x)",
                  R"(Lit('a') Lit('\'') Lit(' ') Lit('\n') Lit('/') Lit('é') Lit('a'x))"},
        // Identifiers.
        TokenCase{"_ _a r#x r#fn éa 名前 a_1",
                  "Ident(_) Ident(_a) Ident(r#x) Ident(r#fn) "
                  "Ident(éa) Ident(名前) Ident(a_1)"},
        TokenCase{"r#a#", "Ident(r#a) Punct(#)"},
        TokenCase{"a\u200Db a\u200C", "Ident(a\u200Db) Ident(a\u200C)"},
        // Identifiers and lifetimes reach a proc macro in NFC; suffixes as
        // written.
        TokenCase{"e\u0301 r#e\u0301 'e\u0301 \u212B \"x\"e\u0301",
                  "Ident(\u00e9) Ident(r#\u00e9) Punct(',joint) Ident(\u00e9) Ident(\u00c5) "
                  "Lit(\"x\"e\u0301)"},
        // Numbers.
        TokenCase{"0 00 1_000 0x1f_u8 0xABf32 0o17 0b1010_u8 1u8 7i128 1abc",
                  "Lit(0) Lit(00) Lit(1_000) Lit(0x1f_u8) Lit(0xABf32) Lit(0o17) "
                  "Lit(0b1010_u8) Lit(1u8) Lit(7i128) Lit(1abc)"},
        TokenCase{"1.0 1. 1e5 1E+5 1e-5 1.5e3f32 1f32 1.0_f64 2.5x",
                  "Lit(1.0) Lit(1.) Lit(1e5) Lit(1E+5) Lit(1e-5) Lit(1.5e3f32) Lit(1f32) "
                  "Lit(1.0_f64) Lit(2.5x)"},
        TokenCase{"1..2 1.foo() 1._a 1.e5 x.0.1 1.0.0",
                  "Lit(1) Punct(.,joint) Punct(.) Lit(2) Lit(1) Punct(.) Ident(foo) ( ) "
                  "Lit(1) Punct(.) Ident(_a) Lit(1) Punct(.) Ident(e5) Ident(x) Punct(.) "
                  "Lit(0.1) Lit(1.0) Punct(.) Lit(0)"},
        TokenCase{"-1 -1.5", "Punct(-) Lit(1) Punct(-) Lit(1.5)"},
        // Quoted literals keep their source text, suffix included.
        TokenCase{R"("a\"b" "a\\" "x"suffix b"c"y b'a' c"d")",
                  R"(Lit("a\"b") Lit("a\\") Lit("x"suffix) Lit(b"c"y) Lit(b'a') Lit(c"d"))"},
        TokenCase{
            R"xx(r"a\" r#"x"y"# r##"a"#"## br"b" cr#"c"# r#"x"#s)xx",
            R"xx(Lit(r"a\") Lit(r#"x"y"#) Lit(r##"a"#"##) Lit(br"b") Lit(cr#"c"#) Lit(r#"x"#s))xx"},
        TokenCase{"r###\"a\"####", "Lit(r###\"a\"###) Punct(#)"},
        TokenCase{"\"a\\\n   b\" \"multi\nline\"", "Lit(\"a\\\n   b\") Lit(\"multi\nline\")"},
        // CRLF reads as LF inside literals, as rustc normalises it first.
        TokenCase{"\"a\r\nb\" r\"c\r\nd\"", "Lit(\"a\nb\") Lit(r\"c\nd\")"},
        // Comments, nested block comments, doc comments.
        TokenCase{"a // c\n /* x /* y */ z */ b //// not doc\n /**/ /*** no */ c",
                  "Ident(a) Ident(b) Ident(c)"},
        TokenCase{"/// doc \"q\" \\ tab\t",
                  R"(Punct(#) [ Ident(doc) Punct(=) Lit(" doc \"q\" \\ tab\t") ])"},
        TokenCase{"//! inner\n/** block */ /*! in */",
                  R"(Punct(#) Punct(!) [ Ident(doc) Punct(=) Lit(" inner") ] )"
                  R"(Punct(#) [ Ident(doc) Punct(=) Lit(" block ") ] )"
                  R"(Punct(#) Punct(!) [ Ident(doc) Punct(=) Lit(" in ") ])"},
        TokenCase{"///x\r\n+///", R"(Punct(#) [ Ident(doc) Punct(=) Lit("x") ] Punct(+) )"
                                  R"(Punct(#) [ Ident(doc) Punct(=) Lit("") ])"},
        TokenCase{"/// it's é\u0301 \u200b 😀",
                  R"(Punct(#) [ Ident(doc) Punct(=) Lit(" it\'s é\u{301} \u{200b} 😀") ])"},
        TokenCase{"/** a /* b */ c\n*/",
                  R"(Punct(#) [ Ident(doc) Punct(=) Lit(" a /* b */ c\n") ])"},
        // Groups and invisible groups.
        TokenCase{"f(a, [b], {c})",
                  "Ident(f) ( Ident(a) Punct(,) [ Ident(b) ] Punct(,) { Ident(c) } )"},
        TokenCase{"⟪-5i8⟫ - ⟪⟪1⟫⟫", "⟪ Punct(-) Lit(5i8) ⟫ Punct(-) ⟪ ⟪ Lit(1) ⟫ ⟫"},
        // A byte-order mark at the start is dropped; other odd whitespace is
        // skipped.
        TokenCase{"\xEF\xBB\xBF"
                  "a\u0085b\u200Ec\u2028d",
                  "Ident(a) Ident(b) Ident(c) Ident(d)"}));

}  // namespace
}  // namespace zuk

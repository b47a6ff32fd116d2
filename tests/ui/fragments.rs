// Keys and values that reach the macro through `macro_rules!` fragments:
// every error points at the tokens the user wrote in the invocation, not at
// the `$k` of the transcriber, whichever way they were passed.
use zuk::{zuk_map, zuk_set, zuk_uncased_set, Map, Set, UncasedSet};

macro_rules! literal_keys {
    ($table:ident: $($k:literal $(=> $v:literal)?),*) => { $table! { $($k $(=> $v)?),* } };
}
macro_rules! expr_keys {
    ($table:ident: $($k:expr $(=> $v:expr)?),*) => { $table! { $($k $(=> $v)?),* } };
}
macro_rules! token_keys {
    ($table:ident: $($t:tt)*) => { $table! { $($t)* } };
}
// Two fragments with nothing between them.
macro_rules! literal_pair {
    ($table:ident: $a:literal $b:literal) => { $table! { $a $b } };
}
macro_rules! expr_pair {
    ($table:ident: $a:expr, $b:expr) => { $table! { $a $b } };
}

static DUPLICATE_LITERAL: Map<&str, u32> = literal_keys!(zuk_map: "ok" => 200, "no" => 404, "ok" => 201);
static DUPLICATE_EXPR: Map<&str, u32> = expr_keys!(zuk_map: "ok" => 200, "no" => 404, "ok" => 201);
static DUPLICATE_TOKENS: Map<&str, u32> = token_keys!(zuk_map: "ok" => 200, "no" => 404, "ok" => 201);
// The later key spans both tokens of `-1i8`.
static DUPLICATE_NEGATIVE_LITERAL: Set<i8> = literal_keys!(zuk_set: 255i8, -1i8);
static DUPLICATE_NEGATIVE_EXPR: Set<i8> = expr_keys!(zuk_set: 255i8, -1i8);

static UNSUPPORTED_LITERAL: Set<u16> = literal_keys!(zuk_set: 1u16, 2);
static UNSUPPORTED_EXPR: Set<u16> = expr_keys!(zuk_set: 1u16, -(2u16));
static UNSUPPORTED_TOKENS: Set<u16> = token_keys!(zuk_set: 1u16, 2);

static UNCASED_LITERAL: UncasedSet<&str> = literal_keys!(zuk_uncased_set: "a", 'b');
static UNCASED_EXPR: UncasedSet<&str> = expr_keys!(zuk_uncased_set: "a", 'b');
static UNCASED_TOKENS: UncasedSet<&str> = token_keys!(zuk_uncased_set: "a", 'b');

static SUFFIX_LITERAL: Set<&str> = literal_keys!(zuk_set: "a", "b"x);
static SUFFIX_EXPR: Set<&str> = expr_keys!(zuk_set: "a", "b"x);
static SUFFIX_TOKENS: Set<&str> = token_keys!(zuk_set: "a", "b"x);

static NO_ARROW_LITERAL: Map<&str, u32> = literal_pair!(zuk_map: "a" 1);
static NO_ARROW_EXPR: Map<&str, u32> = expr_pair!(zuk_map: "a", 1 + 2);
static NO_ARROW_TOKENS: Map<&str, u32> = token_keys!(zuk_map: "a" 1);

static NO_COMMA_LITERAL: Set<&str> = literal_pair!(zuk_set: "a" "b");
static NO_COMMA_EXPR: Set<&str> = expr_pair!(zuk_set: "a", "b");
static NO_COMMA_TOKENS: Set<&str> = token_keys!(zuk_set: "a" "b");

// A value the parser refuses: only tokens can carry one, since rustc has
// parsed every `expr` fragment already.
static SYNTAX_TOKENS: Map<&str, bool> = token_keys!(zuk_map: "a" => 1 < 2 < 3);

fn main() {}

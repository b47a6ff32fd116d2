//! Differential test: random well-typed values, passed into a `zuk_map!`
//! through `macro_rules!` fragments of every kind and at every position a
//! value can hold them, each compared with the same tokens in a `static`,
//! which is what they mean without the macro. Real rustc, every edition.
//!
//! The test command runs a fixed seed and size. Larger runs by hand:
//!
//! ```sh
//! ZUK_DIFF_SEED=7 ZUK_DIFF_CASES=5000 cargo test -p zuk_tests --test differential -- --nocapture
//! ```
//!
//! `ZUK_DIFF_CASES` is the number of cases per edition; `ZUK_DIFF_KEEP=1`
//! keeps the generated crates (their folder is printed), and
//! `ZUK_DIFF_VERBOSE=1` lists the cases rustc refuses without the macro.

use std::collections::BTreeMap;
use std::fmt::Write as _;
use std::path::Path;
use std::process::Command;

#[path = "support/rustc.rs"]
mod rustc_support;

/// The seed and size of the test command's run.
const SEED: u64 = 0x5eed_0018;
const CASES_PER_EDITION: usize = 600;
/// Cases per generated crate: rustc compiles a few of them side by side.
const CASES_PER_CRATE: usize = 300;

const EDITIONS: [&str; 4] = ["2015", "2018", "2021", "2024"];

/// xorshift64*: the same seed gives the same cases on every machine.
struct Rng(u64);

impl Rng {
    fn new(seed: u64) -> Self {
        Rng(seed.wrapping_mul(0x9e37_79b9_7f4a_7c15) | 1)
    }
    fn next(&mut self) -> u64 {
        self.0 ^= self.0 >> 12;
        self.0 ^= self.0 << 25;
        self.0 ^= self.0 >> 27;
        self.0.wrapping_mul(0x2545_f491_4f6c_dd1d)
    }
    fn below(&mut self, n: usize) -> usize {
        (self.next() % n as u64) as usize
    }
    fn pick<'a, T: ?Sized>(&mut self, items: &[&'a T]) -> &'a T {
        items[self.below(items.len())]
    }
    fn chance(&mut self, percent: usize) -> bool {
        self.below(100) < percent
    }
}

/// Random expressions of a few types, small enough that no operation
/// overflows: a few levels deep, small literals, shifts and divisors fixed.
struct Gen<'a> {
    rng: &'a mut Rng,
    edition: &'static str,
}

impl Gen<'_> {
    fn literal(&mut self) -> String {
        let n = self.rng.below(10) as i64 - 3;
        match self.rng.below(3) {
            0 => format!("{n}i64"),
            1 if n >= 0 => format!("{n}"),
            _ => format!("{}i64", n.abs()),
        }
    }

    /// An `i64` expression.
    fn int(&mut self, depth: usize) -> String {
        if depth == 0 || self.rng.chance(25) {
            return match self.rng.below(4) {
                0 => "C1".to_owned(),
                1 => "consts::C2".to_owned(),
                _ => self.literal(),
            };
        }
        let d = depth - 1;
        match self.rng.below(19) {
            0..=3 => {
                let op = self.rng.pick(&["+", "-", "*", "&", "|", "^"]);
                format!("{} {op} {}", self.int(d), self.int(d))
            }
            4 => format!("{} << {}", self.int(d), self.rng.below(3)),
            5 => format!("{} >> {}", self.int(d), self.rng.below(3)),
            6 => format!("{} / {}", self.int(d), 1 + self.rng.below(4)),
            7 => format!("{} % {}", self.int(d), 1 + self.rng.below(4)),
            8 => format!("-{}", self.int(d)),
            9 => format!("!{}", self.int(d)),
            10 => format!("({})", self.int(d)),
            11 => {
                let method = self
                    .rng
                    .pick(&["pow(2)", "abs()", "wrapping_add(3)", "signum()"]);
                format!("({}).{method}", self.int(d))
            }
            12 => format!("{} as u8 as i64", self.int(d)),
            13 => format!(
                "if {} {{ {} }} else {{ {} }}",
                self.boolean(d),
                self.int(d),
                self.int(d)
            ),
            14 => format!("{{ {} }}", self.int(d)),
            15 => format!(
                "match {} {{ 0 => {}, _ => {} }}",
                self.int(d),
                self.int(d),
                self.int(d)
            ),
            16 => format!("[{}, {}][1]", self.int(d), self.int(d)),
            17 => format!("id!({})", self.int(d)),
            _ if self.edition == "2024" && self.rng.chance(50) => {
                format!("const {{ {} }}", self.int(d))
            }
            _ => format!("P {{ v: {} }}.v", self.int(d)),
        }
    }

    fn boolean(&mut self, depth: usize) -> String {
        if depth == 0 {
            return self.rng.pick(&["true", "false"]).to_owned();
        }
        let d = depth - 1;
        match self.rng.below(6) {
            0 | 1 => {
                let op = self.rng.pick(&["<", ">", "==", "!=", "<=", ">="]);
                format!("{} {op} {}", self.int(d), self.int(d))
            }
            2 => format!("{} && {}", self.boolean(d), self.boolean(d)),
            3 => format!("{} || {}", self.boolean(d), self.boolean(d)),
            4 => format!("!{}", self.boolean(d)),
            _ => format!("matches!({}, {})", self.int(d), self.pattern(false)),
        }
    }

    /// An `i64` pattern; `top_alt`: it may be an or-pattern.
    fn pattern(&mut self, top_alt: bool) -> String {
        let n = self.rng.below(8) as i64 - 2;
        match self.rng.below(if top_alt { 7 } else { 5 }) {
            0 => format!("{n}"),
            1 => format!("{n}..={}", n + self.rng.below(4) as i64),
            2 => "_".to_owned(),
            3 => format!("{n}i64"),
            4 => "C1".to_owned(),
            _ => format!("{n} | {}", n + 2),
        }
    }

    /// A type that `i64` values can be cast to.
    fn int_type(&mut self) -> &'static str {
        self.rng.pick(&["i64", "i32", "u8", "i16", "u32"])
    }
}

/// One case: a `macro_rules!` whose matcher takes the fragments and whose
/// value uses them, and the arguments it is invoked with.
struct Case {
    kind: &'static str,
    position: &'static str,
    /// The value's type.
    ty: String,
    /// For a function value, its arguments: the values compared are calls.
    call: Option<&'static str>,
    matcher: String,
    value: String,
    args: String,
}

fn case(gen: &mut Gen<'_>) -> Case {
    let mut c = Case {
        kind: "expr",
        position: "",
        ty: "i64".to_owned(),
        call: None,
        matcher: "($a:expr)".to_owned(),
        value: String::new(),
        args: String::new(),
    };
    let depth = 1 + gen.rng.below(3);
    let kinds: &[&str] = &[
        "expr",
        "expr",
        "expr",
        "expr",
        "literal",
        "ident",
        "ty",
        "path",
        "pat",
        "pat_param",
        "block",
        "stmt",
        "lifetime",
        "vis",
        "meta",
        "item",
        "tt",
    ];
    c.kind = gen.rng.pick(kinds);
    match c.kind {
        "expr" => expr_case(gen, &mut c, depth),
        "literal" => {
            c.matcher = "($a:literal)".to_owned();
            c.args = gen.literal();
            let (position, value) = *gen.rng.pick(&[
                &("operand", "$a * 2 - $a"),
                &("unary operand", "-$a"),
                &("method receiver", "$a.pow(2) - id!($a.pow(2)) + $a.abs()"),
                &("macro argument", "id!($a * 3)"),
                &("match pattern", "match 3i64 { $a => 1, _ => 0 }"),
                &("range pattern", "match 4i64 { $a..=9 => 1, _ => 0 }"),
                &("whole", "$a"),
            ]);
            c.position = position;
            c.value = value.to_owned();
            // A method needs the literal's type: a plain one is ambiguous
            // there, without the macro as well.
            if position == "method receiver" && !c.args.ends_with("i64") {
                c.args.push_str("i64");
            }
        }
        "ident" => {
            c.matcher = "($a:ident)".to_owned();
            c.args = gen.rng.pick(&["C1", "C3"]).to_owned();
            let (position, value) = *gen.rng.pick(&[
                &("operand", "$a * 2 + $a"),
                &("method receiver", "$a.pow(2)"),
                &("path segment", "consts::C2 + self::$a"),
                &("macro argument", "id!($a - 1)"),
                &("whole", "$a"),
            ]);
            c.position = position;
            c.value = value.to_owned();
        }
        "ty" => ty_case(gen, &mut c),
        "path" => {
            c.matcher = "($a:path)".to_owned();
            let (position, value, args) = *gen.rng.pick(&[
                &("operand", "$a * 2 - 1", "consts::C2"),
                &("operand", "-$a", "C1"),
                &("method receiver", "$a.pow(2)", "self::C1"),
                &("call", "$a(4) * 2", "consts::triple"),
                &("struct literal", "$a { v: 4 }.v * 3", "P"),
                &("const pattern", "match 5i64 { $a => 1, _ => 0 }", "C3"),
                &("whole", "$a", "consts::C2"),
            ]);
            c.position = position;
            c.value = value.to_owned();
            c.args = args.to_owned();
        }
        "pat" | "pat_param" => {
            c.matcher = format!("($a:{}, $e:expr)", c.kind);
            // `pat` takes a top-level or-pattern from edition 2021 on.
            let top_alt = c.kind == "pat" && matches!(gen.edition, "2021" | "2024");
            let pattern = gen.pattern(top_alt);
            c.args = format!("{pattern}, {}", gen.int(depth));
            let (position, value) = *gen.rng.pick(&[
                &("match arm", "match $e { $a => 1, _ => 0 }"),
                &("matches!", "matches!($e, $a) as i64"),
                &("if let", "if let $a = $e { 1 } else { 0 }"),
                &("closure parameter", "|$a: i64| 7"),
                &("let in a block", "{ let ($a, y) = ($e, 3); y }"),
                &("after &", "if let &$a = &$e { 1 } else { 0 }"),
                &("after & in a closure parameter", "|&$a: &i64| $e"),
                &("or-pattern in a closure parameter", "|$a: (i64, i64)| $e"),
            ]);
            c.position = position;
            c.value = value.to_owned();
            match position {
                // Only an irrefutable pattern binds a parameter.
                "closure parameter" => {
                    c.args = format!("_, {}", gen.int(depth));
                    c.ty = "fn(i64) -> i64".to_owned();
                    c.call = Some("(1)");
                }
                "let in a block" => c.args = format!("_, {}", gen.int(depth)),
                // The bindings and their use both come from the caller, so
                // hygiene lets the one see the other.
                "after & in a closure parameter" => {
                    c.args = gen
                        .rng
                        .pick(&["mut x, { x += 1; x }", "x, x * 2", "ref x, *x"])
                        .to_owned();
                    c.ty = "fn(&i64) -> i64".to_owned();
                    c.call = Some("(&4)");
                }
                "or-pattern in a closure parameter" => {
                    c.args = if top_alt {
                        "(x, _) | (_, x), x * 3".to_owned()
                    } else {
                        "(x, _), x * 3".to_owned()
                    };
                    c.ty = "fn((i64, i64)) -> i64".to_owned();
                    c.call = Some("((2, 5))");
                }
                _ => {}
            }
        }
        "block" => {
            c.matcher = "($a:block, $b:block)".to_owned();
            c.args = format!("{{ {} }}, {{ {} }}", gen.int(depth), gen.int(depth));
            let (position, value) = *gen.rng.pick(&[
                &("whole", "$a"),
                &("operand", "$a * 2"),
                &("in a block", "{ $a }"),
                &(
                    "nested macro_rules!",
                    "{ macro_rules! inner { () => { $a + $b } } inner!() }",
                ),
                &("if body", "if C1 > 0 $a else $b"),
                &("else body", "if C1 < 0 { 0 } else $b"),
                &("fn body", "{ const fn f() -> i64 $a f() }"),
                &("const block", "const $a"),
            ]);
            c.position = position;
            c.value = value.to_owned();
        }
        "stmt" => {
            c.matcher = "($a:stmt, $e:expr)".to_owned();
            c.args = format!("let y = {}, y * 2", gen.int(depth));
            let (position, value) = *gen.rng.pick(&[
                &("statement, then a value", "{ $a; $e }"),
                &("statement in a closure", "|| -> i64 { $a; $e }"),
            ]);
            c.position = position;
            c.value = value.to_owned();
            if position == "statement in a closure" {
                c.ty = "fn() -> i64".to_owned();
                c.call = Some("()");
            }
        }
        "lifetime" => {
            c.matcher = "($a:lifetime, $e:expr)".to_owned();
            c.args = format!("'l, {}", gen.int(depth));
            let (position, value) = *gen.rng.pick(&[
                &("loop label", "$a: loop { break $a $e; }"),
                &("block label", "$a: { break $a $e }"),
                &(
                    "reference type",
                    "{ let s: &$a str = \"xy\"; s.len() as i64 + $e }",
                ),
            ]);
            if position == "reference type" {
                c.args = format!("'static, {}", gen.int(depth));
            }
            c.position = position;
            c.value = value.to_owned();
        }
        "vis" => {
            c.matcher = "($a:vis, $e:expr)".to_owned();
            let vis = gen.rng.pick(&["pub", "pub(crate)", "", "pub(self)"]);
            c.args = format!("{vis}, {}", gen.int(depth));
            c.position = "item in a block";
            c.value = "{ $a const Q: i64 = $e; Q }".to_owned();
        }
        "meta" => {
            c.matcher = "($a:meta, $e:expr)".to_owned();
            let meta = gen.rng.pick(&[
                "allow(unused)",
                "cfg(all())",
                "allow(unused_mut)",
                "doc = \"d\"",
            ]);
            c.args = format!("{meta}, {}", gen.int(depth));
            c.position = "attribute on a statement";
            c.value = "{ #[$a] let y = $e; y }".to_owned();
        }
        "item" => {
            c.matcher = "($a:item, $e:expr)".to_owned();
            let (item, usage) = *gen.rng.pick(&[
                &("const Q: i64 = {};", "Q * 2"),
                &("const fn q() -> i64 { {} }", "q() + 1"),
                &("struct Q { v: i64 }", "Q { v: {} }.v"),
            ]);
            let expr = gen.int(depth);
            let (item, usage) = if usage.contains("{}") {
                (item.to_owned(), usage.replace("{}", &expr))
            } else {
                (item.replace("{}", &expr), usage.to_owned())
            };
            c.args = format!("{item}, {usage}");
            c.position = "item in a block";
            c.value = "{ $a $e }".to_owned();
        }
        _ => {
            // `tt`s reach the macro as the tokens written, no group around.
            c.matcher = "($($a:tt)*)".to_owned();
            c.args = gen.int(depth);
            let (position, value) = *gen.rng.pick(&[
                &("operand", "$($a)* * 2"),
                &("whole", "$($a)*"),
                &("macro argument", "id!($($a)* - 1)"),
                &("stringify!", "stringify!($($a)*)"),
            ]);
            c.position = position;
            c.value = value.to_owned();
            if position == "stringify!" {
                c.ty = "&'static str".to_owned();
            }
        }
    }
    c
}

fn expr_case(gen: &mut Gen<'_>, c: &mut Case, depth: usize) {
    let a = gen.int(depth);
    let b = gen.int(depth);
    c.matcher = "($a:expr, $b:expr)".to_owned();
    c.args = format!("{a}, {b}");
    let op = gen.rng.pick(&["+", "-", "*", "&", "|", "^"]);
    let (position, value): (&str, String) = match gen.rng.below(29) {
        24 => {
            c.args = format!("{}, {}", gen.boolean(depth), gen.boolean(depth));
            c.ty = "bool".to_owned();
            let value = gen
                .rng
                .pick(&["$a && $b", "!$a || $b", "$a == $b", "$a & !$b"]);
            ("boolean operand", value.to_owned())
        }
        25 => {
            c.ty = "::std::ops::Range<i64>".to_owned();
            ("range bound", "$a..$b * 2".to_owned())
        }
        26 => {
            c.args = format!("P {{ v: {a} }}, [{a}, {b}]");
            ("field and index base", "$a.v * 2 + $b[1]".to_owned())
        }
        27 => {
            c.ty = "bool".to_owned();
            ("comparison operand", "$a <= $b && $b > $a - 3".to_owned())
        }
        28 => ("operand of a prefix operator", "-$a * !$b".to_owned()),
        0 => ("binary operand", format!("$a {op} $b")),
        1 => ("binary operand", format!("$a {op} 3 {op} $b")),
        2 => ("shift operand", "$a << 1 >> 2".to_owned()),
        3 => ("division operand", "$a / 3 + $b % 2".to_owned()),
        4 => ("unary operand", "-$a + !$b".to_owned()),
        5 => ("comparison operand", "($a < $b) as i64".to_owned()),
        6 => ("method receiver", "$a.pow(2) - $b.abs()".to_owned()),
        7 => ("method receiver", "$a.wrapping_add(3).signum()".to_owned()),
        8 => (
            "cast operand",
            "$a as u8 as i64 + $b as i32 as i64".to_owned(),
        ),
        9 => (
            "index",
            "[$a, $b][1] + [1i64, 2, 3][($a as usize) % 3]".to_owned(),
        ),
        10 => {
            let (open, close) = *gen.rng.pick(&[&("(", ")"), &("[", "]"), &("{", "}")]);
            (
                "macro argument",
                format!("id!{open}$a * 2{close} - id!{open}$b{close}"),
            )
        }
        11 => (
            "macro argument in brackets",
            "[$a, id!($a * 2)][1]".to_owned(),
        ),
        12 => ("matches!", "matches!($a * 2, 4) as i64".to_owned()),
        13 => (
            "nested macro_rules!",
            "{ macro_rules! inner { () => { $a * 2 - $b } } inner!() }".to_owned(),
        ),
        14 => {
            c.ty = "fn() -> i64".to_owned();
            c.call = Some("()");
            let body = gen.rng.pick(&[
                "|| -> i64 { id!($a / 2) }",
                "|| $a * 2",
                "|| -> i64 { $a - $b }",
                "move || $a.pow(2)",
            ]);
            ("closure", body.to_owned())
        }
        15 => ("block", "{ $a * 2 }".to_owned()),
        16 => ("block statement", "{ $a - 1 }".to_owned()),
        17 => ("let in a block", "{ let x = $a; x * $b }".to_owned()),
        18 => (
            "if condition and arms",
            "if $a > $b { $a } else { $b * 2 }".to_owned(),
        ),
        19 => (
            "match scrutinee",
            "match $a { 0 => 1, _ => $b * 2 }".to_owned(),
        ),
        20 => (
            "tuple and field",
            "($a, $b).1 * 2 + P { v: $a }.v".to_owned(),
        ),
        21 => {
            c.ty = "&'static str".to_owned();
            ("stringify!", "stringify!($a * 2)".to_owned())
        }
        22 => (
            "range bound",
            "{ let r = $a..$b * 2; r.end - r.start }".to_owned(),
        ),
        _ => ("whole", "$a".to_owned()),
    };
    c.position = match position {
        "binary operand" | "shift operand" | "division operand" | "unary operand"
        | "comparison operand" => "operand",
        other => other,
    };
    c.value = value;
}

fn ty_case(gen: &mut Gen<'_>, c: &mut Case) {
    let t = gen.int_type();
    c.matcher = "($a:expr, $t:ty)".to_owned();
    c.args = format!("{}, {t}", gen.int(2));
    let (position, value, ty): (&str, &str, &str) = *gen.rng.pick(&[
        &("cast type", "$a as $t as i64 * 2", "i64"),
        &("cast type before <", "$a as $t < 3", "bool"),
        &("cast type before <", "-$a as $t as $t < 3", "bool"),
        &("cast type before <<", "$a as $t << 1", "T"),
        &("let type", "{ let y: $t = 3; y as i64 }", "i64"),
        &(
            "generic argument",
            "::core::mem::size_of::<$t>() as i64",
            "i64",
        ),
        &("qualified path", "<$t>::MAX as i64", "i64"),
        &("closure return type", "|| -> $t { 3 }", "fn() -> T"),
        &("type after &", "&C1 as &$t", "&'static (dyn Tr + Sync)"),
        &("type after &", "{ let r: &$t = &C3; let _ = r; C1 }", "i64"),
    ]);
    c.position = position;
    c.value = value.to_owned();
    c.ty = if ty.starts_with('&') {
        ty.to_owned()
    } else {
        ty.replace('T', t)
    };
    if ty == "fn() -> T" {
        c.call = Some("()");
    }
    if position == "type after &" {
        // A trait object type with a bound after `+`: `&` binds tighter.
        // A `static` holds only what is `Sync`.
        let object = if ty.starts_with('&') {
            "dyn Tr + Sync"
        } else {
            gen.rng.pick(&["dyn Tr + Sync", "dyn Tr"])
        };
        c.args = format!("{}, {object}", gen.int(2));
        if ty.starts_with('&') {
            c.ty = format!("&'static ({object})");
            c.call = Some(".f()");
        }
    }
}

/// One generated crate: its source and the source lines of each case.
struct Batch {
    edition: &'static str,
    cases: Vec<usize>,
}

/// What became of the cases.
#[derive(Default)]
struct Outcome {
    /// Cases compared, per fragment kind.
    compared: BTreeMap<&'static str, usize>,
    /// Cases whose tokens rustc refuses without the macro too (the
    /// generator's lapses), per fragment kind.
    refused: BTreeMap<&'static str, usize>,
    /// Differences, described.
    differences: Vec<String>,
}

const PRELUDE: &str = r#"#![allow(unused)]
extern crate zuk;
macro_rules! id { ($e:expr) => { $e }; }
const C1: i64 = 3;
const C3: i64 = 5;
mod consts {
    pub const C2: i64 = -2;
    pub const fn triple(x: i64) -> i64 { x * 3 }
}
struct P { v: i64 }
// A function value called: what it gives, or that it panics (an operation
// that overflows at run time does so through the table and without it).
fn shown<F: FnOnce() -> String>(f: F) -> String {
    std::panic::catch_unwind(std::panic::AssertUnwindSafe(f)).unwrap_or_else(|_| "a panic".to_owned())
}
trait Tr { fn f(&self) -> i64; }
impl Tr for i64 { fn f(&self) -> i64 { *self * 7 } }
"#;

/// Writes `cases` into a crate: `with_table` false leaves the table out,
/// for the reference alone. Returns the source and each case's line range.
/// The value without the macro stands where the table puts it, in a tuple
/// after its key: rustc reads some fragments differently elsewhere (a path
/// fragment before a struct literal's braces, as a `static`'s whole value).
fn source_of(all: &[Case], cases: &[usize], with_table: bool) -> (String, Vec<(usize, usize)>) {
    let mut source = PRELUDE.to_owned();
    let mut lines = Vec::new();
    for &i in cases {
        let c = &all[i];
        let first = source.lines().count() + 1;
        let table = if with_table {
            format!(
                "static TABLE: zuk::Map<&'static str, {ty}> = zuk::zuk_map! {{ \"v\" => {value} }};",
                ty = c.ty,
                value = c.value
            )
        } else {
            format!(
                "static TABLE: (&str, {ty}) = (\"v\", {value});",
                ty = c.ty,
                value = c.value
            )
        };
        let table_value = if with_table {
            "&TABLE[\"v\"]"
        } else {
            "&TABLE.1"
        };
        let call = c.call.unwrap_or("");
        write!(
            source,
            "macro_rules! case_{i} {{\n    {matcher} => {{{{\n        {table}\n        \
             static WITHOUT: (&str, {ty}) = (\"v\", {value});\n        ({table_value}, &WITHOUT.1)\n    }}}};\n}}\n\
             fn run_{i}() -> (String, String) {{\n    let (table, without) = case_{i}!({args});\n    \
             (shown(|| format!(\"{{:?}}\", table{call})), \
             shown(|| format!(\"{{:?}}\", without{call})))\n}}\n",
            matcher = c.matcher,
            ty = c.ty,
            value = c.value,
            args = c.args,
        )
        .unwrap();
        lines.push((first, source.lines().count()));
    }
    source.push_str(
        "fn main() {\n    std::panic::set_hook(Box::new(|_| {}));\n    \
         let runs: &[(usize, fn() -> (String, String))] = &[\n",
    );
    for &i in cases {
        writeln!(source, "        ({i}, run_{i}),").unwrap();
    }
    source.push_str(
        "    ];\n    for (i, run) in runs {\n        let (table, without) = run();\n        \
         if table != without { println!(\"{i}\\t{table}\\t{without}\"); }\n    }\n}\n",
    );
    (source, lines)
}

/// Compiles `source` as a binary in `dir`: rustc's stderr, as the error on
/// failure.
fn compile(source: &str, edition: &str, dir: &Path) -> Result<String, String> {
    let output = rustc_support::rustc(source, edition, dir, rustc_support::zuk_library())
        .args(["-C", "debuginfo=0", "--error-format", "short"])
        .output()
        .expect("rustc runs");
    let stderr = String::from_utf8_lossy(&output.stderr).into_owned();
    if output.status.success() {
        Ok(stderr)
    } else {
        Err(stderr)
    }
}

/// The cases that rustc's short-format errors in `stderr` point into.
fn failing_cases(stderr: &str, cases: &[usize], lines: &[(usize, usize)]) -> Vec<usize> {
    let mut failing = Vec::new();
    for line in stderr.lines() {
        let Some(rest) = line.strip_prefix("main.rs:").or_else(|| {
            line.find("main.rs:")
                .map(|at| &line[at + "main.rs:".len()..])
        }) else {
            continue;
        };
        if !rest.contains(": error") {
            continue;
        }
        let Some(number) = rest.split(':').next().and_then(|n| n.parse::<usize>().ok()) else {
            continue;
        };
        if let Some(k) = lines.iter().position(|&(a, b)| (a..=b).contains(&number)) {
            if !failing.contains(&cases[k]) {
                failing.push(cases[k]);
            }
        }
    }
    failing
}

/// Each warning about delimiters rustc gives at a case's table line and not
/// at the line of the same tokens without the macro: the parentheses zuk
/// writes must be ones rustc finds needed. (Other lints differ by rustc's
/// own doing: it leaves some quiet inside a `macro_rules!` fragment, such as
/// an irrefutable `if let` pattern, but not once the tokens went through any
/// proc macro, one that hands its input back untouched included.)
fn warnings_of_the_table(
    all: &[Case],
    edition: &str,
    stderr: &str,
    cases: &[usize],
    lines: &[(usize, usize)],
    outcome: &mut Outcome,
) {
    let at_line = |number: usize| -> Vec<&str> {
        let prefix = format!("main.rs:{number}:");
        stderr
            .lines()
            .filter_map(|l| l.find(&prefix).map(|at| &l[at + prefix.len()..]))
            .filter_map(|rest| rest.split_once(": warning: ").map(|(_, message)| message))
            .collect()
    };
    for (k, &(first, _)) in lines.iter().enumerate() {
        // The table is the third line of a case, the tokens alone the fourth.
        let without = at_line(first + 3);
        for message in at_line(first + 2) {
            let delimiters = message.contains("parenthes") || message.contains("braces");
            if delimiters && !without.contains(&message) {
                let c = &all[cases[k]];
                outcome.differences.push(format!(
                    "edition {edition}, {} at {}: warns through the table only: {message}\n  \
                     macro_rules! m {{ {} => {{ {} }} }}  m!({})",
                    c.kind, c.position, c.matcher, c.value, c.args
                ));
            }
        }
    }
}

/// Compiles the cases of `batch` without the table, dropping those rustc
/// refuses, then with it: a case that compiled without the table and fails
/// with it is a difference. Runs what compiles and compares.
fn run_batch(all: &[Case], batch: &Batch, dir: &Path, outcome: &mut Outcome) {
    std::fs::create_dir_all(dir).expect("scratch folder is writable");
    let mut cases = batch.cases.clone();
    for with_table in [false, true] {
        loop {
            let (source, lines) = source_of(all, &cases, with_table);
            let stderr = match compile(&source, batch.edition, dir) {
                Ok(warnings) => {
                    if with_table {
                        warnings_of_the_table(
                            all,
                            batch.edition,
                            &warnings,
                            &cases,
                            &lines,
                            outcome,
                        );
                    }
                    break;
                }
                Err(stderr) => stderr,
            };
            let failing = failing_cases(&stderr, &cases, &lines);
            assert!(
                !failing.is_empty(),
                "edition {}: rustc failed outside every case:\n{stderr}",
                batch.edition
            );
            for &i in &failing {
                let c = &all[i];
                if with_table {
                    let (first, last) = lines[cases.iter().position(|&k| k == i).unwrap_or(0)];
                    let errors: Vec<&str> = stderr
                        .lines()
                        .filter(|l| {
                            l.contains(": error")
                                && failing_cases(l, &[i], &[(first, last)]).contains(&i)
                        })
                        .take(3)
                        .collect();
                    outcome.differences.push(format!(
                        "edition {}, {} at {}: fails to compile through the table only\n  \
                         macro_rules! m {{ {} => {{ {} }} }}  m!({})\n  {}",
                        batch.edition,
                        c.kind,
                        c.position,
                        c.matcher,
                        c.value,
                        c.args,
                        errors.join("\n  ")
                    ));
                } else {
                    *outcome.refused.entry(c.kind).or_default() += 1;
                    if std::env::var_os("ZUK_DIFF_VERBOSE").is_some() {
                        println!(
                            "refused without the macro: {} at {}: {} => {{ {} }} ({})",
                            c.kind, c.position, c.matcher, c.value, c.args
                        );
                    }
                }
            }
            cases.retain(|i| !failing.contains(i));
        }
    }
    let run = Command::new(dir.join("main"))
        .output()
        .expect("the program runs");
    assert!(
        run.status.success(),
        "edition {}: the program failed:\n{}",
        batch.edition,
        String::from_utf8_lossy(&run.stderr)
    );
    for line in String::from_utf8_lossy(&run.stdout).lines() {
        let mut fields = line.split('\t');
        let i: usize = fields
            .next()
            .and_then(|n| n.parse().ok())
            .expect("a case number");
        let (table, without) = (fields.next().unwrap_or(""), fields.next().unwrap_or(""));
        let c = &all[i];
        outcome.differences.push(format!(
            "edition {}, {} at {}: the table holds {table}, the tokens mean {without}\n  \
             macro_rules! m {{ {} => {{ {} }} }}  m!({})",
            batch.edition, c.kind, c.position, c.matcher, c.value, c.args
        ));
        cases.retain(|&k| k != i);
    }
    for &i in &cases {
        *outcome.compared.entry(all[i].kind).or_default() += 1;
    }
}

fn env_number(name: &str, default: u64) -> u64 {
    std::env::var(name).ok().map_or(default, |v| {
        v.parse()
            .unwrap_or_else(|_| panic!("{name} must be a number, not {v:?}"))
    })
}

#[test]
fn values_through_fragments_mean_what_their_tokens_mean() {
    let seed = env_number("ZUK_DIFF_SEED", SEED);
    let per_edition = env_number("ZUK_DIFF_CASES", CASES_PER_EDITION as u64) as usize;
    let keep = std::env::var_os("ZUK_DIFF_KEEP").is_some();

    let mut all = Vec::new();
    let mut batches = Vec::new();
    for (e, edition) in EDITIONS.into_iter().enumerate() {
        let mut rng = Rng::new(seed ^ (e as u64 + 1));
        let mut gen = Gen {
            rng: &mut rng,
            edition,
        };
        let first = all.len();
        for _ in 0..per_edition {
            all.push(case(&mut gen));
        }
        let numbers: Vec<usize> = (first..all.len()).collect();
        for chunk in numbers.chunks(CASES_PER_CRATE) {
            batches.push(Batch {
                edition,
                cases: chunk.to_vec(),
            });
        }
    }

    let root = std::env::temp_dir().join(format!("zuk-differential-{}", std::process::id()));
    let workers = std::thread::available_parallelism()
        .map_or(2, |n| n.get())
        .clamp(1, 4);
    let next = std::sync::atomic::AtomicUsize::new(0);
    let outcomes: Vec<Outcome> = std::thread::scope(|scope| {
        let handles: Vec<_> = (0..workers)
            .map(|_| {
                scope.spawn(|| {
                    let mut outcome = Outcome::default();
                    loop {
                        let b = next.fetch_add(1, std::sync::atomic::Ordering::Relaxed);
                        let Some(batch) = batches.get(b) else {
                            break;
                        };
                        let dir = root.join(format!("batch-{b}-{}", batch.edition));
                        run_batch(&all, batch, &dir, &mut outcome);
                    }
                    outcome
                })
            })
            .collect();
        handles
            .into_iter()
            .map(|h| h.join().expect("a batch panicked"))
            .collect()
    });

    let mut total = Outcome::default();
    for outcome in outcomes {
        for (kind, n) in outcome.compared {
            *total.compared.entry(kind).or_default() += n;
        }
        for (kind, n) in outcome.refused {
            *total.refused.entry(kind).or_default() += n;
        }
        total.differences.extend(outcome.differences);
    }
    let compared: usize = total.compared.values().sum();
    println!("seed {seed:#x}, {per_edition} cases per edition: {compared} compared");
    for (kind, n) in &total.compared {
        let refused = total.refused.get(kind).copied().unwrap_or(0);
        println!("  {kind:>9}: {n:>6} compared, {refused:>4} refused by rustc without the macro");
    }
    if keep {
        println!("generated crates kept in {}", root.display());
    } else {
        let _ = std::fs::remove_dir_all(&root);
    }
    assert!(
        total.differences.is_empty(),
        "{} differences:\n{}",
        total.differences.len(),
        total.differences.join("\n")
    );
    // Refused cases are the generator's lapses; most cases must compare.
    assert!(
        compared * 10 >= all.len() * 8,
        "only {compared} of {} cases compared",
        all.len()
    );
}

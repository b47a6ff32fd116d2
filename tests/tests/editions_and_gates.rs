//! `gen` is a name in edition-2021 code, and syntax behind a feature gate is
//! handed to rustc as written: with the feature on, the table compiles and
//! holds the values written; without it, rustc's own gate reports it at the
//! value's tokens.

use std::path::{Path, PathBuf};
use std::process::Command;

#[path = "support/rustc.rs"]
mod rustc_support;

use zuk::{zuk_map, Map};

#[derive(Clone, Copy)]
struct Rng {
    gen: u32,
}

impl Rng {
    const fn gen(self) -> u32 {
        self.gen + 1
    }
}

const fn gen() -> u32 {
    3
}

static GEN: Map<&str, u32> = zuk_map! {
    "method" => Rng { gen: 1 }.gen(),
    "field" => Rng { gen: 5 }.gen,
    "let" => { let gen = 7; gen * 2 },
    "fn" => gen(),
    "match" => match Some(Rng { gen: 9 }) { Some(Rng { gen }) => gen, None => 0 },
    "tuple pattern" => { let (mut gen, ..) = (10, 0); gen += 1; gen },
};
static GEN_CLOSURES: Map<&str, fn(u32) -> u32> = zuk_map! {
    "closure" => |gen: u32| gen * 2,
};

#[test]
fn gen_is_a_name_in_edition_2021() {
    assert_eq!(GEN.get("method"), Some(&2));
    assert_eq!(GEN.get("field"), Some(&5));
    assert_eq!(GEN.get("let"), Some(&14));
    assert_eq!(GEN.get("fn"), Some(&3));
    assert_eq!(GEN.get("match"), Some(&9));
    assert_eq!(GEN.get("tuple pattern"), Some(&11));
    assert_eq!(GEN_CLOSURES.get("closure").map(|f| f(4)), Some(8));
}

/// A program whose values are written in unstable syntax.
struct Program {
    name: &'static str,
    edition: &'static str,
    source: &'static str,
    /// Library features the program uses besides the syntax it checks.
    library_features: &'static [&'static str],
    /// Each gate: its feature, and the tokens rustc's error for it points
    /// at (its text is rustc's to word).
    gates: &'static [(&'static str, &'static str)],
    /// What the program prints with every feature on.
    printed: &'static str,
}

/// Values a static table can hold: constants, items in blocks, closures.
const CONSTANTS: Program = Program {
    name: "constants",
    edition: "2021",
    source: r#"
trait HasAssoc { type Assoc; }
struct Point { x: u32 }
impl HasAssoc for u8 { type Assoc = Point; }
static M: zuk::Map<&str, u32> = zuk::zuk_map! {
    "never" => { let _n: Option<!> = None; 1 },
    "postfix match" => 2u32.match { n => n + 1 },
    "builtin" => builtin # type_ascribe(3, u32),
    "qualified" => <u8 as HasAssoc>::Assoc { x: 4 }.x,
    "field default" => { struct D { a: u32 = 5 } D { a: 5 }.a },
    "generic const" => { const N<T>: u32 = 6; N::<u8> },
    "trait alias" => { trait A = Sized; 7 },
    "macro" => { macro m() { 8 } m!() },
    "auto trait" => { auto trait Z {} 9 },
    "super let" => { super let x = 10; x },
    "negative impl" => { struct S; impl !Send for S {} 11 },
};
static F: zuk::Map<&str, for<'a> fn(&'a u32) -> u32> = zuk::zuk_map! {
    "binder" => for<'a> |x: &'a u32| -> u32 { *x * 2 },
};
static C: zuk::Map<&str, fn() -> u32> = zuk::zuk_map! {
    "const closure" => const || 12,
};
fn main() {
    let f = F.get("binder").unwrap();
    let mut values: Vec<String> = M.iter().map(|(k, v)| format!("{k}={v}")).collect();
    values.sort();
    println!("{} {} {}", values.join(" "), f(&21), C["const closure"]());
}
"#,
    library_features: &[],
    gates: &[
        ("never_type", "!> = None"),
        ("postfix_match", "match { n"),
        ("builtin_syntax", "type_ascribe(3"),
        ("more_qualified_paths", "<u8 as HasAssoc>::Assoc {"),
        // rustc's span starts where the type ends
        ("default_field_values", " = 5 }"),
        ("generic_const_items", "<T>: u32"),
        ("trait_alias", "trait A = Sized"),
        ("decl_macro", "macro m()"),
        ("auto_traits", "auto trait Z"),
        ("super_let", "super let x"),
        ("negative_impls", "!Send"),
        ("closure_lifetime_binder", "for<'a> |"),
        ("const_closures", "const || 12"),
    ],
    printed: "auto trait=9 builtin=3 field default=5 generic const=6 macro=8 negative impl=11 \
              never=1 postfix match=3 qualified=4 super let=10 trait alias=7 42 12\n",
};

/// Syntax that only runs, inside closures the table holds as `fn` pointers.
const RUNTIME: Program = Program {
    name: "runtime",
    edition: "2021",
    source: r#"
use std::ops::{Coroutine, CoroutineState};
use std::pin::Pin;
static R: zuk::Map<&str, fn() -> u32> = zuk::zuk_map! {
    "try" => || -> u32 { let v: Option<u32> = try { Some(20)? + 1 }; v.unwrap() },
    "yeet" => || -> u32 { let f = || -> Option<u32> { do yeet }; f().map_or(22, |v| v) },
    "coroutine" => || -> u32 {
        let mut c = #[coroutine] static || { 23u32.yield; yield 0u32; };
        match Pin::new(&mut Box::pin(c)).as_mut().resume(()) { CoroutineState::Yielded(v) => v, _ => 0 }
    },
    "box pattern" => || -> u32 { match Box::new(24u32) { box n => n } },
    "guard pattern" => || -> u32 { match Some(25u32) { Some(n if n > 3) => n, _ => 0 } },
    "mut ref" => || -> u32 { let mut ref x = 26u32; *x },
    "pinned borrow" => || -> u32 { let mut v = 27u32; let p = &pin mut v; *p },
    "tail call" => { fn t() -> u32 { become u() } fn u() -> u32 { 28 } t },
    "postfix use" => || -> u32 { let a = 29u32; a.use },
    "use closure" => || -> u32 { let a = 30u32; (use || a)() },
    "default fn" => { trait T { fn f() -> u32; } impl<X> T for X { default fn f() -> u32 { 31 } } <u8 as T>::f },
    "where attribute" => { fn f<X>() -> u32 where #[cfg(all())] X: Copy { 32 } f::<u8> },
    "unsafe field" => || -> u32 { struct U { unsafe a: u32 } unsafe { U { a: 33 }.a } },
};
fn main() {
    let mut values: Vec<String> = R.iter().map(|(k, f)| format!("{k}={}", f())).collect();
    values.sort();
    println!("{}", values.join(" "));
}
"#,
    library_features: &["coroutine_trait"],
    gates: &[
        ("try_blocks", "try { Some(20)"),
        ("yeet_expr", "do yeet"),
        ("stmt_expr_attributes", "#[coroutine]"),
        ("coroutines", "static || {"),
        ("yield_expr", "23u32.yield"),
        ("coroutines", "yield 0u32"),
        ("box_patterns", "box n"),
        ("guard_patterns", "n > 3"),
        ("mut_ref", "x = 26"),
        ("pin_ergonomics", "pin mut v"),
        ("explicit_tail_calls", "become u()"),
        ("ergonomic_clones", "use }"),
        ("ergonomic_clones", "use || a"),
        ("specialization", "default fn f()"),
        ("where_clause_attrs", "#[cfg(all())]"),
        ("unsafe_fields", "unsafe a: u32"),
    ],
    printed: "box pattern=24 coroutine=23 default fn=31 guard pattern=25 mut ref=26 \
              pinned borrow=27 postfix use=29 tail call=28 try=21 unsafe field=33 \
              use closure=30 where attribute=32 yeet=22\n",
};

/// Gen blocks, which only edition 2024 parses.
const GEN_BLOCKS: Program = Program {
    name: "gen-blocks",
    edition: "2024",
    source: r#"
static G: zuk::Map<&str, fn() -> u32> = zuk::zuk_map! {
    "gen block" => || -> u32 { gen { yield 1u32; yield 2u32; }.sum() },
    "gen move block" => || -> u32 { let n = 3u32; gen move { yield n; }.sum() },
};
fn main() {
    let mut values: Vec<String> = G.iter().map(|(k, f)| format!("{k}={}", f())).collect();
    values.sort();
    println!("{}", values.join(" "));
}
"#,
    library_features: &[],
    gates: &[
        ("gen_blocks", "gen {"),
        ("gen_blocks", "gen move {"),
        ("gen_blocks", "yield 1u32"),
        ("gen_blocks", "yield n"),
    ],
    printed: "gen block=3 gen move block=3\n",
};

const PROGRAMS: [&Program; 3] = [&CONSTANTS, &RUNTIME, &GEN_BLOCKS];

/// Compiles `source` with the real rustc against `zuk` at `library`, its
/// diagnostics as JSON when `json`.
fn rustc(
    source: &str,
    edition: &str,
    dir: &Path,
    library: &Path,
    json: bool,
) -> std::process::Output {
    rustc_support::rustc(source, edition, dir, library)
        .env("RUSTC_BOOTSTRAP", "1")
        .args(json.then_some("--error-format=json"))
        .output()
        .expect("rustc runs")
}

/// Compiles `source` with the real rustc against this build's `zuk`.
fn compile(source: &str, edition: &str, dir: &Path, json: bool) -> std::process::Output {
    rustc(source, edition, dir, rustc_support::zuk_library(), json)
}

fn scratch(name: &str) -> PathBuf {
    let dir = std::env::temp_dir().join(format!("zuk-gates-{name}-{}", std::process::id()));
    std::fs::create_dir_all(&dir).expect("temp folder is writable");
    dir
}

/// Line and column (1-based) of `needle` in `source`.
fn position(source: &str, needle: &str) -> (usize, usize) {
    let at = source
        .find(needle)
        .expect("the gated tokens are in the program");
    let line = source[..at].matches('\n').count() + 1;
    let column = at - source[..at].rfind('\n').map_or(0, |n| n + 1) + 1;
    (line, column)
}

/// What the test reads of one of rustc's diagnostics (`--error-format=json`):
/// its level, its code (`E0658`, or a lint's name), where its spans start,
/// and the text rustc would have printed. Message texts are rustc's to word,
/// and none is compared.
struct Diagnostic {
    level: String,
    code: Option<String>,
    at: Vec<(usize, usize)>,
    rendered: String,
}

/// The JSON string that starts after `key` in `line`, undecoded.
fn string_after<'a>(line: &'a str, key: &str) -> Option<&'a str> {
    let start = line.find(key)? + key.len();
    let mut escaped = false;
    let end = line[start..].char_indices().find_map(|(i, ch)| {
        let end = !escaped && ch == '"';
        escaped = !escaped && ch == '\\';
        end.then_some(i)
    })?;
    Some(&line[start..start + end])
}

/// The number after `key` in `text`.
fn number_after(text: &str, key: &str) -> Option<usize> {
    let start = text.find(key)? + key.len();
    let digits: String = text[start..]
        .chars()
        .take_while(char::is_ascii_digit)
        .collect();
    digits.parse().ok()
}

/// rustc's JSON diagnostics, one a line; in each, the first `code` and
/// `level` are its own (its children's follow), and every span that starts
/// a `"line_start"` counts.
fn diagnostics(stderr: &str) -> Vec<Diagnostic> {
    stderr
        .lines()
        .filter(|line| line.starts_with('{'))
        .map(|line| {
            let code = line
                .find("\"code\":")
                .filter(|&at| line[at..].starts_with("\"code\":{"))
                .and_then(|at| string_after(&line[at..], "\"code\":{\"code\":\""))
                .map(str::to_owned);
            let at = line
                .match_indices("\"line_start\":")
                .filter_map(|(i, _)| {
                    let span = &line[i..];
                    Some((
                        number_after(span, "\"line_start\":")?,
                        number_after(span, "\"column_start\":")?,
                    ))
                })
                .collect();
            let rendered = string_after(line, "\"rendered\":\"")
                .unwrap_or_default()
                .replace("\\n", "\n");
            Diagnostic {
                level: string_after(line, "\"level\":\"")
                    .unwrap_or_default()
                    .to_owned(),
                code,
                at,
                rendered,
            }
        })
        .collect()
}

fn rendered(diagnostics: &[Diagnostic]) -> String {
    diagnostics.iter().map(|d| d.rendered.as_str()).collect()
}

/// The program with `#![feature(...)]` for every feature it needs, and the
/// column of each feature's name in that first line.
fn with_features(program: &Program) -> (String, Vec<(&'static str, usize)>) {
    let mut features: Vec<&str> = program.gates.iter().map(|(feature, _)| *feature).collect();
    features.extend(program.library_features);
    features.sort_unstable();
    features.dedup();
    let mut header = String::from("#![feature(");
    let mut columns = Vec::new();
    for (i, feature) in features.iter().enumerate() {
        if i > 0 {
            header += ", ";
        }
        columns.push((*feature, header.len() + 1));
        header += feature;
    }
    let source = format!(
        "{header})]\n#![allow(incomplete_features, internal_features, unused)]\n{}",
        program.source
    );
    (source, columns)
}

/// The features of `program` that this rustc calls stable (the lint
/// `stable_features` at their names): their syntax needs no gate any more.
fn stabilised(program: &Program, dir: &Path) -> Vec<&'static str> {
    let (source, columns) = with_features(program);
    let found = diagnostics(&String::from_utf8_lossy(
        &compile(&source, program.edition, dir, true).stderr,
    ));
    columns
        .into_iter()
        .filter(|(_, column)| {
            found.iter().any(|d| {
                d.code.as_deref() == Some("stable_features") && d.at.contains(&(1, *column))
            })
        })
        .map(|(feature, _)| feature)
        .collect()
}

#[test]
fn gated_syntax_compiles_under_its_feature() {
    for program in PROGRAMS {
        let dir = scratch(&format!("{}-on", program.name));
        let (source, _) = with_features(program);
        let output = compile(&source, program.edition, &dir, false);
        assert!(
            output.status.success(),
            "rustc refused the {} program:\n{}",
            program.name,
            String::from_utf8_lossy(&output.stderr)
        );
        let run = Command::new(dir.join("main"))
            .output()
            .expect("the program runs");
        assert_eq!(String::from_utf8_lossy(&run.stdout), program.printed);
        let _ = std::fs::remove_dir_all(&dir);
    }
}

/// Without its feature, each gate is rustc's error E0658 at the value's
/// tokens, unless this rustc has made the feature stable.
#[test]
fn gated_syntax_is_reported_by_rustc_gates_at_the_value() {
    for program in PROGRAMS {
        let dir = scratch(&format!("{}-off", program.name));
        let stable = stabilised(program, &dir);
        let output = compile(program.source, program.edition, &dir, true);
        let found = diagnostics(&String::from_utf8_lossy(&output.stderr));
        let gated = program
            .gates
            .iter()
            .filter(|(feature, _)| !stable.contains(feature));
        for (feature, tokens) in gated {
            let at = position(program.source, tokens);
            let reported = found
                .iter()
                .any(|d| d.code.as_deref() == Some("E0658") && d.at.first() == Some(&at));
            assert!(
                reported,
                "no E0658 at {}:{} for {feature}:\n{}",
                at.0,
                at.1,
                rendered(&found)
            );
        }
        assert_eq!(
            output.status.success(),
            stable.len() == program.gates.len(),
            "rustc's verdict on the {} program without its features:\n{}",
            program.name,
            rendered(&found)
        );
        // Errors of other kinds, at tokens (the closing summary has none).
        let foreign = found
            .iter()
            .any(|d| d.level == "error" && d.code.as_deref() != Some("E0658") && !d.at.is_empty());
        assert!(
            !foreign,
            "an error besides the gates:\n{}",
            rendered(&found)
        );
        let _ = std::fs::remove_dir_all(&dir);
    }
}

/// Edition-2015 code: `async`, `await`, `dyn` and `try` are names there, a
/// trait's methods may leave their parameters unnamed, and `dyn` still
/// begins a trait object before a bound.
const EDITION_2015: &str = r#"
#![allow(non_upper_case_globals, non_camel_case_types, deprecated, anonymous_parameters)]
const async: u32 = 1;
struct dyn { await: u32 }
fn try(x: u32) -> Result<u32, ()> { Ok(x) }
static NAMES: zuk::OrderedMap<&str, u32> = zuk::zuk_ordered_map! {
    "async" => async + 1,
    "await" => dyn { await: 3 }.await,
    "try" => { let try = 4; try },
    "trait" => { trait T { fn f(u32, &str) -> u32; } 5 },
    "dyn" => { type D = dyn Send + 'static; 6 },
};
static CALLS: zuk::OrderedMap<&str, fn() -> Result<u32, ()>> = zuk::zuk_ordered_map! {
    "try!" => || Ok(try!(try(7)) + 1),
};
// A key beyond 32 bits brings the check of the target's pointer width.
static WIDE: zuk::Set<usize> = zuk::zuk_set! { 4294967296usize };
fn main() {
    let names: Vec<String> = NAMES.iter().map(|(k, v)| format!("{}={}", k, v)).collect();
    let calls: Vec<String> = CALLS.iter().map(|(k, f)| format!("{}={:?}", k, f())).collect();
    println!("{} {} {}", names.join(" "), calls.join(" "), WIDE.contains(&4294967296));
}
"#;

#[test]
fn edition_2015_names_are_names() {
    let dir = scratch("edition-2015");
    let output = compile(EDITION_2015, "2015", &dir, false);
    assert!(
        output.status.success(),
        "rustc refused the edition-2015 program:\n{}",
        String::from_utf8_lossy(&output.stderr)
    );
    let run = Command::new(dir.join("main"))
        .output()
        .expect("the program runs");
    assert_eq!(
        String::from_utf8_lossy(&run.stdout),
        "async=2 await=3 try=4 trait=5 dyn=6 try!=Ok(8) true\n"
    );
    let _ = std::fs::remove_dir_all(&dir);
}

/// An edition-2015 caller's error reads as in any other edition: the
/// compile-error path resolves there too.
#[test]
fn edition_2015_errors_are_reported_at_the_tokens() {
    let dir = scratch("edition-2015-error");
    let source =
        "static M: zuk::Map<&str, u8> = zuk::zuk_map! { \"a\" => 1, \"a\" => 2 };\nfn main() {}\n";
    let output = compile(source, "2015", &dir, false);
    let stderr = String::from_utf8_lossy(&output.stderr);
    let lines: Vec<&str> = stderr.lines().collect();
    let (line, column) = position(source, "\"a\" => 2");
    let at = format!("--> {}:{line}:{column}", dir.join("main.rs").display());
    assert!(
        lines
            .windows(2)
            .any(|pair| pair[0] == "error: duplicate key" && pair[1].trim_start() == at),
        "no `duplicate key` at {line}:{column}:\n{stderr}"
    );
    assert_eq!(
        lines.iter().filter(|l| l.starts_with("error")).count(),
        2,
        "an error besides the duplicate key:\n{stderr}"
    );
    let _ = std::fs::remove_dir_all(&dir);
}

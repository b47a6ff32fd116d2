//! The user's page (`zuk/README.md`, also the crate's documentation) against
//! the sources it describes: its list of errors names exactly the messages
//! the engine declares for the macros, each one shown by a compile-fail
//! fixture as rustc prints it, and its build script is the tested example's.

use std::fs;
use std::path::{Path, PathBuf};

fn root() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR"))
        .parent()
        .expect("the test crate sits in the workspace")
        .to_path_buf()
}

fn read(path: &str) -> String {
    fs::read_to_string(root().join(path)).unwrap_or_else(|error| panic!("{path}: {error}"))
}

/// A declared message: its name, its text, and where in its header it stands.
struct Declaration {
    name: String,
    text: String,
    at: usize,
}

/// Every `inline constexpr std::string_view kName = "text";` of a C++
/// header, adjacent string literals joined, escapes decoded.
fn declarations(header: &str) -> Vec<Declaration> {
    const START: &str = "inline constexpr std::string_view ";
    let mut found = Vec::new();
    let mut rest = 0;
    while let Some(offset) = header[rest..].find(START) {
        let at = rest + offset;
        let after = &header[at + START.len()..];
        let name = after[..after.find(' ').expect("a name")].to_owned();
        let end = after.find(';').expect("a `;` after the declaration");
        let mut text = String::new();
        let mut chars = after[..end].chars();
        let mut inside = false;
        while let Some(ch) = chars.next() {
            match (inside, ch) {
                (_, '"') => inside = !inside,
                (true, '\\') => match chars.next().expect("an escaped character") {
                    'n' => text.push('\n'),
                    other => text.push(other),
                },
                (true, other) => text.push(other),
                (false, _) => {}
            }
        }
        found.push(Declaration { name, text, at });
        rest = at + START.len() + end;
    }
    found
}

/// The messages the page's error table lists, in its first column: a code
/// span, with doubled backquotes where the message holds one.
fn listed_messages(page: &str) -> Vec<String> {
    let start = page
        .find("## Errors, and what to write instead")
        .expect("the page has its list of errors");
    let end = start + page[start..].find("\n### ").expect("the list ends");
    page[start..end]
        .lines()
        .filter_map(|line| line.strip_prefix("| `"))
        .map(|cell| {
            let cell = &cell[..cell.find(" |").expect("a table row")];
            match cell.strip_prefix("` ") {
                Some(doubled) => doubled.strip_suffix(" ``").expect("`` closes ``"),
                None => cell.strip_suffix('`').expect("` closes `"),
            }
            .to_owned()
        })
        .collect()
}

/// How a key literal that does not parse as its type stops the macro: the
/// report of a Rust `unwrap()` of the failed parse.
fn unwrap_failure(unwrap: &str, reason: &str) -> String {
    format!("{unwrap}: Error(\"{reason}\")")
}

/// The messages a user can meet, from the engine's declarations: those of
/// the macro input's grammar and leftover check (everything before the
/// parser's), the parser's own limit, the stops of key evaluation, and the
/// generator's stop.
fn user_messages() -> Vec<String> {
    let header = read("macros/engine/diagnostics/messages.h");
    let declared = declarations(&header);
    let by_name = |name: &str| {
        declared
            .iter()
            .find(|declaration| declaration.name == name)
            .unwrap_or_else(|| panic!("messages.h declares {name}"))
            .text
            .clone()
    };
    let parser = header
        .find("// Expression parser.")
        .expect("the parser's section");
    let stops = header
        .find("// Stops of key evaluation")
        .expect("the stops' section");
    let unwrap = by_name("kUnwrapOnErr");

    let mut messages: Vec<String> = declared
        .iter()
        .filter(|declaration| declaration.at < parser)
        .map(|declaration| declaration.text.clone())
        .collect();
    messages.push(by_name("kNestsTooDeeply"));
    messages.extend(
        declared
            .iter()
            .filter(|declaration| declaration.at > stops && declaration.name != "kUnwrapOnErr")
            .map(|declaration| unwrap_failure(&unwrap, &declaration.text)),
    );
    let generator = declarations(&read("macros/engine/generate/generator.h"));
    let solve = generator
        .iter()
        .find(|declaration| declaration.name == "kFailedToSolve")
        .expect("generator.h declares kFailedToSolve");
    messages.push(solve.text.clone());
    messages
}

/// Whether `message` is the declared text `pattern`, each `{}` in it standing
/// for some text (the page shows such a message filled in, as users see it).
fn fills(pattern: &str, message: &str) -> bool {
    let mut parts = pattern.split("{}");
    let first = parts.next().unwrap_or_default();
    let Some(mut rest) = message.strip_prefix(first) else {
        return false;
    };
    let parts: Vec<&str> = parts.collect();
    for (i, part) in parts.iter().enumerate() {
        if i + 1 == parts.len() {
            return rest.len() > part.len() && rest.ends_with(part);
        }
        match rest.get(1..).and_then(|after| after.find(part)) {
            Some(at) => rest = &rest[1 + at + part.len()..],
            None => return false,
        }
    }
    rest.is_empty()
}

#[test]
fn filled_patterns_are_told_from_other_texts() {
    const PATTERN: &str = "the key `{}` needs {} bits";
    for (pattern, message, filled) in [
        ("plain", "plain", true),
        ("plain", "plainer", false),
        (PATTERN, "the key `5usize` needs 64 bits", true),
        (PATTERN, "the key `` needs 64 bits", false),
        (PATTERN, "the key `5usize` needs 64 bytes", false),
    ] {
        assert_eq!(fills(pattern, message), filled, "{pattern} / {message}");
    }
}

#[test]
fn the_pages_errors_are_the_engines_messages() {
    let listed = listed_messages(&read("zuk/README.md"));
    let declared = user_messages();
    assert!(declared.len() > 20, "too few messages read: {declared:?}");
    for message in &listed {
        assert!(
            declared.iter().any(|pattern| fills(pattern, message)),
            "the page lists `{message}`, which the engine does not declare"
        );
    }
    for pattern in &declared {
        assert!(
            listed.iter().any(|message| fills(pattern, message)),
            "the page does not explain `{pattern}`"
        );
    }
    for (i, message) in listed.iter().enumerate() {
        assert!(
            !listed[..i].contains(message),
            "`{message}` is listed twice"
        );
    }
}

/// Messages no source file can cause: the tokens come from another proc
/// macro (a literal token with a sign, or without digits), or from a form
/// no grammar rule leaves half read.
const NOT_FROM_SOURCE: [&str; 3] = [
    "invalid digit found in string",
    "cannot parse integer from empty string",
    "unexpected token, expected `}`",
];

#[test]
fn each_listed_error_is_shown_by_a_compile_fail_fixture() {
    let mut printed = String::new();
    for entry in fs::read_dir(root().join("tests/ui")).expect("tests/ui is readable") {
        let path = entry.expect("a folder entry").path();
        if path.extension().is_some_and(|ext| ext == "stderr") {
            printed += &fs::read_to_string(&path).expect("a readable .stderr file");
        }
    }
    for message in listed_messages(&read("zuk/README.md")) {
        if NOT_FROM_SOURCE
            .iter()
            .any(|exempt| message.contains(exempt))
        {
            continue;
        }
        // An error at tokens, or a stop, which rustc reports as the macro's
        // failure with the message as help.
        assert!(
            printed.contains(&format!("error: {message}\n"))
                || printed.contains(&format!("= help: message: {message}\n")),
            "no fixture in tests/ui shows `{message}`"
        );
    }
}

#[test]
fn the_pages_build_script_is_the_tested_example() {
    let page = read("zuk/README.md");
    let script = read("examples/mime-types/build.rs");
    assert!(
        page.contains(&format!("```rust,no_run\n{script}```")),
        "the page's build script differs from examples/mime-types/build.rs"
    );
    // The part of the library that uses the table, which cannot run as a
    // documentation test: it includes a file of the build's.
    let (_, after) = page
        .split_once("```rust,ignore\n")
        .expect("the page shows where the table is included");
    let (library, _) = after.split_once("```").expect("the block ends");
    assert!(
        read("examples/mime-types/src/lib.rs").contains(library),
        "the page's src/lib.rs differs from examples/mime-types/src/lib.rs"
    );
}

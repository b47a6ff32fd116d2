//! Compiles `zuk-expand` with cargo alone: the tool's C++ sources
//! (`sources.txt`) and the whole engine, lexer included, from the sources
//! the `zuk_macros` package compiles into the plug-in (its `sources.txt`,
//! the tools' libraries too), with the same warning flags (its `cxx-flags.txt`).
//! The engine's folder comes from that package's build script through its
//! `links` key (`DEP_ZUK_ENGINE_SOURCE`), the key hash's headers from
//! `zuk_shared`'s (`DEP_ZUK_SHARED_INCLUDE`), so every file compiled here
//! belongs to a package of its own.
//!
//! As in the plug-in, each unity group is one translation unit, and the
//! groups compile side by side. The program's entry is the C++ `main`.

use std::fmt::Write as _;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;

fn main() {
    let manifest = PathBuf::from(env("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env("OUT_DIR"));
    let engine = PathBuf::from(env("DEP_ZUK_ENGINE_SOURCE"));
    let shared_include = PathBuf::from(env("DEP_ZUK_SHARED_INCLUDE"));

    for path in ["build.rs", "sources.txt"] {
        println!("cargo:rerun-if-changed={path}");
    }
    let tool_list = read(&manifest.join("sources.txt"));
    let engine_list = read(&engine.join("sources.txt"));
    for path in ["engine", "sources.txt", "cxx-flags.txt"] {
        println!("cargo:rerun-if-changed={}", engine.join(path).display());
    }

    let mut base = cc::Build::new();
    base.cpp(true)
        .std("c++20")
        .define("NDEBUG", None)
        .includes([shared_include, engine.join("engine"), manifest.clone()]);
    let gcc_major = gcc_major_version(&base);
    let flags = read(&engine.join("cxx-flags.txt"));
    for flag in compile_flags(&flags, gcc_major) {
        base.flag(flag);
    }

    // The engine's unity groups, then the tool's.
    let mut groups: Vec<Vec<PathBuf>> = Vec::new();
    for (folder, list) in [(&engine, &engine_list), (&manifest, &tool_list)] {
        let first = groups.len();
        for (path, unity) in listed_sources(list) {
            let index = first + unity;
            if groups.len() <= index {
                groups.resize_with(index + 1, Vec::new);
            }
            groups[index].push(folder.join(path));
        }
    }
    let units: Vec<PathBuf> = groups
        .iter_mut()
        .enumerate()
        .map(|(index, sources)| write_unity(&out_dir, index, sources))
        .collect();

    let objects: Vec<PathBuf> = std::thread::scope(|scope| {
        let handles: Vec<_> = units
            .iter()
            .map(|unit| {
                let mut build = base.clone();
                build.file(unit);
                scope.spawn(move || build.compile_intermediates())
            })
            .collect();
        handles
            .into_iter()
            .flat_map(|handle| handle.join().expect("a unity group compiled"))
            .collect()
    });
    // Also tells cargo to link the C++ standard library. The whole archive:
    // nothing on the Rust side refers to the C++ `main` that it holds.
    base.objects(&objects).link_lib_modifier("+whole-archive");
    base.compile("zuk_expand");
}

fn env(name: &str) -> String {
    std::env::var(name).unwrap_or_else(|_| panic!("cargo sets {name}"))
}

fn read(path: &Path) -> String {
    fs::read_to_string(path)
        .unwrap_or_else(|error| panic!("cannot read {}: {error}", path.display()))
}

/// Every source of a `sources.txt` with its unity group (`[library] unity N`
/// starts a library, marked `tools` after N when the plug-in leaves it out;
/// this build compiles them all).
fn listed_sources(list: &str) -> Vec<(&str, usize)> {
    let mut sources = Vec::new();
    let mut unity = None;
    for line in list.lines().map(str::trim) {
        if line.is_empty() || line.starts_with('#') {
            continue;
        }
        if let Some(header) = line.strip_prefix('[') {
            let group = header
                .split_once("] unity ")
                .and_then(|(_, rest)| rest.split_whitespace().next()?.parse().ok());
            unity = Some(group.expect("sources.txt: `[library] unity N`"));
            continue;
        }
        sources.push((
            line,
            unity.expect("sources.txt: a path before any `[library]`"),
        ));
    }
    sources
}

/// Writes `OUT_DIR/unity<index>.cpp`, which includes the group's sources in a
/// stable order.
fn write_unity(out_dir: &Path, index: usize, sources: &mut [PathBuf]) -> PathBuf {
    sources.sort();
    let mut text = String::from("// Written by build.rs: one translation unit of zuk-expand.\n");
    for source in sources.iter() {
        writeln!(text, "#include \"{}\"", source.display()).expect("writing to a string");
    }
    let unit = out_dir.join(format!("unity{index}.cpp"));
    // Rewriting an unchanged file would make cc recompile it on every run.
    if fs::read_to_string(&unit).ok().as_deref() != Some(text.as_str()) {
        fs::write(&unit, text).expect("OUT_DIR is writable");
    }
    unit
}

/// The flags of `cxx-flags.txt` that apply to this compiler: every plain line,
/// and `gcc<N: FLAG` lines when the compiler is GCC older than `N`.
fn compile_flags(list: &str, gcc_major: Option<u32>) -> Vec<&str> {
    let mut flags = Vec::new();
    for line in list.lines().map(str::trim) {
        if line.is_empty() || line.starts_with('#') {
            continue;
        }
        match line
            .strip_prefix("gcc<")
            .and_then(|rest| rest.split_once(':'))
        {
            Some((below, flag)) => {
                let below: u32 = below
                    .trim()
                    .parse()
                    .expect("a GCC major version in cxx-flags.txt");
                if gcc_major.is_some_and(|major| major < below) {
                    flags.push(flag.trim());
                }
            }
            None => flags.push(line),
        }
    }
    flags
}

/// GCC's major version, or `None` when the compiler is not GCC.
fn gcc_major_version(build: &cc::Build) -> Option<u32> {
    let compiler = build.get_compiler();
    if !compiler.is_like_gnu() || compiler.is_like_clang() {
        return None;
    }
    let output = Command::new(compiler.path())
        .arg("-dumpversion")
        .output()
        .ok()?;
    String::from_utf8(output.stdout)
        .ok()?
        .trim()
        .split('.')
        .next()?
        .parse()
        .ok()
}

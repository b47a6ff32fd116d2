//! Compiles `zuk-expand` with cargo alone: the tool's C++ sources
//! (`sources.txt`) and the whole engine, lexer included. The `zuk_macros`
//! package's build script, which compiles the plug-in, reads the engine's
//! list of sources and its warning flags, and hands on through its `links`
//! key the unity translation units of every library (`DEP_ZUK_ENGINE_UNITS`),
//! the flags that apply to this compiler (`DEP_ZUK_ENGINE_CXXFLAGS`) and its
//! folder (`DEP_ZUK_ENGINE_SOURCE`); the key hash's headers come from
//! `zuk_shared`'s (`DEP_ZUK_SHARED_INCLUDE`). So every file compiled here
//! belongs to a package of its own, and the engine is described once.
//!
//! The engine's units and the tool's own sources, as one more unit, compile
//! side by side, each on a thread of its own. The program's entry is the C++
//! `main`.

use std::fs;
use std::path::{Path, PathBuf};

fn main() {
    let manifest = PathBuf::from(env("CARGO_MANIFEST_DIR"));
    let engine = PathBuf::from(env("DEP_ZUK_ENGINE_SOURCE"));
    let shared_include = PathBuf::from(env("DEP_ZUK_SHARED_INCLUDE"));

    for path in ["build.rs", "sources.txt"] {
        println!("cargo:rerun-if-changed={path}");
    }
    println!("cargo:rerun-if-changed={}", engine.join("engine").display());

    let mut base = cc::Build::new();
    base.cpp(true)
        .std("c++20")
        .define("NDEBUG", None)
        .includes([shared_include, engine.join("engine"), manifest.clone()]);
    for flag in env("DEP_ZUK_ENGINE_CXXFLAGS").split_whitespace() {
        base.flag(flag);
    }

    let mut units: Vec<PathBuf> = std::env::split_paths(&env("DEP_ZUK_ENGINE_UNITS")).collect();
    let tool_list = read(&manifest.join("sources.txt"));
    let out_dir = PathBuf::from(env("OUT_DIR"));
    units.push(write_unity(
        &out_dir,
        listed_sources(&tool_list).map(|path| manifest.join(path)),
    ));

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
            .flat_map(|handle| handle.join().expect("a unit compiled"))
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

/// The tool's sources as one translation unit, `OUT_DIR/tool.cpp`: each
/// compiled on its own, they parse the engine's headers once each, which
/// makes a cold build of the package a quarter slower on two cores. The
/// file is rewritten only when its text changes, so cc does not rebuild it.
fn write_unity(out_dir: &Path, sources: impl Iterator<Item = PathBuf>) -> PathBuf {
    let mut text = String::from("// Written by build.rs: zuk-expand's own sources, one unit.\n");
    for source in sources {
        text.push_str(&format!("#include \"{}\"\n", source.display()));
    }
    let unit = out_dir.join("tool.cpp");
    if fs::read_to_string(&unit).ok().as_deref() != Some(text.as_str()) {
        fs::write(&unit, text)
            .unwrap_or_else(|error| panic!("cannot write {}: {error}", unit.display()));
    }
    unit
}

/// The paths `sources.txt` lists for its one library.
fn listed_sources(list: &str) -> impl Iterator<Item = &str> {
    list.lines()
        .map(str::trim)
        .filter(|line| !line.is_empty() && !line.starts_with('#') && !line.starts_with('['))
}

//! Compiles the C++ engine into the proc-macro crate, so a Rust user needs a
//! C++20 compiler but no CMake.
//!
//! The engine runs inside rustc on every macro invocation, and a table search
//! over thousands of keys is far too slow unoptimised, so the sources are built
//! with `-O3` whatever the cargo profile.

use std::fs;
use std::path::{Path, PathBuf};

fn main() {
    let manifest = PathBuf::from(std::env::var_os("CARGO_MANIFEST_DIR").expect("set by cargo"));
    let root = manifest
        .parent()
        .expect("macros/ lives in the repository root");

    let engine_src = root.join("macros/engine/src");
    let generator_src = root.join("macros/generator/src");
    let include_dirs = [
        root.join("shared/include"),
        root.join("macros/generator/include"),
        root.join("macros/engine/include"),
        engine_src.clone(),
    ];

    let mut sources = Vec::new();
    cpp_sources(&generator_src, false, &mut sources);
    cpp_sources(&engine_src, true, &mut sources);
    // A stable order keeps the archive, and so the build, reproducible.
    sources.sort();

    // Any change below these directories (a new source file included) must
    // rebuild the engine; cargo watches a directory's whole tree.
    for dir in std::iter::once(&generator_src).chain(&include_dirs) {
        println!("cargo:rerun-if-changed={}", dir.display());
    }
    println!("cargo:rerun-if-changed=build.rs");

    let mut build = cc::Build::new();
    build
        .cpp(true)
        .std("c++20")
        .opt_level(3)
        .debug(false)
        .warnings(true)
        .extra_warnings(true)
        .flag_if_supported("-Wpedantic")
        .define("NDEBUG", None)
        .includes(&include_dirs)
        .files(&sources);
    build.compile("zuk_engine");

    // A proc macro is a shared library, and a shared library links with
    // undefined symbols; rustc would then fail to load it with nothing better
    // than "can't find crate". Fail at link time instead, naming the symbol.
    if std::env::var("CARGO_CFG_TARGET_OS").is_ok_and(|os| os == "linux") {
        println!("cargo:rustc-link-arg=-Wl,--no-undefined");
    }
}

/// Appends the `.cpp` files of `dir` (and of its subdirectories when
/// `recursive`) to `out`.
fn cpp_sources(dir: &Path, recursive: bool, out: &mut Vec<PathBuf>) {
    let entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(error) => panic!("cannot read {}: {error}", dir.display()),
    };
    for entry in entries {
        let path = entry.expect("readable directory entry").path();
        if path.is_dir() {
            if recursive {
                cpp_sources(&path, true, out);
            }
        } else if path.extension().is_some_and(|ext| ext == "cpp") {
            out.push(path);
        }
    }
}

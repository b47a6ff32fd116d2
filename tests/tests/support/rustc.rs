//! Programs compiled by the real rustc against this build's `zuk`, for the
//! tests that compare a table with the same tokens without the macro or that
//! need rustc's own diagnostics.

use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::OnceLock;

/// The folder of this test's dependencies, where cargo put `zuk` and the
/// macro plug-in.
pub fn deps_dir() -> PathBuf {
    let exe = std::env::current_exe().expect("the test knows its path");
    exe.parent().expect("tests live in a folder").to_path_buf()
}

/// The `zuk` library to build against, by its name: the one cargo names for
/// this workspace's build of this test's package (its `compiler-artifact`
/// message), up to date. Cargo keeps other `libzuk-<hash>.rlib` files beside
/// it, from builds of other features or packages, some from older sources.
pub fn zuk_library() -> &'static Path {
    static LIBRARY: OnceLock<PathBuf> = OnceLock::new();
    LIBRARY.get_or_init(|| {
        let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
        let output = Command::new(cargo)
            .args(["build", "--quiet", "--message-format=json", "-p"])
            .arg(env!("CARGO_PKG_NAME"))
            .current_dir(env!("CARGO_MANIFEST_DIR"))
            .output()
            .expect("cargo runs");
        let messages = String::from_utf8_lossy(&output.stdout);
        let name = messages
            .split('"')
            .filter_map(|text| text.rsplit('/').next())
            .find(|file| file.starts_with("libzuk-") && file.ends_with(".rlib"))
            .unwrap_or_else(|| {
                panic!(
                    "cargo named no libzuk-*.rlib:\n{messages}{}",
                    String::from_utf8_lossy(&output.stderr)
                )
            });
        deps_dir().join(name)
    })
}

/// A rustc command that compiles `source`, written to `dir/main.rs`, as the
/// binary `dir/main` in `edition`, against `zuk` at `library`; the caller
/// adds its own options and runs it.
pub fn rustc(source: &str, edition: &str, dir: &Path, library: &Path) -> Command {
    let main = dir.join("main.rs");
    std::fs::write(&main, source).expect("scratch folder is writable");
    let mut zuk = std::ffi::OsString::from("zuk=");
    zuk.push(library);
    let mut command = Command::new(std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()));
    command
        .args(["--edition", edition, "--crate-type", "bin"])
        .arg("--extern")
        .arg(zuk)
        .arg("-L")
        .arg(format!("dependency={}", deps_dir().display()))
        .arg("-o")
        .arg(dir.join("main"))
        .arg(&main);
    command
}

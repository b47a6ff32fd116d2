//! Writes one `zuk_map!` invocation per benchmarked size into `OUT_DIR`:
//! a 100 000-entry literal is no file to keep in the repository.

use std::fmt::Write as _;
use std::path::PathBuf;

#[path = "src/keys.rs"]
mod keys;

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=src/keys.rs");
    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("set by cargo"));
    let mut source = String::new();
    for size in keys::SIZES {
        writeln!(
            source,
            "/// The table of {size} keys; each key's value is its position in `keys({size})`."
        )
        .unwrap();
        writeln!(
            source,
            "pub static MAP_{size}: zuk::Map<&'static str, u32> = zuk::zuk_map! {{"
        )
        .unwrap();
        for (position, key) in keys::keys(size).iter().enumerate() {
            // The keys' alphabet needs no escaping.
            writeln!(source, "    \"{key}\" => {position},").unwrap();
        }
        writeln!(source, "}};").unwrap();
    }
    std::fs::write(out.join("tables.rs"), source).expect("OUT_DIR is writable");
}

//! Writes the large tables of the end-to-end tests into `OUT_DIR`: macro
//! invocations of 10 000 entries are not worth keeping as source.

use std::fmt::Write as _;
use std::path::PathBuf;

/// Entries per large table.
const LARGE: u32 = 10_000;

fn main() {
    let mut source = String::new();
    writeln!(source, "/// `\"key{{i}}\" => i` for i below {LARGE}.").unwrap();
    writeln!(source, "pub const LARGE: u32 = {LARGE};").unwrap();

    let entries: String = (0..LARGE)
        .map(|i| format!("\"key{i}\" => {i}u32,\n"))
        .collect();
    for (name, ty, mac) in [
        ("LARGE_MAP", "zuk::Map", "zuk_map"),
        ("LARGE_ORDERED_MAP", "zuk::OrderedMap", "zuk_ordered_map"),
    ] {
        writeln!(
            source,
            "pub static {name}: {ty}<&str, u32> = zuk::{mac}! {{\n{entries}}};"
        )
        .unwrap();
    }

    // Integer keys spread over the whole u64 range (an odd multiplier is a
    // bijection), so the table is not built from small, dense values only.
    let keys: String = (0..u64::from(LARGE))
        .map(|i| format!("{}u64,\n", i.wrapping_mul(0x9e37_79b9_7f4a_7c15)))
        .collect();
    for (name, ty, mac) in [
        ("LARGE_SET", "zuk::Set", "zuk_set"),
        ("LARGE_ORDERED_SET", "zuk::OrderedSet", "zuk_ordered_set"),
    ] {
        writeln!(
            source,
            "pub static {name}: {ty}<u64> = zuk::{mac}! {{\n{keys}}};"
        )
        .unwrap();
    }

    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("set by cargo"));
    std::fs::write(out.join("large.rs"), source).expect("OUT_DIR is writable");
    println!("cargo:rerun-if-changed=build.rs");
}

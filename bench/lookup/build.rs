//! Writes the benchmark's `zuk_map!` invocations into `OUT_DIR`: a
//! 100 000-entry literal is no file to keep in the repository.

use std::fmt::Write as _;
use std::path::PathBuf;

// The queries' half of the module is not needed here.
#[allow(dead_code)]
#[path = "src/keys.rs"]
mod keys;

/// Tables up to this size also get a `match`: a `match` of 20 000 text arms
/// keeps rustc's optimiser busy for more than ten minutes, and one of
/// 100 000 outgrows the machine's memory.
const MATCH_UP_TO: usize = 1_000;

/// One `static` map whose values are the keys' positions in `keys`, and up
/// to [`MATCH_UP_TO`] keys a function `match_{name}` that answers the same by
/// a `match` over the keys.
fn table(source: &mut String, name: &str, key_type: &str, keys: &[String]) {
    map_table(source, name, "zuk::Map", "zuk_map", key_type, keys);
    if keys.len() > MATCH_UP_TO {
        return;
    }
    let query_type = key_type.strip_prefix("&'static ").map_or(key_type, |t| t);
    let by_ref = if key_type.starts_with('&') { "&" } else { "" };
    writeln!(
        source,
        "/// [`{name}`] as a `match`.\npub fn match_{}(q: {by_ref}{query_type}) -> Option<u32> {{\n    match q {{",
        name.to_lowercase()
    )
    .unwrap();
    for (position, key) in keys.iter().enumerate() {
        writeln!(source, "        {key} => Some({position}),").unwrap();
    }
    writeln!(source, "        _ => None,\n    }}\n}}").unwrap();
}

/// One `static` of `map_type`, built by `mac`, whose values are the keys'
/// positions in `keys`.
fn map_table(
    source: &mut String,
    name: &str,
    map_type: &str,
    mac: &str,
    key_type: &str,
    keys: &[String],
) {
    writeln!(
        source,
        "/// {} `{key_type}` keys; each key's value is its position.",
        keys.len()
    )
    .unwrap();
    writeln!(
        source,
        "pub static {name}: {map_type}<{key_type}, u32> = zuk::{mac}! {{"
    )
    .unwrap();
    for (position, key) in keys.iter().enumerate() {
        writeln!(source, "    {key} => {position},").unwrap();
    }
    writeln!(source, "}};").unwrap();
}

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=src/keys.rs");
    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("set by cargo"));
    let mut source = String::new();
    for size in keys::TEXT_SIZES {
        // The keys' alphabet needs no escaping.
        let literals: Vec<String> = keys::text_keys(size)
            .iter()
            .map(|key| format!("\"{key}\""))
            .collect();
        table(
            &mut source,
            &format!("TEXT_{size}"),
            "&'static str",
            &literals,
        );
    }
    // The same keys in tables that ignore ASCII case, against the
    // case-sensitive ones.
    for size in [16, 1_000] {
        let literals: Vec<String> = keys::text_keys(size)
            .iter()
            .map(|key| format!("\"{key}\""))
            .collect();
        map_table(
            &mut source,
            &format!("UNCASED_TEXT_{size}"),
            "zuk::UncasedMap",
            "zuk_uncased_map",
            "&'static str",
            &literals,
        );
    }
    let numbers: Vec<String> = keys::u64_keys().iter().map(|k| format!("{k}u64")).collect();
    table(&mut source, "U64_1000", "u64", &numbers);
    let chars: Vec<String> = keys::char_keys()
        .iter()
        .map(|k| format!("'\\u{{{:x}}}'", u32::from(*k)))
        .collect();
    table(&mut source, "CHAR_1000", "char", &chars);
    std::fs::write(out.join("tables.rs"), source).expect("OUT_DIR is writable");
}

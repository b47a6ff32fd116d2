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

    uncased_table(&mut source);

    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("set by cargo"));
    std::fs::write(out.join("large.rs"), source).expect("OUT_DIR is writable");
    println!("cargo:rerun-if-changed=build.rs");
}

/// Keys for the table that ignores ASCII case: letters of both cases, the
/// bytes that differ from a letter or from each other only in the case bit
/// (`@` and `` ` ``, `[` and `{`, `^` and `~`) and letters outside ASCII (é,
/// É, the Kelvin sign), so that a fold touching anything but A-Z would merge
/// keys. Distinct after lowercasing; the keys and their table go to
/// `OUT_DIR` together.
fn uncased_table(source: &mut String) {
    const ALPHABET: [char; 16] = [
        'a', 'B', 'c', 'Z', 'z', '@', '`', '[', '{', '^', '~', '-', '\u{e9}', '\u{c9}', '\u{212a}',
        'k',
    ];
    let mut state = 0x2545_f491_4f6c_dd1d_u64;
    let mut next = move || {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        state
    };
    let mut seen = std::collections::HashSet::new();
    let mut keys = Vec::new();
    while keys.len() < 2_000 {
        let len = 1 + (next() % 12) as usize;
        let key: String = (0..len)
            .map(|_| ALPHABET[(next() % ALPHABET.len() as u64) as usize])
            .collect();
        if seen.insert(key.to_ascii_lowercase()) {
            keys.push(key);
        }
    }
    // `{:?}` writes a string literal rustc reads back as the same text.
    writeln!(
        source,
        "/// The keys of `LARGE_UNCASED`, value i for key i."
    )
    .unwrap();
    writeln!(source, "pub static LARGE_UNCASED_KEYS: &[&str] = &[").unwrap();
    for key in &keys {
        writeln!(source, "    {key:?},").unwrap();
    }
    writeln!(source, "];").unwrap();
    writeln!(
        source,
        "pub static LARGE_UNCASED: zuk::UncasedMap<&str, usize> = zuk::zuk_uncased_map! {{"
    )
    .unwrap();
    for (i, key) in keys.iter().enumerate() {
        writeln!(source, "    {key:?} => {i},").unwrap();
    }
    writeln!(source, "}};").unwrap();
}

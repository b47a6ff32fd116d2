//! Prints every answer the tables of `tables.rs` give: built by the macros
//! (feature `macros`), or from the file `zuk-expand --write` made of it
//! (without, so with zuk's runtime alone). The two printouts must be equal.

#[cfg(feature = "macros")]
#[path = "macro_tables.rs"]
mod tables;
#[cfg(not(feature = "macros"))]
#[path = "written_tables.rs"]
mod tables;

use tables::*;

// Each key in iteration order, looked up by itself; then the misses.
macro_rules! dump_map {
    ($name:literal, $table:expr, [$($miss:expr),*]) => {{
        let table = &$table;
        println!("{}: {} entries", $name, table.len());
        for (key, value) in table.iter() {
            println!("  {key:?} => {value:?}: {:?} {}", table.get(key), table.contains_key(key));
        }
        $(println!("  {:?}: {:?}", $miss, table.get($miss));)*
    }};
}
macro_rules! dump_ordered_map {
    ($name:literal, $table:expr, [$($miss:expr),*]) => {{
        let table = &$table;
        dump_map!($name, table, [$($miss),*]);
        for key in table.keys() {
            println!("  index of {key:?}: {:?}", table.get_index_of(key));
        }
        $(println!("  index of {:?}: {:?}", $miss, table.get_index_of($miss));)*
    }};
}
macro_rules! dump_set {
    ($name:literal, $table:expr, [$($miss:expr),*]) => {{
        let table = &$table;
        println!("{}: {} keys", $name, table.len());
        for key in table.iter() {
            println!("  {key:?}: {:?} {}", table.get(key), table.contains(key));
        }
        $(println!("  {:?}: {}", $miss, table.contains($miss));)*
    }};
}
macro_rules! dump_ordered_set {
    ($name:literal, $table:expr, [$($miss:expr),*]) => {{
        let table = &$table;
        dump_set!($name, table, [$($miss),*]);
        for key in table.iter() {
            println!("  index of {key:?}: {:?}", table.get_index_of(key));
        }
        $(println!("  index of {:?}: {:?}", $miss, table.get_index_of($miss));)*
    }};
}

fn main() {
    dump_map!("STATUS", STATUS, [&0u16, &201, &404]);
    dump_set!("VOWELS", VOWELS, [&'y', &'E', &'\u{c9}']);
    dump_ordered_map!("LEVELS", LEVELS, ["trace", "Info", ""]);
    dump_ordered_set!("MAGIC", MAGIC, [&b"GIF9"[..], &b"\\x"[..], &b""[..]]);
    dump_map!("HEADERS", HEADERS, ["content-type", "HOST", "Content-Typo"]);
    dump_set!("METHODS", METHODS, [&b"get"[..], &b"Delete"[..], &b"POST"[..]]);
    dump_ordered_map!("UNITS", UNITS, ["kb", "Gb", "TB"]);
    dump_ordered_set!("SCHEMES", SCHEMES, ["HTTPS", "Ftp", "gopher"]);
    dump_map!("DIGITS", DIGITS, ["decimal"]);
    for (base, digits) in DIGITS.iter() {
        dump_set!("DIGITS'", digits, [&2u8, &8u8]);
        println!("  of {base}");
    }
    dump_map!("WORDS", WORDS, ["alphabet", "Zulu", "fourteen"]);
    dump_ordered_set!("SIGNED", SIGNED, [&4i64, &-2, &i64::MIN.wrapping_add(1)]);
    dump_map!("GREETINGS", text::GREETINGS, ["hey"]);
    dump_set!("LINES", text::LINES, ["two\nlines", "two lines"]);
    println!("HAS_DELETE: {HAS_DELETE}, INFO: {INFO:?}");
}

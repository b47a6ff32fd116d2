// Writes the table of `mime-types.txt` as a `zuk_uncased_map!` invocation
// into `OUT_DIR`, where `src/lib.rs` includes it.
use std::fmt::Write as _;
use std::path::PathBuf;

fn main() {
    println!("cargo:rerun-if-changed=mime-types.txt");
    let data = std::fs::read_to_string("mime-types.txt").expect("mime-types.txt is readable");

    let mut source = String::from(
        "pub static MIME_TYPES: zuk::UncasedMap<&str, &str> = zuk::zuk_uncased_map! {\n",
    );
    for line in data.lines() {
        if line.is_empty() || line.starts_with('#') {
            continue;
        }
        let (extension, media_type) = line
            .split_once('\t')
            .expect("an extension and a media type");
        // `{:?}` writes a string literal that reads back as the same text.
        writeln!(source, "    {extension:?} => {media_type:?},").unwrap();
    }
    source.push_str("};\n");

    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    std::fs::write(out.join("mime_types.rs"), source).expect("OUT_DIR is writable");
}

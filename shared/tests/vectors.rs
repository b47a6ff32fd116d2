//! Checks the Rust hash against the golden vectors that the C++ test checks
//! too, so the runtime and the table generator cannot drift apart.

use zuk_shared::{
    displace, hash, hash_bytes_const, hash_ignore_ascii_case_const, Hashes, IgnoreAsciiCase,
    SipHasher13, ZukHash,
};

struct Row<'a> {
    line: &'a str,
    kind: &'a str,
    value: &'a str,
    hash_key: u64,
    output: (u64, u64),
    hashes: Hashes,
}

fn parse_row(line: &str) -> Row<'_> {
    let (kind, rest) = line.split_once(' ').expect("truncated row");
    let (value, rest) = if kind == "text" {
        let quoted = rest.strip_prefix('"').expect("text must be quoted");
        let (value, rest) = quoted.split_once('"').expect("unterminated text");
        (value, rest.strip_prefix(' ').expect("junk after text"))
    } else {
        rest.split_once(' ').expect("truncated row")
    };
    let fields: Vec<&str> = rest.split(' ').collect();
    let [key, h1, h2, g, f1, f2] = fields[..] else {
        panic!("expected six numbers after the value: {line}");
    };
    let hex64 = |s: &str| u64::from_str_radix(s, 16).unwrap();
    let hex32 = |s: &str| u32::from_str_radix(s, 16).unwrap();
    Row {
        line,
        kind,
        value,
        hash_key: key.parse().unwrap(),
        output: (hex64(h1), hex64(h2)),
        hashes: Hashes {
            g: hex32(g),
            f1: hex32(f1),
            f2: hex32(f2),
        },
    }
}

fn rows(text: &str) -> Vec<Row<'_>> {
    text.lines()
        .filter(|line| !line.is_empty() && !line.starts_with('#'))
        .map(parse_row)
        .collect()
}

/// `hash` and the streaming hasher fed by `zuk_hash` must both agree with the row.
fn check<T: ZukHash + ?Sized>(value: &T, row: &Row) {
    assert_eq!(hash(value, row.hash_key), row.hashes, "{}", row.line);
    let mut hasher = SipHasher13::new(row.hash_key);
    value.zuk_hash(&mut hasher);
    assert_eq!(hasher.finish128(), row.output, "{}", row.line);
}

/// Feeds `input` in three pieces split at every pair of points.
fn check_pieces(input: &[u8], row: &Row) {
    for a in 0..=input.len() {
        for b in a..=input.len() {
            let mut hasher = SipHasher13::new(row.hash_key);
            hasher.write(&input[..a]);
            hasher.write(&input[a..b]);
            hasher.write(&input[b..]);
            assert_eq!(
                hasher.finish128(),
                row.output,
                "{} split at {a}, {b}",
                row.line
            );
        }
    }
}

/// The input that folds ASCII case, fed the row's bytes in upper, lower and
/// mixed case, hashes like the row whenever the row is in lower case (by
/// `hash` and by the streaming hasher), and otherwise like its lowercased
/// bytes.
fn check_folded(input: &[u8], row: &Row) {
    let lower = input.to_ascii_lowercase();
    let mixed: Vec<u8> = input
        .iter()
        .enumerate()
        .map(|(i, b)| {
            if i % 2 == 0 {
                b.to_ascii_uppercase()
            } else {
                *b
            }
        })
        .collect();
    for variant in [input.to_vec(), input.to_ascii_uppercase(), mixed] {
        let folded = IgnoreAsciiCase(&variant);
        assert_eq!(
            hash_ignore_ascii_case_const(&variant, row.hash_key),
            hash(&folded, row.hash_key),
            "{}",
            row.line
        );
        if lower == input {
            check(&folded, row);
        } else {
            let expected = hash(lower.as_slice(), row.hash_key);
            assert_eq!(hash(&folded, row.hash_key), expected, "{}", row.line);
        }
    }
}

fn integer<T: TryFrom<i128> + TryFrom<u128>>(row: &Row) -> T {
    fitting(row).unwrap_or_else(|| panic!("value out of range: {}", row.line))
}

/// The row's value, if it fits `T`.
fn fitting<T: TryFrom<i128> + TryFrom<u128>>(row: &Row) -> Option<T> {
    match row.value.strip_prefix('-') {
        Some(_) => T::try_from(row.value.parse::<i128>().unwrap()).ok(),
        None => T::try_from(row.value.parse::<u128>().unwrap()).ok(),
    }
}

fn check_row(row: &Row) {
    match row.kind {
        "text" => {
            check(row.value, row);
            check(&String::from(row.value), row);
            check(&Box::<str>::from(row.value), row);
            check_pieces(row.value.as_bytes(), row);
            assert_eq!(
                hash_bytes_const(row.value.as_bytes(), row.hash_key),
                row.hashes
            );
            check_folded(row.value.as_bytes(), row);
        }
        "bytes" => {
            let bytes: Vec<u8> = match row.value {
                "-" => Vec::new(),
                hex => (0..hex.len())
                    .step_by(2)
                    .map(|i| u8::from_str_radix(&hex[i..i + 2], 16).unwrap())
                    .collect(),
            };
            check(bytes.as_slice(), row);
            check(&bytes, row);
            check(&bytes.clone().into_boxed_slice(), row);
            check_pieces(&bytes, row);
            assert_eq!(hash_bytes_const(&bytes, row.hash_key), row.hashes);
            check_folded(&bytes, row);
        }
        "bool" => match row.value {
            "true" => check(&true, row),
            "false" => check(&false, row),
            _ => panic!("bad bool: {}", row.line),
        },
        "char" => {
            let scalar = row.value.parse::<u32>().unwrap();
            check(&char::from_u32(scalar).expect("not a scalar value"), row);
        }
        "u8" => check(&integer::<u8>(row), row),
        "u16" => check(&integer::<u16>(row), row),
        "u32" => check(&integer::<u32>(row), row),
        "u64" => check(&integer::<u64>(row), row),
        "u128" => check(&integer::<u128>(row), row),
        // The vectors hold 64-bit `usize` and `isize` values; on a target
        // with narrower pointers those outside its range have no value (a
        // table with such a key does not build there).
        "usize" => {
            if let Some(value) = fitting::<usize>(row) {
                check(&value, row);
            } else if usize::BITS == 64 {
                panic!("value out of range: {}", row.line);
            }
        }
        "i8" => check(&integer::<i8>(row), row),
        "i16" => check(&integer::<i16>(row), row),
        "i32" => check(&integer::<i32>(row), row),
        "i64" => check(&integer::<i64>(row), row),
        "i128" => check(&integer::<i128>(row), row),
        "isize" => {
            if let Some(value) = fitting::<isize>(row) {
                check(&value, row);
            } else if isize::BITS == 64 {
                panic!("value out of range: {}", row.line);
            }
        }
        other => panic!("unknown kind {other}: {}", row.line),
    }
}

#[test]
fn every_row_matches() {
    let path = concat!(env!("CARGO_MANIFEST_DIR"), "/tests/vectors.txt");
    let text = std::fs::read_to_string(path).unwrap_or_else(|e| panic!("{path}: {e}"));
    let rows = rows(&text);
    assert!(!rows.is_empty(), "{path} holds no rows");
    for row in &rows {
        check_row(row);
    }
}

#[test]
fn byte_arrays_and_references_hash_like_their_bytes() {
    let array = [1u8, 2, 3, 4, 5, 6, 7, 8, 9];
    for key in [0, 1, u64::MAX] {
        let expected = hash(&array[..], key);
        assert_eq!(hash(&array, key), expected);
        assert_eq!(hash(&&array[..], key), expected);
        assert_eq!(hash(&Box::new(array), key), expected);
    }
}

#[test]
fn displace_wraps_modulo_2_to_32() {
    let cases = [
        ((0xffff_ffff, 0, 2, 0), 0xffff_fffe),
        ((0x72fb_f647, 0x5537_0408, 1, 1), 0xc832_fa50),
        ((0, 0, 0, 0), 0),
        ((7, 5, 3, 2), 28),
        ((0x8000_0000, 0x8000_0000, 1, 0), 0),
        ((0x1_0000, 0x1_0000, 0x1_0000, 0xffff_ffff), 0xffff),
    ];
    for ((f1, f2, d1, d2), expected) in cases {
        assert_eq!(
            displace(f1, f2, d1, d2),
            expected,
            "{f1:#x} {f2:#x} {d1} {d2}"
        );
    }
}

/// The one-shot hash and the `const` one take their own paths through the
/// tail of each length; the streaming hasher, fed one byte at a time, is
/// their reference.
#[test]
fn one_shot_hash_matches_streaming_at_every_length() {
    let input: Vec<u8> = (0..80u32).map(|i| (i * 37 + 11) as u8).collect();
    for len in 0..=input.len() {
        for key in [0, 1, 0x0123_4567_89ab_cdef] {
            let mut hasher = SipHasher13::new(key);
            for byte in &input[..len] {
                hasher.write(core::slice::from_ref(byte));
            }
            let (h1, h2) = hasher.finish128();
            let expected = Hashes {
                g: (h1 >> 32) as u32,
                f1: h1 as u32,
                f2: h2 as u32,
            };
            assert_eq!(
                hash(&input[..len], key),
                expected,
                "length {len}, key {key}"
            );
        }
    }
}

//! The `const` lookups evaluated by the compiler, for every key kind, on
//! `const` tables and on `static` ones: each hit and miss below is checked
//! while this file compiles, and the values read at compile time are checked
//! against the generic lookups when the tests run.

/// One module per key kind: the four tables over `$key => $value` entries,
/// compile-time checks that `$hit` (at source position `$position`, with
/// value `$expected`) is found and `$miss` is not, and a test that the
/// values read at compile time are those of the generic lookups.
macro_rules! const_tables {
    ($($name:ident: $key_ty:ty = { $($key:expr => $value:expr),+ $(,)? },
        hit: $hit:expr, at: $position:expr, value: $expected:expr, miss: $miss:expr;)*) => {$(
        mod $name {
            const MAP: zuk::Map<$key_ty, u32> = zuk::zuk_map! { $($key => $value),+ };
            static STATIC_MAP: zuk::Map<$key_ty, u32> = zuk::zuk_map! { $($key => $value),+ };
            const SET: zuk::Set<$key_ty> = zuk::zuk_set! { $($key),+ };
            const ORDERED_MAP: zuk::OrderedMap<$key_ty, u32> =
                zuk::zuk_ordered_map! { $($key => $value),+ };
            static ORDERED_SET: zuk::OrderedSet<$key_ty> = zuk::zuk_ordered_set! { $($key),+ };

            const _: () = {
                assert!(MAP.contains_key_const($hit) && !MAP.contains_key_const($miss));
                assert!(STATIC_MAP.contains_key_const($hit));
                assert!(!STATIC_MAP.contains_key_const($miss));
                assert!(SET.contains_const($hit) && !SET.contains_const($miss));
                assert!(ORDERED_MAP.contains_key_const($hit));
                assert!(ORDERED_MAP.get_const($miss).is_none());
                assert!(ORDERED_SET.contains_const($hit) && !ORDERED_SET.contains_const($miss));
                assert!(ORDERED_SET.get_const($miss).is_none());
                assert!(SET.get_const($miss).is_none() && MAP.get_key_value_const($miss).is_none());
            };

            const VALUE: u32 = match MAP.get_const($hit) {
                Some(value) => *value,
                None => panic!("hit not found"),
            };
            const STATIC_VALUE: u32 = match STATIC_MAP.get_key_value_const($hit) {
                Some((_, value)) => *value,
                None => panic!("hit not found"),
            };
            const ORDERED_VALUE: u32 = match ORDERED_MAP.get_const($hit) {
                Some(value) => *value,
                None => panic!("hit not found"),
            };
            const POSITION: Option<usize> = ORDERED_SET.get_index_of_const($hit);

            #[test]
            fn agrees_with_the_generic_lookups() {
                let found = [VALUE, STATIC_VALUE, ORDERED_VALUE];
                assert_eq!(found, [$expected; 3]);
                assert_eq!(MAP.get($hit), Some(&$expected));
                assert_eq!(POSITION, Some($position));
                assert_eq!(ORDERED_MAP.get_index_of($hit), Some($position));
                assert_eq!(SET.get_const($hit), SET.get($hit));
            }
        }
    )*};
}

const_tables! {
    text: &'static str = { "fn" => 1, "let" => 2, "match" => 3, "" => 4, "a longer keyword" => 5 },
        hit: "match", at: 2, value: 3, miss: "loop";
    bytes: &'static [u8] = { b"GIF8" => 1, b"\x7fELF" => 2, b"%PDF-1.7" => 3 },
        hit: b"%PDF-1.7", at: 2, value: 3, miss: b"%PDF-1.6";
    byte_array_refs: &'static [u8; 4] = { b"RIFF" => 1, b"GIF8" => 2 },
        hit: b"GIF8", at: 1, value: 2, miss: b"GIF9";
    byte_array: [u8; 2] = { *b"ok" => 1, [0xff, 0xd8u8] => 2 },
        hit: &[0xff, 0xd8], at: 1, value: 2, miss: b"no";
    chars: char = { 'a' => 1, '\u{e9}' => 2, '\u{1f980}' => 3 },
        hit: &'\u{1f980}', at: 2, value: 3, miss: &'b';
    bools: bool = { true => 1 },
        hit: &true, at: 0, value: 1, miss: &false;
    u8s: u8 = { 0u8 => 1, 255u8 => 2 }, hit: &255, at: 1, value: 2, miss: &1;
    u16s: u16 = { 80u16 => 1, 443u16 => 2 }, hit: &443, at: 1, value: 2, miss: &8080;
    u32s: u32 = { 7u32 => 1, 0xdead_beefu32 => 2 }, hit: &0xdead_beef, at: 1, value: 2, miss: &8;
    u64s: u64 = { 1u64 => 1, 18446744073709551615u64 => 2 }, hit: &u64::MAX, at: 1, value: 2, miss: &2;
    u128s: u128 = { 1u128 => 1, 18446744073709551616u128 => 2 }, hit: &(1 << 64), at: 1, value: 2, miss: &0;
    usizes: usize = { 3usize => 1, 4096usize => 2 }, hit: &4096, at: 1, value: 2, miss: &4;
    i8s: i8 = { -128i8 => 1, 127i8 => 2 }, hit: &-128, at: 0, value: 1, miss: &0;
    i16s: i16 = { -300i16 => 1, 300i16 => 2 }, hit: &-300, at: 0, value: 1, miss: &-1;
    i32s: i32 = { -1i32 => 1, 1i32 => 2 }, hit: &-1, at: 0, value: 1, miss: &0;
    i64s: i64 = { -9223372036854775808i64 => 1, 42i64 => 2 }, hit: &i64::MIN, at: 0, value: 1, miss: &-42;
    i128s: i128 = { -1i128 => 1, 2i128 => 2 }, hit: &-1, at: 0, value: 1, miss: &1;
    isizes: isize = { -7isize => 1, 7isize => 2 }, hit: &7, at: 1, value: 2, miss: &0;
}

//! Every key form through all four macros. The tables are built from the
//! engine's evaluation of the keys; the lookups use the values rustc compiles
//! from the same tokens; the two must agree.

#[macro_use]
mod support;

#[test]
fn text_keys() {
    check_keys!(&str: [
        ("plain"),
        (""),
        ("\x41\u{e9}\n\t\\\"\0"),
        (r"raw\n"),
        (r#"raw with "quotes""#),
        ("é€😀"),
        ("line \
          continued"),
    ], misses: ["Plain", "raw\n", "A\u{e9}\n\t\\\"", "line continued ", "é"]);
}

#[test]
fn byte_string_keys() {
    check_keys!(&[u8]: [
        (b"ab"),
        (b""),
        (b"\xff\x00\n"),
        (br"raw\n"),
        (br#"raw "quoted""#),
    ], misses: [b"a", b"raw\n", b"\xff"]);
}

#[test]
fn byte_array_keys() {
    check_keys!([u8; 2]: [
        (*b"ab"),
        ([1, 2u8]),
        ([0xFF, 0b0]),
        ([0u8, 0u8]),
        (*br"\n"),
    ], misses: [[b'a', b'a'], [2, 1], *b"\n\n"]);
}

#[test]
fn char_keys() {
    check_keys!(char: [
        ('a'),
        ('\n'),
        ('\''),
        ('\u{10FFFF}'),
        ('é'),
        ('\x7f'),
    ], misses: ['b', 'A', '\0', '\u{10FFFE}']);
}

#[test]
fn bool_keys() {
    check_keys!(bool: [(true), (false)], misses: []);
}

#[test]
fn unsigned_keys_of_every_width() {
    check_keys!(u8: [(0u8), (255u8), (b'a'), (0x10u8), (0o7u8), (1_0u8)], misses: [1, 254]);
    check_keys!(u16: [(0u16), (65535u16), (1_000u16), (0xFFu16)], misses: [1, 256]);
    check_keys!(u32: [(0u32), (4294967295u32), (0xDEAD_BEEFu32)], misses: [1, 0xDEAD_BEEE]);
    check_keys!(u64: [(0u64), (18446744073709551615u64), (1u64)], misses: [2, u64::MAX - 1]);
    check_keys!(u128: [
        (0u128),
        (340282366920938463463374607431768211455u128),
        (18446744073709551616u128),
    ], misses: [1, u128::MAX - 1, 1 << 65]);
    check_keys!(usize: [(0usize), (18446744073709551615usize), (7usize)], misses: [1, 8]);
}

#[test]
#[allow(double_negations)]
fn signed_keys_of_every_width() {
    // `- -5i8` is 5: the compiled key, so the table must be built with 5.
    check_keys!(i8: [(-128i8), (-1i8), (0i8), (127i8), (- -5i8), (-0x10i8)], misses: [-5, 1, -127]);
    check_keys!(i16: [(-32768i16), (32767i16), (-300i16), (0i16)], misses: [300, -1]);
    check_keys!(i32: [(-2147483648i32), (2147483647i32), (-1i32)], misses: [1, 0]);
    check_keys!(i64: [(-9223372036854775808i64), (9223372036854775807i64), (-1i64)], misses: [1]);
    check_keys!(i128: [
        (-170141183460469231731687303715884105728i128),
        (170141183460469231731687303715884105727i128),
        (-1i128),
    ], misses: [1, i128::MIN + 1]);
    check_keys!(isize: [(-9223372036854775808isize), (9223372036854775807isize), (-7isize)], misses: [7]);
}

#[test]
#[allow(overflowing_literals)]
fn signed_keys_written_as_bit_patterns() {
    // Compiled as written, `128i8` is -128 and `0xFFFFi16` is -1: the table
    // must hold the same values.
    check_keys!(i8: [(128i8), (255i8), (0x7Fi8)], misses: [-127, 1]);
    // Negating a bit pattern wraps like the compiled program: `-200i8` is
    // -(-56) = 56 and `-129i8` is -(-127) = 127.
    check_keys!(i8: [(-200i8), (-129i8), (-128i8)], misses: [-56, -127, 0]);
    check_keys!(i16: [(0xFFFFi16), (32768i16)], misses: [1]);
    check_keys!(i64: [(0xFFFF_FFFF_FFFF_FFFFi64)], misses: [0]);
    check_keys!(i128: [(0x8000_0000_0000_0000_0000_0000_0000_0000i128)], misses: [0]);
}

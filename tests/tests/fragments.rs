//! Keys and values passed through `macro_rules!` fragments. An `expr`
//! fragment reaches the macro as an invisible group around its tokens; the
//! table must come out as if the tokens had been written in place.

use zuk::{zuk_map, zuk_ordered_map, zuk_ordered_set, zuk_set, Map, OrderedMap, OrderedSet, Set};

macro_rules! map_of_exprs {
    ($($k:expr => $v:expr),* $(,)?) => { zuk_map! { $($k => $v),* } };
}
macro_rules! ordered_map_of_literals {
    ($($k:literal => $v:expr),* $(,)?) => { zuk_ordered_map! { $($k => $v),* } };
}
macro_rules! set_of_exprs {
    ($($k:expr),* $(,)?) => { zuk_set! { $($k),* } };
}
// `-` applied to a fragment: the minus stands outside the invisible group.
macro_rules! ordered_set_of_negated {
    ($($k:expr),* $(,)?) => { zuk_ordered_set! { $(-$k),* } };
}
// A fragment handed on to a second macro stays one invisible group.
macro_rules! forward_exprs {
    ($($k:expr => $v:expr),* $(,)?) => { map_of_exprs! { $($k => $v),* } };
}

const TEN: u32 = 10;

static TEXT: Map<&str, u32> = map_of_exprs! { "a" => 1, "\x62" => TEN + 1, r"c" => { 2 * TEN } };
#[allow(double_negations)]
static SIGNED: Map<i8, u32> = map_of_exprs! { -5i8 => 1, - -6i8 => 2, 7i8 => 3 };
static BYTES: Map<[u8; 2], u32> = forward_exprs! { *b"ab" => 1, [1, 2] => 2 };
static LITERALS: OrderedMap<i16, &str> =
    ordered_map_of_literals! { -3i16 => "minus three", 4i16 => "four" };
static CHARS: Set<char> = set_of_exprs! { 'x', 'y' };
static NEGATED: OrderedSet<i64> = ordered_set_of_negated! { 1i64, -2i64, 3i64 };

#[test]
fn expression_fragments_are_keys_as_written() {
    assert_eq!(TEXT.get("a"), Some(&1));
    assert_eq!(TEXT.get("b"), Some(&11));
    assert_eq!(TEXT.get("c"), Some(&20));
    assert_eq!(TEXT.get("d"), None);

    assert_eq!(SIGNED.get(&-5), Some(&1));
    assert_eq!(SIGNED.get(&6), Some(&2));
    assert_eq!(SIGNED.get(&-6), None);
    assert_eq!(SIGNED.get(&7), Some(&3));
    assert_eq!(SIGNED.get(&5), None);

    assert_eq!(BYTES.get(b"ab"), Some(&1));
    assert_eq!(BYTES.get(&[1u8, 2]), Some(&2));
    assert_eq!(BYTES.get(&[2u8, 1]), None);

    assert!(CHARS.contains(&'x') && CHARS.contains(&'y') && !CHARS.contains(&'z'));
}

#[test]
fn literal_fragments_keep_their_sign_and_order() {
    assert_eq!(LITERALS.get(&-3), Some(&"minus three"));
    assert_eq!(LITERALS.get(&3), None);
    assert!(LITERALS.iter().map(|(k, _)| *k).eq([-3, 4]));
}

#[test]
fn minus_applied_to_a_fragment() {
    // `-(-2i64)` is 2, as rustc compiles it.
    assert!(NEGATED.iter().copied().eq([-1, 2, -3]));
    for missing in [1, -2, 3] {
        assert!(!NEGATED.contains(&missing), "{missing}");
    }
}

// Values that use a fragment as an operand: the fragment keeps its
// precedence, as it does when the same tokens are written outside the macro.
macro_rules! operand_values {
    ($e:expr, $p:path) => {
        zuk_ordered_map! {
            "times" => $e * 2,
            "negated" => -$e,
            "nested" => [i32::pow($e * 2, 2) + { $e * 3 }][0],
            "method" => $e.pow(2) - $e % 2,
            "whole" => $e,
            "path" => $p { v: $e * 5 }.v,
            "block" => { let x = 3; x * $e },
        }
    };
}

struct Holder {
    v: i32,
}

static OPERANDS: OrderedMap<&str, i32> = operand_values!(1i32 + 2, Holder);

#[test]
fn fragments_used_as_operands_keep_their_precedence() {
    // Each value as rustc computes it with `1i32 + 2` written as one operand.
    let expected = [
        ("times", 6),
        ("negated", -3),
        ("nested", 36 + 9),
        ("method", 9 - 1),
        ("whole", 3),
        ("path", 15),
        ("block", 9),
    ];
    assert!(
        OPERANDS.iter().map(|(k, v)| (*k, *v)).eq(expected),
        "{OPERANDS:?}"
    );
}

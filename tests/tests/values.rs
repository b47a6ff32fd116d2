//! Values are any expressions, handed back to rustc exactly as written: the
//! compiled values must be the ones written, whatever their syntax.

use zuk::{zuk_map, zuk_ordered_map, Map, OrderedMap};

#[derive(Debug, PartialEq)]
struct Value {
    n: u32,
    name: &'static str,
}

const BASE: Value = Value { n: 0, name: "base" };
#[allow(non_upper_case_globals)]
const r#match: u32 = 7;

macro_rules! double {
    ($e:expr) => {
        2 * $e
    };
}

static VALUES: Map<&str, Value> = zuk_map! {
    "struct" => Value { n: 1, name: "one" },
    "update" => Value { n: 2, ..BASE },
    "raw identifier" => Value { n: r#match, name: stringify!(r#match) },
    "if" => Value { n: if r#match > 5 { 3 } else { 0 }, name: concat!("th", "ree") },
    "match" => Value { n: match 4u8 { 4 => 4, _ => 0 }, name: "four" },
    "block" => Value { n: { let x = 2; x + 3 }, name: "five" },
    "index" => Value { n: [0, 6, 0][1], name: "six" },
    "macro" => Value { n: double!(4), name: "eight" },
    "cast" => Value { n: -1i8 as u8 as u32, name: "two five five" },
    "attribute" => #[allow(unused_parens)] Value { n: (9), name: "nine" },
};

static CLOSURES: OrderedMap<u8, fn(u32) -> u32> = zuk_ordered_map! {
    1u8 => |x| x + 1,
    2u8 => |x| { x * 2 },
    3u8 => u32::pow2,
};

trait Pow2 {
    fn pow2(self) -> u32;
}
impl Pow2 for u32 {
    fn pow2(self) -> u32 {
        self * self
    }
}

#[test]
fn values_compile_as_written() {
    let expected = [
        ("struct", Value { n: 1, name: "one" }),
        ("update", Value { n: 2, name: "base" }),
        (
            "raw identifier",
            Value {
                n: 7,
                name: "r#match",
            },
        ),
        (
            "if",
            Value {
                n: 3,
                name: "three",
            },
        ),
        ("match", Value { n: 4, name: "four" }),
        ("block", Value { n: 5, name: "five" }),
        ("index", Value { n: 6, name: "six" }),
        (
            "macro",
            Value {
                n: 8,
                name: "eight",
            },
        ),
        (
            "cast",
            Value {
                n: 255,
                name: "two five five",
            },
        ),
        ("attribute", Value { n: 9, name: "nine" }),
    ];
    assert_eq!(VALUES.len(), expected.len());
    for (key, value) in &expected {
        assert_eq!(VALUES.get(*key), Some(value), "{key}");
    }
    let results: Vec<u32> = CLOSURES.values().map(|f| f(5)).collect();
    assert_eq!(results, [6, 10, 25]);
}

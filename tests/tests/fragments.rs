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

// Each name's body, written once, is compiled twice: as a closure inside
// the table and as the same closure without the macro; both must give the
// same number. The bodies are passed on token by token, so the fragments in
// them stay the invisible groups rustc made of them.
macro_rules! same_as_without_the_table {
    ($($name:literal => { $($body:tt)* })*) => {{
        static TABLE: OrderedMap<&str, fn() -> i64> =
            zuk_ordered_map! { $($name => || -> i64 { $($body)* }),* };
        let plain: &[(&str, fn() -> i64)] = &[$(($name, || -> i64 { $($body)* })),*];
        assert_eq!(TABLE.len(), plain.len());
        for ((name, through), (_, without)) in TABLE.iter().zip(plain) {
            assert_eq!(through(), without(), "{name}");
        }
    }};
}

// A lifetime reaches the macro in an invisible group of its own.
macro_rules! lifetime_positions {
    ($l:lifetime, $s:lifetime) => {
        same_as_without_the_table! {
            "loop label" => { $l: loop { break $l 1; } }
            "block label" => { $l: { if true { break $l 2; } 3 } }
            "while label" => { let mut n = 0; $l: while n < 9 { n += 1; if n == 3 { break $l; } continue $l; } n }
            "for label" => { let mut n = 0; $l: for i in 0..9 { n = i; if i == 4 { break $l; } } n }
            "reference type" => { let s: &$s str = "abc"; s.len() as i64 }
            "generic argument" => { let c: std::borrow::Cow<$s, str> = "ab".into(); c.len() as i64 }
            "generic parameter" => { fn f<$l>(x: &$l i64) -> &$l i64 { x } *f(&6) }
            "bounds" => { fn f<T: $s + Copy>(t: T) -> T { t } let b: Box<dyn Fn() -> i64 + $s> = Box::new(|| 7); f(b()) }
            "where clause" => { fn f<T>(t: T) -> T where T: $s { t } f(7) }
            "binder" => { let f: for<$l> fn(&$l i64) -> i64 = |x| *x; f(&8) }
        }
    };
}

macro_rules! block_positions {
    ($one:block, $two:block, $empty:block, $stop:block, $leave:block) => {
        same_as_without_the_table! {
            "if" => { if 1 == 1 $one else $two }
            "else" => { if 1 == 2 $one else $two }
            "else if let" => { if false { 0 } else if let Some(_) = Some(1) $two else { 0 } }
            "while" => { while false $empty 3 }
            "for" => { for _ in 0..2 $empty 4 }
            "loop" => { loop $stop 5 }
            "fn" => { fn f() -> i64 $one f() + 5 }
            "const" => { let x = const $two; x + 10 }
            "async" => { let f = async $one; drop(f); 11 }
            "let else" => { let Some(x) = None::<i64> else $leave; x }
            "statement" => { $empty - 1 }
            "statement before let" => { $empty let x = 12; x }
            "match arm" => { match 2 { 2 => $two 1 => $one, _ => 0 } }
            "const argument" => { fn f<const N: i64>() -> i64 { N } f::<$two>() }
            "trait default" => { trait T { fn f() -> i64 $two } struct S; impl T for S {} S::f() }
            "operand" => { let v = $two * 3; v }
        }
    };
}

macro_rules! meta_vis_item_stmt_positions {
    ($m:meta, $p:path, $v:vis, $i:item, $s:stmt, $x:ident, $e:expr) => {
        same_as_without_the_table! {
            "meta on a let" => { #[$m] let y = $e; y }
            "meta on an item" => { #[$m] fn f() -> i64 { 13 } f() }
            "meta inside" => { fn f() -> i64 { #![$m] 14 } f() }
            "meta on a field" => { struct S { #[$m] a: i64 } S { a: 15 }.a }
            "path as an attribute" => { #[$p] fn f() -> i64 { 16 } f() }
            "vis on a const" => { $v const Q: i64 = $e; Q }
            "vis on a field" => { struct S($v i64); S(17).0 }
            "vis on a method" => { struct S; impl S { $v fn f() -> i64 { 18 } } S::f() }
            "item" => { $i f() }
            "item in a module" => { mod m { $i } m::f() }
            "item in an impl" => { struct S; impl S { $i } S::f() }
            "statement" => { $s $x }
        }
    };
}

macro_rules! pattern_type_path_literal_positions {
    (
        $p:pat, $q:pat_param, $a:ident, $b:ident, $t:ty, $path:path, $variant:path,
        $l:literal, $n:literal
    ) => {
        same_as_without_the_table! {
            "let pattern" => { let $p = (19, 1); $a + $b }
            "match pattern" => { match (20, 2) { $p => $a * $b } }
            "parameter pattern" => { fn f($q: (i64, i64)) -> i64 { $a - $b } f((22, 1)) }
            "closure pattern" => { (|$q: (i64, i64)| $a * 10 + $b)((2, 3)) }
            "type" => { let x: $t = 24; x as i64 }
            "cast type" => { (-1i64 as $t) as i64 }
            "qualified path" => { <$t>::MAX as i64 }
            "turbofish type" => { Vec::<$t>::with_capacity(0).len() as i64 + 25 }
            "path" => { $path(-26) }
            "path in a type" => { let v: Option<$t> = $variant(27); v.unwrap_or(0) as i64 }
            "path as a pattern" => { match Some(28) { $variant(x) => x, _ => 0 } }
            "literal" => { $l }
            "literal receiver" => { $n.pow(2) }
            "literal pattern" => { match 29 { $l => 1, _ => 2 } }
            "negated literal pattern" => { match -29 { -$l => 1, _ => 2 } }
            "literal range end" => { match 4 { 0..=$l => 3, _ => 4 } }
            "literal const argument" => { fn f<const N: i64>() -> i64 { N } f::<$l>() }
            "literal length" => { [0u8; $l].len() as i64 }
        }
    };
}

#[test]
fn fragments_stand_wherever_rustc_takes_them() {
    lifetime_positions!('a, 'static);
    block_positions!({ 1 }, { 2 }, {}, { break }, { return 6 });
    meta_vis_item_stmt_positions!(
        allow(unused),
        inline,
        pub(crate),
        pub fn f() -> i64 { 19 },
        let x = 20,
        x,
        21
    );
    pattern_type_path_literal_positions!((a, b), (a, b), a, b, u8, i64::abs, Some, 29, -3i64);
}

// The fragments of the issue's table as whole values, each compared with the
// same tokens without the macro.
macro_rules! whole_values {
    ($m:meta, $v:vis, $l:lifetime, $s:lifetime, $b:block, $w:block, $e:expr) => {
        static WHOLE: OrderedMap<&str, i64> = zuk_ordered_map! {
            "meta" => { #[$m] let y = $e; y },
            "vis" => { $v const Q: i64 = $e; Q },
            "label" => $l: loop { break $l $e; },
            "if body" => if $e == 2 $b else { 0 },
            "while body" => { while $e < 0 $w 3 },
            "reference type" => { let s: &$s str = "xy"; s.len() as i64 },
        };
        const PLAIN: [i64; 6] = [
            { #[$m] let y = $e; y },
            { $v const Q: i64 = $e; Q },
            $l: loop { break $l $e; },
            if $e == 2 $b else { 0 },
            { while $e < 0 $w 3 },
            { let s: &$s str = "xy"; s.len() as i64 },
        ];
    };
}

whole_values!(allow(unused), pub, 'a, 'static, { 9 }, {}, 1 + 1);

#[test]
fn fragments_as_whole_values_keep_their_meaning() {
    assert!(WHOLE.values().copied().eq(PLAIN), "{WHOLE:?}");
}

macro_rules! id {
    ($e:expr) => {
        $e
    };
}

/// `$value` through a table and as the same tokens in a `static`, which is
/// what they mean without the macro.
macro_rules! both {
    ($ty:ty = $($value:tt)+) => {{
        static TABLE: Map<&str, $ty> = zuk_map! { "v" => $($value)+ };
        static WITHOUT: $ty = $($value)+;
        (TABLE["v"], WITHOUT)
    }};
}

// Fragments inside a tree rustc handed in (brackets, a macro's arguments, a
// block, a closure body) keep their meaning only if that tree goes back
// untouched; a fragment at the value's top level keeps it through
// parentheses. Each row with the value rustc gives it.
macro_rules! expr_rows {
    ($e:expr) => {
        [
            (both!(i64 = [$e, id!($e * 2)][1]), 4),
            (both!(i64 = matches!($e * 2, 4) as i64), 1),
            (
                both!(
                    i64 = {
                        macro_rules! inner {
                            () => {
                                $e * 2
                            };
                        }
                        inner!()
                    }
                ),
                4,
            ),
            (both!(i64 = $e * 2 - $e), 2),
            (both!(i64 = -$e.pow(2)), -4),
        ]
    };
}
macro_rules! literal_rows {
    ($l:literal) => {
        [
            (both!(i64 = id!($l.pow(2))), 9),
            (both!(i64 = $l.pow(2) - $l), 12),
        ]
    };
}
macro_rules! closure_row {
    ($e:expr) => {
        both!(fn() -> u8 = || -> u8 { id!($e / 2) })
    };
}
macro_rules! block_row {
    ($e:expr) => {
        both!(&str = { $e })
    };
}
macro_rules! cast_rows {
    ($e:expr, $t:ty) => {
        [
            (both!(i64 = ($e as $t < 3) as i64), 1),
            (both!(i64 = $e as $t << 1), 4),
            (both!(i64 = -$e as $t as $t << 1), -4),
        ]
    };
}
macro_rules! statement_row {
    ($e:expr) => {
        both!(i64 = { $e - 1 })
    };
}

macro_rules! or_pattern_parameter {
    ($p:pat, $e:expr) => {
        both!(fn((i64, i64)) -> i64 = |$p: (i64, i64)| $e)
    };
}
macro_rules! referenced_pattern {
    ($p:pat, $e:expr, $r:pat) => {
        (
            both!(fn(&i64) -> i64 = |&$p: &i64| $e),
            both!(i64 = if let &$r = &4 { 1 } else { 0 }),
        )
    };
}
trait Seven {
    fn seven(&self) -> i64;
}
impl Seven for i64 {
    fn seven(&self) -> i64 {
        *self * 7
    }
}
const THREE: i64 = 3;
macro_rules! object_type {
    ($t:ty) => {
        both!(&'static $t = &THREE as &$t)
    };
}

#[test]
fn values_mean_what_their_tokens_mean_without_the_macro() {
    let (exprs, literals, casts) = (
        expr_rows!(1i64 + 1),
        literal_rows!(-3i64),
        cast_rows!(1 + 1, i64),
    );
    let rows = [exprs.as_slice(), &literals, &casts].concat();
    for (row, ((zuk, without), rustc)) in rows.into_iter().enumerate() {
        assert_eq!((zuk, without), (rustc, rustc), "row {row}");
    }
    let (zuk, without) = closure_row!(250 + 5);
    assert_eq!((zuk(), without()), (127, 127));
    // The group goes back as written, so `stringify!` sees the source's
    // spacing.
    let text = block_row!(stringify!(1..2 a+b -1 x::y));
    assert_eq!(text, ("1..2 a+b -1 x::y", "1..2 a+b -1 x::y"));
    // rustc reads the block-like fragment as a statement, then `-1`.
    #[allow(clippy::needless_ifs)]
    let statement = statement_row!(if true {});
    assert_eq!(statement, (-1, -1));
    // Patterns and types at the value's top level.
    let (zuk, without) = or_pattern_parameter!((0, x) | (x, _), x * 3);
    assert_eq!((zuk((2, 5)), without((2, 5))), (6, 6));
    let ((zuk, without), range) = referenced_pattern!(
        mut x,
        {
            x += 1;
            x
        },
        0..=5
    );
    assert_eq!((zuk(&4), without(&4), range), (5, 5, (1, 1)));
    let (zuk, without) = object_type!(dyn Seven + Sync);
    assert_eq!((zuk.seven(), without.seven()), (21, 21));
}

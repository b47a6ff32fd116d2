//! The adapter's two conversions, rustc's tokens to the engine's records and
//! the engine's records back to rustc's tokens, tested through the hidden
//! macro that runs both with the engine re-creating every token in between:
//! what comes out must be what went in, spans and spacing included.
//! (Invisible groups are not seen by rustc's own printing or parsing of a
//! macro's output; the engine's round-trip test covers them.)

use zuk_macros::__round_trip;

/// The text rustc prints for the tokens after the round trip, next to the
/// text it prints for the tokens as written: `stringify!` runs on the round
/// trip's output, so it sees the re-created tokens.
macro_rules! both_ways {
    ($($tokens:tt)*) => {
        (__round_trip! { stringify!($($tokens)*) }, stringify!($($tokens)*))
    };
}

#[test]
fn every_token_kind_comes_back_as_written() {
    // Spaced as the tokens come back: a created identifier or group never
    // glues to its neighbour in rustc's printing, only joint punctuation does.
    #[rustfmt::skip]
    let cases = [
        // Identifiers, raw identifiers, keywords.
        both_ways!(a r#match r#type self crate _ é),
        // Punctuation alone and joint: `=>` `::` `..=` `<<=` differ from their
        // spaced forms only in spacing.
        both_ways!(=> = > :: : : ..= . . = <<= # $ ? @ ~ ! ; , - -> + * / % ^ & && | ||),
        // Every literal form, suffixes included.
        both_ways!("s" "\u{e9}\n" r#"raw "q""# b"b" br"b" c"c" 'c' b'b' 1 1u8 0x1fi64 1.5e3 2.0f32 1_000),
        // Groups of each delimiter, nested and empty.
        both_ways!(( a [ b { c } ] ( ) ) { } [ ]),
        // Lifetimes: a joint quote and an identifier.
        both_ways!(fn f < 'a , 'static > ( x : & 'a str ) -> & 'a str where 'a : 'static { }),
        // A doc comment reaches a macro as a `#[doc = "..."]` attribute.
        both_ways!(# [ doc = " Documented." ] struct S ;),
    ];
    let differ: Vec<_> = cases
        .iter()
        .filter(|(back, written)| back != written)
        .collect();
    assert!(differ.is_empty(), "{differ:#?}");
}

#[test]
fn doc_comments_come_back_as_their_attribute() {
    let round_trip = __round_trip! {
        stringify!(
            /// Documented.
            struct S;
        )
    };
    assert_eq!(
        round_trip,
        stringify!(
            #[doc = " Documented."]
            struct S;
        )
    );
}

// Round-tripped code keeps working: raw identifiers and lifetimes.
__round_trip! {
    fn longest<'a>(r#in: &'a str, r#out: &'a str) -> &'a str {
        if r#in.len() >= r#out.len() { r#in } else { r#out }
    }
}

#[test]
fn round_tripped_items_compile_and_run() {
    assert_eq!(longest("ab", "c"), "ab");
}

// Hygiene lives in the spans: the macro's `x` and the caller's `x` stay two
// variables only if every identifier comes back with its own span.
macro_rules! plus_local_ten {
    ($e:expr) => {{
        let x = 10;
        __round_trip! { x + $e }
    }};
}

#[test]
fn spans_survive() {
    let x = 1;
    assert_eq!(plus_local_ten!(x), 11);
}

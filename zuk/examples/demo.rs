//! A tour of the four zuk macros: tables built at compile time, looked up
//! with one hash and two remainders, nothing built at start-up.
//!
//! Run with `cargo run --release -p zuk --example demo`.

use zuk::{zuk_map, zuk_ordered_map, zuk_ordered_set, zuk_set, Map, OrderedMap, OrderedSet, Set};

/// Reason phrases of common HTTP status codes.
static REASONS: Map<u16, &'static str> = zuk_map! {
    100u16 => "Continue",
    101u16 => "Switching Protocols",
    200u16 => "OK",
    201u16 => "Created",
    202u16 => "Accepted",
    204u16 => "No Content",
    206u16 => "Partial Content",
    301u16 => "Moved Permanently",
    302u16 => "Found",
    303u16 => "See Other",
    304u16 => "Not Modified",
    307u16 => "Temporary Redirect",
    308u16 => "Permanent Redirect",
    400u16 => "Bad Request",
    401u16 => "Unauthorized",
    403u16 => "Forbidden",
    404u16 => "Not Found",
    405u16 => "Method Not Allowed",
    406u16 => "Not Acceptable",
    408u16 => "Request Timeout",
    409u16 => "Conflict",
    410u16 => "Gone",
    411u16 => "Length Required",
    412u16 => "Precondition Failed",
    413u16 => "Content Too Large",
    414u16 => "URI Too Long",
    415u16 => "Unsupported Media Type",
    416u16 => "Range Not Satisfiable",
    418u16 => "I'm a teapot",
    422u16 => "Unprocessable Content",
    425u16 => "Too Early",
    426u16 => "Upgrade Required",
    428u16 => "Precondition Required",
    429u16 => "Too Many Requests",
    431u16 => "Request Header Fields Too Large",
    451u16 => "Unavailable For Legal Reasons",
    500u16 => "Internal Server Error",
    501u16 => "Not Implemented",
    502u16 => "Bad Gateway",
    503u16 => "Service Unavailable",
    504u16 => "Gateway Timeout",
    505u16 => "HTTP Version Not Supported",
};

/// The strict keywords of Rust 2021.
static KEYWORDS: Set<&'static str> = zuk_set! {
    "as", "async", "await", "break", "const", "continue", "crate", "dyn", "else",
    "enum", "extern", "false", "fn", "for", "if", "impl", "in", "let", "loop",
    "match", "mod", "move", "mut", "pub", "ref", "return", "self", "Self",
    "static", "struct", "super", "trait", "true", "type", "unsafe", "use",
    "where", "while",
};

/// Planets with their mean distance from the sun in millions of km, in the
/// order of that distance: the ordered form iterates as written.
static PLANETS: OrderedMap<&'static str, u32> = zuk_ordered_map! {
    "Mercury" => 58,
    "Venus" => 108,
    "Earth" => 150,
    "Mars" => 228,
    "Jupiter" => 778,
    "Saturn" => 1_434,
    "Uranus" => 2_871,
    "Neptune" => 4_495,
};

/// The first primes, in ascending order.
static PRIMES: OrderedSet<u64> = zuk_ordered_set! {
    2u64, 3u64, 5u64, 7u64, 11u64, 13u64, 17u64, 19u64, 23u64, 29u64, 31u64, 37u64,
};

fn main() {
    println!("HTTP reasons ({} codes):", REASONS.len());
    for code in [200u16, 404, 418, 503, 299] {
        match REASONS.get(&code) {
            Some(reason) => println!("  {code} {reason}"),
            None => println!("  {code} is not a known status"),
        }
    }

    println!("Rust keywords ({}):", KEYWORDS.len());
    for word in ["match", "yield", "Self", "zuk"] {
        let verdict = if KEYWORDS.contains(word) {
            "a keyword"
        } else {
            "not a keyword"
        };
        println!("  {word:?} is {verdict}");
    }

    println!("Planets, nearest first:");
    for (name, distance) in PLANETS.iter() {
        println!("  {name:<8} {distance:>5} million km");
    }
    println!("  Pluto: {:?}", PLANETS.get("Pluto"));

    let primes: Vec<String> = PRIMES.iter().map(u64::to_string).collect();
    println!("Primes: {}", primes.join(", "));
    println!(
        "  is 31 prime? {}; is 33? {}",
        PRIMES.contains(&31),
        PRIMES.contains(&33)
    );
}

// rustc's lexer takes a suffix on any literal and leaves it to the parser to
// refuse one on text; a key is never parsed by rustc, so the macro refuses
// it with rustc's words, at the literal.
use zuk::{zuk_map, zuk_set, Map, Set};

static STRING: Set<&str> = zuk_set! { "a", "a"x };
static RAW_STRING: Set<&str> = zuk_set! { r"a"x };
static BYTE_STRING: Set<&[u8]> = zuk_set! { b"a"x };
static DEREF_BYTE_STRING: Set<[u8; 1]> = zuk_set! { *b"a"x };
static C_STRING: Set<&core::ffi::CStr> = zuk_set! { c"a"x };
static CHAR: Set<char> = zuk_set! { 'a'x };
static BYTE: Set<u8> = zuk_set! { b'a'x };

// A value comes back as written, and rustc refuses it itself.
static VALUE: Map<&str, &str> = zuk_map! { "a" => "b"x };

fn main() {}

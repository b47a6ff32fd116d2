//! The tables of a small web server. A comment or a string that mentions
//! `zuk_map! { .. }` is no invocation.
use zuk::{zuk_map, zuk_ordered_set};

static STATUS: zuk::Map<u16, &str> = zuk_map! {
    200u16 => "OK",
    404u16 => "Not Found", // the one users see most
};

pub static METHODS: zuk::Set<&str> = zuk::zuk_set!["GET", "HEAD", "POST"];

mod mime {
    pub static TYPES: zuk::OrderedMap<&str, &str> = ::zuk::zuk_ordered_map!(
        "html" => "text/html",
        "css" => "text/css",
    );
}

// A value that is itself a table: the compiler expands both.
static DIGITS: zuk::Map<&str, zuk::Set<u8>> = zuk_map! {
    "binary" => zuk_set! { 0u8, 1u8 },
};

// The keys are known only where `flags!` is used.
macro_rules! flags {
    ($($name:literal),*) => {
        $crate::zuk_ordered_set! { $($name),* }
    };
}

pub static FLAGS: zuk::OrderedSet<&str> = flags!("-v", "-q");

// The same for a macro of the newer kind.
pub macro letters($($letter:literal),*) {
    zuk_set! { $($letter),* }
}

// Code that writes code: `quote!` fills the keys in when it runs.
fn generated(keys: &[&str]) -> proc_macro2::TokenStream {
    quote::quote! { zuk::zuk_set! { #(#keys),* } }
}

fn vowels() -> zuk::Set<char> {
    return ::zuk::zuk_set!('a', 'e', 'i', 'o', 'u');
}

fn main() {
    let help = "zuk_set! { \"x\" }";
    let words = zuk_ordered_set! { "zuk", "map" };
    println!("{help} {}", words.len());
    assert!(zuk_set! { 'y' }.contains(&'y'));
}

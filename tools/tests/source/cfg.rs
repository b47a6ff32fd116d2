// Code under a `cfg` that no configuration makes true is never expanded by
// rustc; everything else is.
use zuk::{zuk_map, zuk_set, Map, Set};

#[cfg(any())]
static REMOVED: Set<&str> = zuk_set! { "a", "a" };

#[cfg(not(all()))]
#[allow(dead_code)]
static ALSO_REMOVED: Set<&str> = zuk_set! { "b", "b" };

#[cfg(all(any(), feature = "x"))]
fn removed_body() {
    let _ = zuk_set! { "c", "c" };
}

// The item after a removed one is kept, and so is one whose cfg depends on
// the build.
static KEPT: Set<&str> = zuk_set! { "d" };
#[cfg(any(feature = "x", not(any())))]
static ALWAYS_KEPT: Set<&str> = zuk_set! { "e" };
#[cfg(feature = "x")]
static MAYBE_KEPT: Set<&str> = zuk_set! { "f" };

fn main() {
    let _list = [
        #[cfg(any())]
        zuk_set! { "g", "g" },
        zuk_set! { "h" },
    ];
    #[cfg(any())]
    zuk_set! { "i", "i" }
    let _kept: Map<&str, u8> = zuk_map! { "j" => 1 };
}

mod gone {
    #![cfg(any())]
    static INSIDE: super::Set<&str> = super::zuk_set! { "k", "k" };
}

#!/usr/bin/env -S cargo +nightly -Zscript
fn main() {
    let keys = zuk_set! { "a", "b" };
}

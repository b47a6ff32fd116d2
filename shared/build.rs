//! Hands the folder of the key hash's C++ headers to the build scripts of the
//! packages that depend on this one (`DEP_ZUK_SHARED_INCLUDE`): the C++ engine
//! compiles the same hash that this crate ports to Rust.

fn main() {
    let manifest = std::env::var("CARGO_MANIFEST_DIR").expect("cargo sets CARGO_MANIFEST_DIR");
    println!("cargo:include={manifest}/include");
    println!("cargo:rerun-if-changed=build.rs");
}

//! Bad input, compiled by the real rustc: every diagnostic must carry the
//! right message at the right tokens (`ui/*.stderr`). `ZUK_UPDATE=1` in the
//! environment rewrites the expectations, as it does every expected output
//! of the repository (trybuild's own switch for it is `TRYBUILD=overwrite`);
//! read every change.

#[test]
fn bad_input_is_reported_at_the_offending_tokens() {
    if std::env::var("ZUK_UPDATE").as_deref() == Ok("1") {
        std::env::set_var("TRYBUILD", "overwrite");
    }
    trybuild::TestCases::new().compile_fail("ui/*.rs");
}

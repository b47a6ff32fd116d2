//! Bad input, compiled by the real rustc: every diagnostic must carry the
//! right message at the right tokens (`ui/*.stderr`). Regenerate the
//! expectations with `TRYBUILD=overwrite` and read every change.

#[test]
fn bad_input_is_reported_at_the_offending_tokens() {
    trybuild::TestCases::new().compile_fail("ui/*.rs");
}

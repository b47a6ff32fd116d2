//! Tables written ahead of time: every byte but the invocations stays.
use zuk::zuk_set;

/// Status lines.
static STATUS: zuk::Map<u16, &str> = zuk::zuk_map! {
    200u16 => "OK", // inside the invocation: not kept
    404u16 => "Not
Found",
};

// The keys are known only where `flags!` is used.
macro_rules! flags {
    ($($name:literal),*) => { ::zuk::zuk_set! { $($name),* } };
}

fn main() {
    let vowels = zuk_set! { 'a', 'e' };
    // Indenting this expansion would change the text of its key.
    let lines = zuk::zuk_set! { "two
lines" };
    assert!(vowels.contains(&'a') && lines.len() == 1 && STATUS.len() == 2);
}

// A table written by hand: no macro to expand.
static KEYS: [&str; 2] = ["a", "b"];

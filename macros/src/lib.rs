//! The four zuk macros; use them through the `zuk` crate.

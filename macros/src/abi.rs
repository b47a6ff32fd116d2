//! The C boundary to the engine, declared in
//! `macros/engine/abi/abi.h` and mirrored here. Both sides
//! assert the same sizes and field offsets at compile time, and every value
//! the header gives a name is checked against the constant here that
//! mirrors it (the test below reads the header), so a record changed on one
//! side alone fails to build and a number changed on one side alone fails
//! the test.

use std::ffi::c_void;
use std::mem::{size_of, MaybeUninit};

pub const TOKEN_IDENT: u8 = 0;
pub const TOKEN_PUNCT: u8 = 1;
pub const TOKEN_LITERAL: u8 = 2;
pub const TOKEN_OPEN: u8 = 3;
pub const TOKEN_CLOSE: u8 = 4;
/// Output only: an identifier written `r#` and its text.
pub const TOKEN_RAW_IDENT: u8 = 5;
/// Output only: the input's top-level trees `start..start + len`.
pub const TOKEN_SPLICE: u8 = 6;
/// Output only: a group at the call site whose contents are the Rust source
/// in its text.
pub const TOKEN_SOURCE_GROUP: u8 = 7;
/// Output only: the input's top-level tree `start`, an invisible group, as
/// a parenthesis group with its span around its contents as rustc gave them.
pub const TOKEN_PARENTHESIZED: u8 = 8;

pub const DELIM_PARENTHESIS: u8 = 0;
pub const DELIM_BRACE: u8 = 1;
pub const DELIM_BRACKET: u8 = 2;
pub const DELIM_NONE: u8 = 3;

pub const SPACING_ALONE: u8 = 0;
pub const SPACING_JOINT: u8 = 1;

pub const STATUS_TOKENS: u32 = 0;
pub const STATUS_STOP: u32 = 1;

/// Which pipeline to run, numbered as the engine numbers them: the four table
/// forms, then the same forms with keys that ignore ASCII case.
#[derive(Clone, Copy)]
#[repr(u32)]
pub enum MacroKind {
    Map = 0,
    Set = 1,
    OrderedMap = 2,
    OrderedSet = 3,
    UncasedMap = 4,
    UncasedSet = 5,
    UncasedOrderedMap = 6,
    UncasedOrderedSet = 7,
}

/// One input token, as the host gave it.
#[repr(C)]
#[derive(Clone, Copy, Default, Debug, PartialEq, Eq)]
pub struct ZukInputToken {
    /// One of `TOKEN_IDENT` to `TOKEN_CLOSE`.
    pub kind: u8,
    /// Punct: one of the `SPACING_*` values.
    pub spacing: u8,
    /// Open, Close: one of the `DELIM_*` values.
    pub delimiter: u8,
    /// Punct: the character (ASCII), or 0 for one that is not.
    pub punct: u8,
    /// Ident/Punct/Literal: its span; Open: the open span; Close: the close span.
    pub span: u32,
    /// Open: the whole group's span.
    pub whole_span: u32,
    /// Ident, Literal: its text in the buffer, as the host prints it.
    pub text_start: u32,
    pub text_len: u32,
}

/// One output token.
#[repr(C)]
#[derive(Clone, Copy, Default, Debug, PartialEq, Eq)]
pub struct ZukOutputToken {
    pub kind: u8,
    /// Punct: one of the `SPACING_*` values.
    pub spacing: u8,
    /// Open, Close, SourceGroup: one of the `DELIM_*` values.
    pub delimiter: u8,
    /// Punct: the character (ASCII).
    pub punct: u8,
    /// Ident/RawIdent/Punct/Literal: its span; Open, Close: the group's span.
    pub span: u32,
    /// Ident, RawIdent, Literal, SourceGroup: the text's first byte;
    /// Splice: the first tree.
    pub start: u32,
    /// Bytes of text, or trees of the splice.
    pub len: u32,
}

/// The offset of `$field` in `$record`, at compile time (`std::mem::offset_of`
/// is younger than the oldest compiler the crate supports).
macro_rules! offset_of {
    ($record:ty, $field:ident) => {{
        let record = MaybeUninit::<$record>::uninit();
        let base = record.as_ptr();
        // SAFETY: only the field's address is taken, nothing is read, and
        // both pointers point into the same allocation.
        unsafe {
            std::ptr::addr_of!((*base).$field)
                .cast::<u8>()
                .offset_from(base.cast::<u8>())
        }
    }};
}

const _: () = {
    assert!(size_of::<ZukInputToken>() == 20);
    assert!(offset_of!(ZukInputToken, kind) == 0);
    assert!(offset_of!(ZukInputToken, spacing) == 1);
    assert!(offset_of!(ZukInputToken, delimiter) == 2);
    assert!(offset_of!(ZukInputToken, punct) == 3);
    assert!(offset_of!(ZukInputToken, span) == 4);
    assert!(offset_of!(ZukInputToken, whole_span) == 8);
    assert!(offset_of!(ZukInputToken, text_start) == 12);
    assert!(offset_of!(ZukInputToken, text_len) == 16);
    assert!(size_of::<ZukOutputToken>() == 16);
    assert!(offset_of!(ZukOutputToken, kind) == 0);
    assert!(offset_of!(ZukOutputToken, spacing) == 1);
    assert!(offset_of!(ZukOutputToken, delimiter) == 2);
    assert!(offset_of!(ZukOutputToken, punct) == 3);
    assert!(offset_of!(ZukOutputToken, span) == 4);
    assert!(offset_of!(ZukOutputToken, start) == 8);
    assert!(offset_of!(ZukOutputToken, len) == 12);
};

/// What `zuk_expand` returns; owned by the engine until `zuk_output_free`.
#[repr(C)]
pub struct ZukOutput {
    pub status: u32,
    pub tokens: *const ZukOutputToken,
    pub token_count: usize,
    pub text: *const u8,
    pub text_len: usize,
    pub owner: *mut c_void,
}

extern "C" {
    pub fn zuk_expand(
        macro_kind: u32,
        tokens: *const ZukInputToken,
        token_count: usize,
        text: *const u8,
        text_len: usize,
    ) -> ZukOutput;

    pub fn zuk_round_trip(
        tokens: *const ZukInputToken,
        token_count: usize,
        text: *const u8,
        text_len: usize,
    ) -> ZukOutput;

    pub fn zuk_output_free(output: *mut ZukOutput);
}

/// An answer the engine cannot have given: a fault of ours, never of the
/// user's input, so it ends the invocation like the engine's own internal
/// faults.
pub fn internal_fault(what: std::fmt::Arguments<'_>) -> ! {
    panic!("internal error: malformed engine output: {what}")
}

#[cfg(test)]
mod tests {
    use super::*;

    /// Every number `abi.h` gives a name (an enumerator `ZUK_NAME = 3`, a
    /// macro `#define ZUK_NAME 20`), in the header's order.
    fn header_numbers() -> Vec<(String, u32)> {
        let header = include_str!("../engine/abi/abi.h");
        let is_word = |ch: char| ch.is_ascii_alphanumeric() || ch == '_';
        let mut numbers = Vec::new();
        let mut rest = header;
        while let Some(at) = rest.find("ZUK_") {
            let preceded = rest[..at].chars().next_back().is_some_and(is_word);
            rest = &rest[at..];
            let name_len = rest.find(|ch: char| !is_word(ch)).unwrap_or(rest.len());
            let (name, after) = rest.split_at(name_len);
            rest = after;
            let value = after.trim_start_matches([' ', '=']);
            let digits = value
                .find(|ch: char| !ch.is_ascii_digit())
                .unwrap_or(value.len());
            if !preceded && digits > 0 {
                numbers.push((name.to_owned(), value[..digits].parse().unwrap()));
            }
        }
        numbers
    }

    #[test]
    fn every_number_is_the_headers() {
        let mirrored: &[(&str, u32)] = &[
            ("ZUK_MACRO_MAP", MacroKind::Map as u32),
            ("ZUK_MACRO_SET", MacroKind::Set as u32),
            ("ZUK_MACRO_ORDERED_MAP", MacroKind::OrderedMap as u32),
            ("ZUK_MACRO_ORDERED_SET", MacroKind::OrderedSet as u32),
            ("ZUK_MACRO_UNCASED_MAP", MacroKind::UncasedMap as u32),
            ("ZUK_MACRO_UNCASED_SET", MacroKind::UncasedSet as u32),
            (
                "ZUK_MACRO_UNCASED_ORDERED_MAP",
                MacroKind::UncasedOrderedMap as u32,
            ),
            (
                "ZUK_MACRO_UNCASED_ORDERED_SET",
                MacroKind::UncasedOrderedSet as u32,
            ),
            ("ZUK_TOKEN_IDENT", TOKEN_IDENT.into()),
            ("ZUK_TOKEN_PUNCT", TOKEN_PUNCT.into()),
            ("ZUK_TOKEN_LITERAL", TOKEN_LITERAL.into()),
            ("ZUK_TOKEN_OPEN", TOKEN_OPEN.into()),
            ("ZUK_TOKEN_CLOSE", TOKEN_CLOSE.into()),
            ("ZUK_TOKEN_RAW_IDENT", TOKEN_RAW_IDENT.into()),
            ("ZUK_TOKEN_SPLICE", TOKEN_SPLICE.into()),
            ("ZUK_TOKEN_SOURCE_GROUP", TOKEN_SOURCE_GROUP.into()),
            ("ZUK_TOKEN_PARENTHESIZED", TOKEN_PARENTHESIZED.into()),
            ("ZUK_DELIM_PARENTHESIS", DELIM_PARENTHESIS.into()),
            ("ZUK_DELIM_BRACE", DELIM_BRACE.into()),
            ("ZUK_DELIM_BRACKET", DELIM_BRACKET.into()),
            ("ZUK_DELIM_NONE", DELIM_NONE.into()),
            ("ZUK_SPACING_ALONE", SPACING_ALONE.into()),
            ("ZUK_SPACING_JOINT", SPACING_JOINT.into()),
            ("ZUK_INPUT_TOKEN_SIZE", size_of::<ZukInputToken>() as u32),
            ("ZUK_OUTPUT_TOKEN_SIZE", size_of::<ZukOutputToken>() as u32),
            ("ZUK_STATUS_TOKENS", STATUS_TOKENS),
            ("ZUK_STATUS_STOP", STATUS_STOP),
        ];
        let mirrored: Vec<(String, u32)> = mirrored
            .iter()
            .map(|&(name, value)| (name.to_owned(), value))
            .collect();
        assert_eq!(header_numbers(), mirrored);
    }
}

//! The C boundary to the engine, declared in
//! `macros/engine/include/zuk/macros/abi.h` and mirrored here. Both sides
//! assert the same sizes and field offsets at compile time, so a record
//! changed on one side alone fails to build.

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

//! The C boundary to the engine, mirrored from
//! `macros/engine/include/zuk/macros/abi.h`. Field order, widths and numbering
//! must match that header exactly.

use std::ffi::c_void;

pub const TOKEN_IDENT: u8 = 0;
pub const TOKEN_PUNCT: u8 = 1;
pub const TOKEN_LITERAL: u8 = 2;
pub const TOKEN_OPEN: u8 = 3;
pub const TOKEN_CLOSE: u8 = 4;
/// Output only: splice of the input trees with flat indices `first..=last`.
pub const TOKEN_INPUT: u8 = 5;

pub const DELIM_PARENTHESIS: u8 = 0;
pub const DELIM_BRACE: u8 = 1;
pub const DELIM_BRACKET: u8 = 2;
pub const DELIM_NONE: u8 = 3;

pub const LITERAL_SOURCE: u8 = 0;
pub const LITERAL_STRING: u8 = 1;
pub const LITERAL_U64: u8 = 2;
pub const LITERAL_U32: u8 = 3;
pub const LITERAL_USIZE: u8 = 4;

pub const STATUS_TOKENS: u32 = 0;
pub const STATUS_STOP: u32 = 1;

/// Which of the four pipelines to run, numbered as the engine numbers them.
#[derive(Clone, Copy)]
#[repr(u32)]
pub enum MacroKind {
    Map = 0,
    Set = 1,
    OrderedMap = 2,
    OrderedSet = 3,
}

/// One token record, input or output.
#[repr(C)]
#[derive(Clone, Copy, Default)]
pub struct ZukToken {
    pub kind: u8,
    /// Punct: 0 alone, 1 joint.
    pub spacing: u8,
    /// Open, Close: one of the `DELIM_*` values.
    pub delimiter: u8,
    /// Ident: 1 if raw. Literal: one of the `LITERAL_*` forms.
    pub flags: u8,
    pub punct: u32,
    pub text_offset: u32,
    pub text_len: u32,
    /// Ident/Punct/Literal: its span; Open: the open span; Close: the close span.
    pub span: u32,
    /// Open, Close: the whole group's span.
    pub whole_span: u32,
    pub first: u32,
    pub last: u32,
}

/// What `zuk_expand` returns; owned by the engine until `zuk_output_free`.
#[repr(C)]
pub struct ZukOutput {
    pub status: u32,
    pub tokens: *const ZukToken,
    pub token_count: usize,
    pub text: *const u8,
    pub text_len: usize,
    pub owner: *mut c_void,
}

extern "C" {
    pub fn zuk_expand(
        macro_kind: u32,
        tokens: *const ZukToken,
        token_count: usize,
        text: *const u8,
        text_len: usize,
    ) -> ZukOutput;

    pub fn zuk_output_free(output: *mut ZukOutput);
}

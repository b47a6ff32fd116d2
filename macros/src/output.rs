//! rustc's token stream built from the engine's output records.
//!
//! Every group needs a stream of its own, and every stream costs a bridge
//! call, so the cost of the output is its number of groups. Keys and values
//! are the input's own trees, moved (see `input.rs`). Groups the engine made
//! entirely of its own tokens at the call site, such as the displacement
//! pairs of a large table, are written out as text and parsed by rustc in one
//! call: tokens parsed from a string carry the call-site span, which is what
//! the engine gives them anyway.

use std::fmt::Write as _;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

use crate::abi::{self, ZukToken};
use crate::adapter::internal_fault;
use crate::input::Flattened;

/// A group being built: its delimiter, its span and the trees so far.
struct OpenOutput {
    delimiter: u8,
    span: Span,
    trees: Vec<TokenTree>,
}

/// Builds the expansion from `records` (texts in `text`), moving the spliced
/// trees out of `input`.
pub fn rebuild(records: &[ZukToken], text: &str, input: &mut Flattened) -> TokenStream {
    let groups = GroupShapes::new(records);
    let mut top = Vec::new();
    let mut open: Vec<OpenOutput> = Vec::new();
    let mut index = 0;
    while index < records.len() {
        let record = &records[index];
        index += 1;
        let trees = open.last_mut().map_or(&mut top, |group| &mut group.trees);
        match record.kind {
            abi::TOKEN_IDENT => {
                let name = text_of(text, record);
                let span = input.span(record.span);
                trees.push(TokenTree::Ident(if record.flags == 1 {
                    Ident::new_raw(name, span)
                } else {
                    Ident::new(name, span)
                }));
            }
            abi::TOKEN_PUNCT => {
                let mut punct = Punct::new(punct_char(record), spacing(record));
                punct.set_span(input.span(record.span));
                trees.push(TokenTree::Punct(punct));
            }
            abi::TOKEN_LITERAL => {
                let mut literal = make_literal(record.flags, text_of(text, record));
                literal.set_span(input.span(record.span));
                trees.push(TokenTree::Literal(literal));
            }
            abi::TOKEN_OPEN => {
                let close = groups.close[index - 1] as usize;
                if groups.written_out[index - 1] {
                    let contents = write_out(&records[index..close], text);
                    let Ok(stream) = contents.parse::<TokenStream>() else {
                        internal_fault(format_args!("generated tokens do not parse: {contents}"))
                    };
                    let mut group = Group::new(delimiter_from_abi(record.delimiter), stream);
                    group.set_span(Span::call_site());
                    trees.push(TokenTree::Group(group));
                    index = close + 1;
                } else {
                    open.push(OpenOutput {
                        delimiter: record.delimiter,
                        span: input.span(record.whole_span),
                        trees: Vec::new(),
                    });
                }
            }
            abi::TOKEN_CLOSE => {
                let Some(group) = open.pop() else {
                    internal_fault(format_args!("unmatched group close"))
                };
                let stream: TokenStream = group.trees.into_iter().collect();
                let mut built = Group::new(delimiter_from_abi(group.delimiter), stream);
                built.set_span(group.span);
                open.last_mut()
                    .map_or(&mut top, |parent| &mut parent.trees)
                    .push(built.into());
            }
            abi::TOKEN_INPUT => input.splice(record.first, record.last, trees),
            other => internal_fault(format_args!("unknown token kind {other}")),
        }
    }
    top.into_iter().collect()
}

/// The structure of the output's groups, found in one pass before any token
/// is built: where each group closes, and whether it is written out as text.
struct GroupShapes {
    /// For an OPEN record, the index of its CLOSE.
    close: Vec<u32>,
    /// For an OPEN record: the group is not empty, and it and everything in
    /// it are the engine's own tokens at the call site, in a form whose text
    /// parses back into exactly these tokens.
    written_out: Vec<bool>,
}

impl GroupShapes {
    fn new(records: &[ZukToken]) -> Self {
        struct Open {
            index: usize,
            plain: bool,
        }
        let mut shapes = GroupShapes {
            close: vec![0; records.len()],
            written_out: vec![false; records.len()],
        };
        let mut open: Vec<Open> = Vec::new();
        for (index, record) in records.iter().enumerate() {
            if record.kind == abi::TOKEN_CLOSE {
                let Some(group) = open.pop() else {
                    internal_fault(format_args!("unmatched group close"))
                };
                if records[group.index].delimiter != record.delimiter {
                    internal_fault(format_args!("group closed with another delimiter"));
                }
                shapes.close[group.index] =
                    u32::try_from(index).expect("output of fewer than 2^32 records");
                let plain = group.plain && record.span == 0;
                shapes.written_out[group.index] = plain && index > group.index + 1;
                if let Some(parent) = open.last_mut() {
                    parent.plain &= plain;
                }
                continue;
            }
            let plain = writes_out(records, index);
            if let Some(parent) = open.last_mut() {
                parent.plain &= plain;
            }
            if record.kind == abi::TOKEN_OPEN {
                open.push(Open { index, plain });
            }
        }
        if !open.is_empty() {
            internal_fault(format_args!("group never closed"));
        }
        shapes
    }
}

/// Whether the record at `index` (not a CLOSE) is one of the engine's tokens
/// at the call site that text written by `write_out` reproduces exactly.
fn writes_out(records: &[ZukToken], index: usize) -> bool {
    let record = &records[index];
    if record.span != 0 {
        return false;
    }
    match record.kind {
        abi::TOKEN_IDENT => true,
        // A literal given as source text may not read back as one token
        // (`-1i32` is two); the other forms are written by `write_literal`.
        abi::TOKEN_LITERAL => record.flags != abi::LITERAL_SOURCE,
        abi::TOKEN_OPEN => record.whole_span == 0 && record.delimiter != abi::DELIM_NONE,
        // A quote only exists as the start of a lifetime. Joint punctuation
        // is written right before the next character; that must be
        // punctuation too, and the pair must not open a comment.
        abi::TOKEN_PUNCT if record.punct == u32::from('\'') => false,
        abi::TOKEN_PUNCT => {
            record.spacing == 0
                || records.get(index + 1).is_some_and(|next| {
                    next.kind == abi::TOKEN_PUNCT
                        && !(record.punct == u32::from('/')
                            && [u32::from('/'), u32::from('*')].contains(&next.punct))
                })
        }
        _ => false,
    }
}

/// The Rust source of `records`, which `GroupShapes` found writable.
fn write_out(records: &[ZukToken], text: &str) -> String {
    let mut source = String::with_capacity(records.len() * 8);
    for record in records {
        match record.kind {
            abi::TOKEN_IDENT => {
                if record.flags == 1 {
                    source.push_str("r#");
                }
                source.push_str(text_of(text, record));
            }
            abi::TOKEN_PUNCT => {
                source.push(punct_char(record));
                if record.spacing == 1 {
                    continue;
                }
            }
            abi::TOKEN_LITERAL => write_literal(record.flags, text_of(text, record), &mut source),
            abi::TOKEN_OPEN => source.push(match delimiter_from_abi(record.delimiter) {
                Delimiter::Parenthesis => '(',
                Delimiter::Brace => '{',
                _ => '[',
            }),
            _ => source.push(match delimiter_from_abi(record.delimiter) {
                Delimiter::Parenthesis => ')',
                Delimiter::Brace => '}',
                _ => ']',
            }),
        }
        source.push(' ');
    }
    source
}

/// Appends the source of the literal that `make_literal` would make.
fn write_literal(form: u8, text: &str, source: &mut String) {
    // Integers are printed from their value, as `Literal::u64_suffixed` and
    // its kin print them, without interning a symbol for each.
    let written = match form {
        abi::LITERAL_U64 => write!(source, "{}u64", digits::<u64>(text)),
        abi::LITERAL_U32 => write!(source, "{}u32", digits::<u32>(text)),
        abi::LITERAL_USIZE => write!(source, "{}usize", digits::<usize>(text)),
        _ => write!(source, "{}", make_literal(form, text)),
    };
    written.expect("writing to a String cannot fail");
}

fn punct_char(record: &ZukToken) -> char {
    match char::from_u32(record.punct) {
        Some(ch) => ch,
        None => internal_fault(format_args!("punctuation {:#x}", record.punct)),
    }
}

fn spacing(record: &ZukToken) -> Spacing {
    if record.spacing == 1 {
        Spacing::Joint
    } else {
        Spacing::Alone
    }
}

fn delimiter_from_abi(delimiter: u8) -> Delimiter {
    match delimiter {
        abi::DELIM_PARENTHESIS => Delimiter::Parenthesis,
        abi::DELIM_BRACE => Delimiter::Brace,
        abi::DELIM_BRACKET => Delimiter::Bracket,
        abi::DELIM_NONE => Delimiter::None,
        other => internal_fault(format_args!("unknown delimiter {other}")),
    }
}

fn text_of<'a>(text: &'a str, record: &ZukToken) -> &'a str {
    let start = record.text_offset as usize;
    let end = start + record.text_len as usize;
    match text.get(start..end) {
        Some(slice) => slice,
        None => internal_fault(format_args!("text {start}..{end} out of bounds")),
    }
}

/// The value of an integer literal's decimal digits.
fn digits<T: std::str::FromStr>(text: &str) -> T {
    match text.parse() {
        Ok(value) => value,
        Err(_) => internal_fault(format_args!("integer literal {text:?}")),
    }
}

fn make_literal(form: u8, text: &str) -> Literal {
    match form {
        abi::LITERAL_STRING => Literal::string(text),
        abi::LITERAL_U64 => Literal::u64_suffixed(digits(text)),
        abi::LITERAL_U32 => Literal::u32_suffixed(digits(text)),
        abi::LITERAL_USIZE => Literal::usize_suffixed(digits(text)),
        abi::LITERAL_SOURCE => match text.parse() {
            Ok(literal) => literal,
            Err(_) => internal_fault(format_args!("literal source {text:?}")),
        },
        other => internal_fault(format_args!("unknown literal form {other}")),
    }
}

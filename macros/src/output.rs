//! rustc's token stream built from the engine's output records.
//!
//! Every group needs a stream of its own, and every stream costs a bridge
//! call, so the cost of the output is its number of groups. Keys and values
//! are the input's own trees, moved (see `input.rs`). Groups the engine made
//! entirely of its own tokens at the call site, such as the displacement
//! pairs of a large table, come as source text that rustc parses in one call:
//! tokens parsed from a string carry the call-site span, which is what the
//! engine gave them anyway.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

use crate::abi::{self, internal_fault, ZukOutputToken};
use crate::input::Flattened;

/// A group being built: its delimiter, its span and the trees so far.
struct OpenOutput {
    delimiter: Delimiter,
    span: Span,
    trees: Vec<TokenTree>,
}

/// Builds the expansion from `records` (texts in `text`), moving the spliced
/// trees out of `input`.
pub fn rebuild(records: &[ZukOutputToken], text: &str, input: &mut Flattened) -> TokenStream {
    let mut top = Vec::new();
    let mut open: Vec<OpenOutput> = Vec::new();
    for record in records {
        let trees = open.last_mut().map_or(&mut top, |group| &mut group.trees);
        let tree = match record.kind {
            abi::TOKEN_IDENT => Ident::new(text_of(text, record), input.span(record.span)).into(),
            abi::TOKEN_RAW_IDENT => {
                Ident::new_raw(text_of(text, record), input.span(record.span)).into()
            }
            abi::TOKEN_PUNCT => {
                let spacing = if record.spacing == abi::SPACING_JOINT {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(char::from(record.punct), spacing);
                punct.set_span(input.span(record.span));
                punct.into()
            }
            abi::TOKEN_LITERAL => {
                let mut literal: Literal = parse(text_of(text, record));
                literal.set_span(input.span(record.span));
                literal.into()
            }
            abi::TOKEN_SOURCE_GROUP => {
                let stream: TokenStream = parse(text_of(text, record));
                Group::new(delimiter_from_abi(record.delimiter), stream).into()
            }
            abi::TOKEN_OPEN => {
                open.push(OpenOutput {
                    delimiter: delimiter_from_abi(record.delimiter),
                    span: input.span(record.span),
                    trees: Vec::new(),
                });
                continue;
            }
            abi::TOKEN_CLOSE => {
                let Some(group) = open.pop() else {
                    internal_fault(format_args!("unmatched group close"))
                };
                let mut built = Group::new(group.delimiter, group.trees.into_iter().collect());
                built.set_span(group.span);
                open.last_mut()
                    .map_or(&mut top, |parent| &mut parent.trees)
                    .push(built.into());
                continue;
            }
            abi::TOKEN_SPLICE => {
                input.splice(record.start, record.len, trees);
                continue;
            }
            abi::TOKEN_PARENTHESIZED => input.parenthesized(record.start),
            other => internal_fault(format_args!("unknown token kind {other}")),
        };
        trees.push(tree);
    }
    top.into_iter().collect()
}

/// What rustc reads from `source`: a literal or a stream.
fn parse<T: std::str::FromStr>(source: &str) -> T {
    match source.parse() {
        Ok(parsed) => parsed,
        Err(_) => internal_fault(format_args!("generated source does not parse: {source}")),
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

fn text_of<'a>(text: &'a str, record: &ZukOutputToken) -> &'a str {
    let start = record.start as usize;
    let end = start + record.len as usize;
    match text.get(start..end) {
        Some(slice) => slice,
        None => internal_fault(format_args!("text {start}..{end} out of bounds")),
    }
}

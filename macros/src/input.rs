//! The macro input, flattened into the engine's token records.
//!
//! rustc hands each stream over in one bridge call (`into_iter`), so the walk
//! costs one call per group. Every span gets an id, and the top-level trees
//! are kept whole: the engine's output names them by number and they are
//! moved, not rebuilt, into the expansion.

use std::fmt::Write as _;

use proc_macro::{Delimiter, Group, Spacing, Span, TokenStream, TokenTree};

use crate::abi::{self, internal_fault, ZukInputToken};

/// The input as the engine reads it, plus what is needed to rebuild the
/// output: the span behind every span id and the top-level trees to move.
pub struct Flattened {
    pub records: Vec<ZukInputToken>,
    pub text: String,
    /// Span id to span; id 0 is the call site.
    spans: Vec<Span>,
    /// The top-level trees in order; `None` once moved into the output.
    top_level: Vec<Option<TokenTree>>,
}

/// A group being flattened: the rest of its contents and its closing record.
struct OpenInput {
    trees: proc_macro::token_stream::IntoIter,
    close: ZukInputToken,
}

impl Flattened {
    /// Walks `input` once, depth first, with an explicit stack so that deeply
    /// nested groups cannot exhaust the native stack.
    pub fn new(input: TokenStream) -> Self {
        let mut flat = Flattened {
            records: Vec::new(),
            text: String::new(),
            spans: vec![Span::call_site()],
            top_level: Vec::new(),
        };
        let mut top = input.into_iter();
        let mut open: Vec<OpenInput> = Vec::new();
        loop {
            let opened = match open.last_mut() {
                None => match top.next() {
                    Some(tree) => {
                        let opened = flat.push(&tree);
                        flat.top_level.push(Some(tree));
                        opened
                    }
                    None => break,
                },
                Some(group) => match group.trees.next() {
                    Some(tree) => flat.push(&tree),
                    None => {
                        let close = group.close;
                        open.pop();
                        flat.records.push(close);
                        continue;
                    }
                },
            };
            open.extend(opened);
        }
        flat
    }

    fn span_id(&mut self, span: Span) -> u32 {
        let id = u32::try_from(self.spans.len()).expect("macro input of more than 2^32 spans");
        self.spans.push(span);
        id
    }

    /// Appends `item` as the host prints it and returns its (start, length).
    fn push_text(&mut self, item: &impl std::fmt::Display) -> (u32, u32) {
        let start = self.text.len();
        write!(self.text, "{item}").expect("writing to a String cannot fail");
        let offset = u32::try_from(start).expect("macro input of more than 4 GiB of text");
        let len = u32::try_from(self.text.len() - start).expect("token text over 4 GiB");
        (offset, len)
    }

    /// Appends the record of `tree`; a group also yields its contents and
    /// closing record, to be flattened next.
    fn push(&mut self, tree: &TokenTree) -> Option<OpenInput> {
        let mut record = ZukInputToken::default();
        let mut opened = None;
        match tree {
            TokenTree::Ident(ident) => {
                record.kind = abi::TOKEN_IDENT;
                record.span = self.span_id(ident.span());
                (record.text_start, record.text_len) = self.push_text(ident);
            }
            TokenTree::Punct(punct) => {
                record.kind = abi::TOKEN_PUNCT;
                record.span = self.span_id(punct.span());
                record.punct = u8::try_from(punct.as_char()).unwrap_or(0);
                record.spacing = match punct.spacing() {
                    Spacing::Joint => abi::SPACING_JOINT,
                    Spacing::Alone => abi::SPACING_ALONE,
                };
            }
            TokenTree::Literal(literal) => {
                record.kind = abi::TOKEN_LITERAL;
                record.span = self.span_id(literal.span());
                (record.text_start, record.text_len) = self.push_text(literal);
            }
            TokenTree::Group(group) => {
                let delimiter = delimiter_to_abi(group.delimiter());
                record.kind = abi::TOKEN_OPEN;
                record.delimiter = delimiter;
                record.whole_span = self.span_id(group.span());
                record.span = self.span_id(group.span_open());
                let close = ZukInputToken {
                    kind: abi::TOKEN_CLOSE,
                    delimiter,
                    span: self.span_id(group.span_close()),
                    ..ZukInputToken::default()
                };
                opened = Some(OpenInput {
                    trees: group.stream().into_iter(),
                    close,
                });
            }
        }
        self.records.push(record);
        opened
    }

    pub fn span(&self, id: u32) -> Span {
        match self.spans.get(id as usize) {
            Some(span) => *span,
            None => internal_fault(format_args!("unknown span id {id}")),
        }
    }

    /// Moves the top-level trees `start..start + len` into `out`; the engine
    /// hands out each tree at most once.
    pub fn splice(&mut self, start: u32, len: u32, out: &mut Vec<TokenTree>) {
        let (start, len) = (start as usize, len as usize);
        let Some(trees) = self.top_level.get_mut(start..start + len) else {
            internal_fault(format_args!("splice of unknown trees {start}+{len}"))
        };
        for (number, tree) in (start..).zip(trees) {
            match tree.take() {
                Some(tree) => out.push(tree),
                None => internal_fault(format_args!("input tree {number} spliced twice")),
            }
        }
    }
}

impl Flattened {
    /// The top-level tree `number`, an invisible group, as a parenthesis
    /// group with its span around its own stream. The stream goes back as
    /// rustc gave it, not rebuilt: rustc keeps the meaning of the fragments
    /// inside only then.
    pub fn parenthesized(&mut self, number: u32) -> TokenTree {
        let mut trees = Vec::with_capacity(1);
        self.splice(number, 1, &mut trees);
        match trees.pop() {
            Some(TokenTree::Group(group)) if group.delimiter() == Delimiter::None => {
                let mut parenthesized = Group::new(Delimiter::Parenthesis, group.stream());
                parenthesized.set_span(group.span());
                parenthesized.into()
            }
            _ => internal_fault(format_args!(
                "input tree {number} is not an invisible group"
            )),
        }
    }
}

fn delimiter_to_abi(delimiter: Delimiter) -> u8 {
    match delimiter {
        Delimiter::Parenthesis => abi::DELIM_PARENTHESIS,
        Delimiter::Brace => abi::DELIM_BRACE,
        Delimiter::Bracket => abi::DELIM_BRACKET,
        Delimiter::None => abi::DELIM_NONE,
    }
}

//! The macro input, flattened into the engine's token records.
//!
//! rustc hands each stream over in one bridge call (`into_iter`), so the walk
//! costs one call per group. Every span gets an id, and the top-level trees
//! are kept whole: the engine's output names them by record index and they
//! are moved, not rebuilt, into the expansion.

use std::fmt::Write as _;

use proc_macro::{Delimiter, Spacing, Span, TokenStream, TokenTree};

use crate::abi::{self, ZukToken};
use crate::adapter::internal_fault;

/// The input as the engine reads it, plus what is needed to rebuild the
/// output: the span behind every span id and the top-level trees to move.
pub struct Flattened {
    pub records: Vec<ZukToken>,
    pub text: String,
    /// Span id to span; id 0 is the call site.
    spans: Vec<Span>,
    /// The top-level trees with the flat index of their first record, in
    /// ascending index order; `None` once moved into the output.
    top_level: Vec<(u32, Option<TokenTree>)>,
    /// For each record, the position in `top_level` of the tree it starts,
    /// or `NOT_A_TREE`: splices name their trees by record index, and the
    /// output of a large table holds one splice per key and per value.
    tree_position: Vec<u32>,
}

const NOT_A_TREE: u32 = u32::MAX;

/// A group being flattened: the rest of its contents and its closing record.
struct OpenInput {
    trees: proc_macro::token_stream::IntoIter,
    close: ZukToken,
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
            tree_position: Vec::new(),
        };
        let mut top = input.into_iter();
        let mut open: Vec<OpenInput> = Vec::new();
        loop {
            let opened = match open.last_mut() {
                None => match top.next() {
                    Some(tree) => {
                        let index = flat.next_index();
                        let opened = flat.push(&tree);
                        flat.tree_position[index as usize] =
                            u32::try_from(flat.top_level.len()).expect("fewer trees than records");
                        flat.top_level.push((index, Some(tree)));
                        opened
                    }
                    None => break,
                },
                Some(group) => match group.trees.next() {
                    Some(tree) => flat.push(&tree),
                    None => {
                        let close = group.close;
                        open.pop();
                        flat.push_record(close);
                        continue;
                    }
                },
            };
            open.extend(opened);
        }
        flat
    }

    fn next_index(&self) -> u32 {
        u32::try_from(self.records.len()).expect("macro input of more than 2^32 tokens")
    }

    fn span_id(&mut self, span: Span) -> u32 {
        let id = u32::try_from(self.spans.len()).expect("macro input of more than 2^32 spans");
        self.spans.push(span);
        id
    }

    /// Appends the text written by `write` and returns its (offset, length).
    fn push_text(&mut self, write: impl FnOnce(&mut String)) -> (u32, u32) {
        let start = self.text.len();
        write(&mut self.text);
        let offset = u32::try_from(start).expect("macro input of more than 4 GiB of text");
        let len = u32::try_from(self.text.len() - start).expect("token text over 4 GiB");
        (offset, len)
    }

    /// Appends the record of `tree`; a group also yields its contents and
    /// closing record, to be flattened next.
    fn push(&mut self, tree: &TokenTree) -> Option<OpenInput> {
        let mut record = ZukToken::default();
        let mut opened = None;
        match tree {
            TokenTree::Ident(ident) => {
                record.kind = abi::TOKEN_IDENT;
                record.span = self.span_id(ident.span());
                let (offset, len) = self.push_text(|text| {
                    write!(text, "{ident}").expect("writing to a String cannot fail");
                });
                // rustc prints a raw identifier as `r#name`; the engine takes
                // the name and a flag.
                if self.text[offset as usize..].starts_with("r#") {
                    record.flags = 1;
                    record.text_offset = offset + 2;
                    record.text_len = len - 2;
                } else {
                    record.text_offset = offset;
                    record.text_len = len;
                }
            }
            TokenTree::Punct(punct) => {
                record.kind = abi::TOKEN_PUNCT;
                record.span = self.span_id(punct.span());
                record.punct = u32::from(punct.as_char());
                record.spacing = u8::from(punct.spacing() == Spacing::Joint);
            }
            TokenTree::Literal(literal) => {
                record.kind = abi::TOKEN_LITERAL;
                record.flags = abi::LITERAL_SOURCE;
                record.span = self.span_id(literal.span());
                (record.text_offset, record.text_len) = self.push_text(|text| {
                    write!(text, "{literal}").expect("writing to a String cannot fail");
                });
            }
            TokenTree::Group(group) => {
                let delimiter = delimiter_to_abi(group.delimiter());
                let whole = self.span_id(group.span());
                let open_span = self.span_id(group.span_open());
                let close_span = self.span_id(group.span_close());
                record.kind = abi::TOKEN_OPEN;
                record.delimiter = delimiter;
                record.span = open_span;
                record.whole_span = whole;
                let close = ZukToken {
                    kind: abi::TOKEN_CLOSE,
                    delimiter,
                    span: close_span,
                    whole_span: whole,
                    ..ZukToken::default()
                };
                opened = Some(OpenInput {
                    trees: group.stream().into_iter(),
                    close,
                });
            }
        }
        self.push_record(record);
        opened
    }

    fn push_record(&mut self, record: ZukToken) {
        self.records.push(record);
        self.tree_position.push(NOT_A_TREE);
    }

    pub fn span(&self, id: u32) -> Span {
        match self.spans.get(id as usize) {
            Some(span) => *span,
            None => internal_fault(format_args!("unknown span id {id}")),
        }
    }

    /// Moves the top-level trees whose first records lie in `first..=last`
    /// into `out`. Each tree can be moved once; the range must start at a
    /// top-level tree.
    pub fn splice(&mut self, first: u32, last: u32, out: &mut Vec<TokenTree>) {
        let start = match self.tree_position.get(first as usize) {
            Some(&start) if start != NOT_A_TREE && first <= last => start as usize,
            _ => internal_fault(format_args!(
                "splice {first}..={last} is not a run of input trees"
            )),
        };
        for (index, tree) in &mut self.top_level[start..] {
            if *index > last {
                break;
            }
            match tree.take() {
                Some(tree) => out.push(tree),
                None => internal_fault(format_args!("input tree {index} spliced twice")),
            }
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

//! Token conversion between rustc and the engine.
//!
//! rustc's tokens live on the far side of the proc-macro bridge, and every call
//! across it costs far more than the work it does. So the input is read once,
//! each stream with one `into_iter`, and flattened into the engine's records;
//! the output is built from the engine's records with one bridge call per group
//! created, and keys and values are not rebuilt at all: the engine names runs
//! of the input's own top-level trees, which are moved into the output. That
//! keeps their spans, hygiene and invisible groups exactly as rustc made them.

use std::fmt::Write as _;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

use crate::abi::{self, MacroKind, ZukOutput, ZukToken};

/// Runs the engine's pipeline for `kind` over `input`: the expansion, or the
/// compile-error expression of the first error. A stop of the engine (a key
/// literal too large for its type, a table that cannot be solved) becomes a
/// panic carrying the engine's message, which rustc reports as the macro's
/// failure.
pub fn expand(kind: MacroKind, input: TokenStream) -> TokenStream {
    let mut flat = Flattened::new(input);
    let output = Expansion::run(kind, &flat.records, &flat.text);
    match output.result() {
        EngineResult::Stop(message) => {
            let message = message.to_owned();
            drop(output);
            panic!("{}", message);
        }
        EngineResult::Tokens(records, text) => rebuild(records, text, &mut flat),
    }
}

/// The input as the engine reads it, plus what is needed to rebuild the
/// output: the span behind every span id and the top-level trees to move.
struct Flattened {
    records: Vec<ZukToken>,
    text: String,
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
    fn new(input: TokenStream) -> Self {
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

    fn span(&self, id: u32) -> Span {
        match self.spans.get(id as usize) {
            Some(span) => *span,
            None => internal_fault(format_args!("unknown span id {id}")),
        }
    }

    /// Moves the top-level trees whose first records lie in `first..=last`
    /// into `out`. Each tree can be moved once; the range must start at a
    /// top-level tree.
    fn splice(&mut self, first: u32, last: u32, out: &mut Vec<TokenTree>) {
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

fn delimiter_from_abi(delimiter: u8) -> Delimiter {
    match delimiter {
        abi::DELIM_PARENTHESIS => Delimiter::Parenthesis,
        abi::DELIM_BRACE => Delimiter::Brace,
        abi::DELIM_BRACKET => Delimiter::Bracket,
        abi::DELIM_NONE => Delimiter::None,
        other => internal_fault(format_args!("unknown delimiter {other}")),
    }
}

/// Output the engine cannot have meant: a fault of ours, never of the user's
/// input, so it ends the invocation like the engine's own internal faults.
fn internal_fault(what: std::fmt::Arguments<'_>) -> ! {
    panic!("internal error: malformed engine output: {what}")
}

/// The engine's answer, freed when dropped, whichever way the conversion ends.
struct Expansion(ZukOutput);

enum EngineResult<'a> {
    Tokens(&'a [ZukToken], &'a str),
    Stop(&'a str),
}

impl Expansion {
    fn run(kind: MacroKind, records: &[ZukToken], text: &str) -> Self {
        // SAFETY: both pointer/length pairs come from live slices that outlive
        // the call; the engine only reads them and catches every C++ exception
        // before returning.
        let output = unsafe {
            abi::zuk_expand(
                kind as u32,
                records.as_ptr(),
                records.len(),
                text.as_ptr(),
                text.len(),
            )
        };
        Expansion(output)
    }

    fn result(&self) -> EngineResult<'_> {
        let out = &self.0;
        let text = if out.text_len == 0 {
            &[][..]
        } else {
            // SAFETY: a non-empty text is `text_len` bytes the engine owns
            // until `zuk_output_free`, which only `drop` calls.
            unsafe { std::slice::from_raw_parts(out.text, out.text_len) }
        };
        let Ok(text) = std::str::from_utf8(text) else {
            internal_fault(format_args!("text is not UTF-8"))
        };
        match out.status {
            abi::STATUS_STOP => EngineResult::Stop(text),
            abi::STATUS_TOKENS => {
                let tokens = if out.token_count == 0 {
                    &[][..]
                } else {
                    // SAFETY: as for the text: `token_count` records, owned by
                    // the engine until `drop`.
                    unsafe { std::slice::from_raw_parts(out.tokens, out.token_count) }
                };
                EngineResult::Tokens(tokens, text)
            }
            other => internal_fault(format_args!("unknown status {other}")),
        }
    }
}

impl Drop for Expansion {
    fn drop(&mut self) {
        // SAFETY: the output came from `zuk_expand` and is freed exactly once;
        // no slice borrowed from it outlives `self`.
        unsafe { abi::zuk_output_free(&mut self.0) };
    }
}

/// A group being built: its delimiter, its span and the trees so far.
struct OpenOutput {
    delimiter: u8,
    span: Span,
    trees: Vec<TokenTree>,
}

/// Builds rustc's token stream from the engine's output records.
fn rebuild(records: &[ZukToken], text: &str, flat: &mut Flattened) -> TokenStream {
    let mut top = Vec::new();
    let mut open: Vec<OpenOutput> = Vec::new();
    for record in records {
        let trees = open.last_mut().map_or(&mut top, |group| &mut group.trees);
        match record.kind {
            abi::TOKEN_IDENT => {
                let name = text_of(text, record);
                let span = flat.span(record.span);
                trees.push(TokenTree::Ident(if record.flags == 1 {
                    Ident::new_raw(name, span)
                } else {
                    Ident::new(name, span)
                }));
            }
            abi::TOKEN_PUNCT => {
                let Some(ch) = char::from_u32(record.punct) else {
                    internal_fault(format_args!("punctuation {:#x}", record.punct))
                };
                let spacing = if record.spacing == 1 {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(ch, spacing);
                punct.set_span(flat.span(record.span));
                trees.push(TokenTree::Punct(punct));
            }
            abi::TOKEN_LITERAL => {
                let mut literal = make_literal(record.flags, text_of(text, record));
                literal.set_span(flat.span(record.span));
                trees.push(TokenTree::Literal(literal));
            }
            abi::TOKEN_OPEN => open.push(OpenOutput {
                delimiter: record.delimiter,
                span: flat.span(record.whole_span),
                trees: Vec::new(),
            }),
            abi::TOKEN_CLOSE => {
                let Some(group) = open
                    .pop()
                    .filter(|group| group.delimiter == record.delimiter)
                else {
                    internal_fault(format_args!("unmatched group close"))
                };
                let stream: TokenStream = group.trees.into_iter().collect();
                let mut built = Group::new(delimiter_from_abi(group.delimiter), stream);
                built.set_span(group.span);
                open.last_mut()
                    .map_or(&mut top, |parent| &mut parent.trees)
                    .push(built.into());
            }
            abi::TOKEN_INPUT => flat.splice(record.first, record.last, trees),
            other => internal_fault(format_args!("unknown token kind {other}")),
        }
    }
    if !open.is_empty() {
        internal_fault(format_args!("group never closed"));
    }
    top.into_iter().collect()
}

fn text_of<'a>(text: &'a str, record: &ZukToken) -> &'a str {
    let start = record.text_offset as usize;
    let end = start + record.text_len as usize;
    match text.get(start..end) {
        Some(slice) => slice,
        None => internal_fault(format_args!("text {start}..{end} out of bounds")),
    }
}

fn make_literal(form: u8, text: &str) -> Literal {
    fn digits<T: std::str::FromStr>(text: &str) -> T {
        match text.parse() {
            Ok(value) => value,
            Err(_) => internal_fault(format_args!("integer literal {text:?}")),
        }
    }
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

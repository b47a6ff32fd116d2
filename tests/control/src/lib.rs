//! Control proc macros: what rustc does with the invisible groups
//! (`$e` of a `macro_rules!` transcriber) in a proc macro's input when the
//! proc macro hands them back in different ways. zuk relies on what these
//! show, so `tests/tests/rustc_groups.rs` runs them on every rustc that
//! builds the tests.

use proc_macro::{Delimiter, Group, TokenStream, TokenTree};

/// The input stream, handed back as it came.
#[proc_macro]
pub fn pass_through(input: TokenStream) -> TokenStream {
    input
}

/// The input's top-level trees, each moved into a stream of the macro's own.
#[proc_macro]
pub fn collect(input: TokenStream) -> TokenStream {
    input.into_iter().collect()
}

/// The input's top-level trees, moved into a bracket group of the macro's
/// own, indexed: `[trees][0]`.
#[proc_macro]
pub fn new_group(input: TokenStream) -> TokenStream {
    let group = Group::new(Delimiter::Bracket, input.into_iter().collect());
    let mut out: Vec<TokenTree> = vec![group.into()];
    out.extend("[0]".parse::<TokenStream>().expect("an index"));
    out.into_iter().collect()
}

/// Every group of the input rebuilt, all the way down, with its delimiter,
/// its span and its trees.
#[proc_macro]
pub fn rebuild_groups(input: TokenStream) -> TokenStream {
    rebuild(input)
}

fn rebuild(stream: TokenStream) -> TokenStream {
    stream
        .into_iter()
        .map(|tree| match tree {
            TokenTree::Group(group) => {
                let mut rebuilt = Group::new(group.delimiter(), rebuild(group.stream()));
                rebuilt.set_span(group.span());
                rebuilt.into()
            }
            other => other,
        })
        .collect()
}

/// The input's top-level trees moved into a stream of the macro's own, each
/// invisible group among them as a parenthesis group around the stream the
/// group holds, as it came: what zuk does with a value's operand groups.
#[proc_macro]
pub fn parenthesize_streams(input: TokenStream) -> TokenStream {
    input
        .into_iter()
        .map(|tree| match tree {
            TokenTree::Group(group) if group.delimiter() == Delimiter::None => {
                let mut parenthesized = Group::new(Delimiter::Parenthesis, group.stream());
                parenthesized.set_span(group.span());
                parenthesized.into()
            }
            other => other,
        })
        .collect()
}

/// The same, with each invisible group's trees moved into the new group
/// one by one instead of its stream.
#[proc_macro]
pub fn parenthesize_trees(input: TokenStream) -> TokenStream {
    input
        .into_iter()
        .map(|tree| match tree {
            TokenTree::Group(group) if group.delimiter() == Delimiter::None => {
                let trees: TokenStream = group.stream().into_iter().collect();
                let mut parenthesized = Group::new(Delimiter::Parenthesis, trees);
                parenthesized.set_span(group.span());
                parenthesized.into()
            }
            other => other,
        })
        .collect()
}

//! Token conversion between rustc and the engine.
//!
//! rustc's tokens live on the far side of the proc-macro bridge, and every call
//! across it costs far more than the work it does. So the input is read once
//! and flattened into the engine's records (`input.rs`), the engine runs once
//! (`engine.rs`), and the expansion is built with as few calls as its groups
//! allow, keys and values being the input's own trees, moved (`output.rs`).

use proc_macro::TokenStream;

use crate::abi::MacroKind;
use crate::engine::{EngineResult, Expansion};
use crate::input::Flattened;
use crate::output::rebuild;

/// Runs the engine's pipeline for `kind` over `input`: the expansion, or the
/// compile-error expression of the first error. A stop of the engine (a key
/// literal too large for its type, a table that cannot be solved) becomes a
/// panic carrying the engine's message, which rustc reports as the macro's
/// failure.
pub fn expand(kind: MacroKind, input: TokenStream) -> TokenStream {
    let mut input = Flattened::new(input);
    answer(
        Expansion::run(kind, &input.records, &input.text),
        &mut input,
    )
}

/// `input` converted to the engine's records and back, every token created
/// anew from its record: the adapter's two conversions, with nothing
/// spliced.
pub fn round_trip(input: TokenStream) -> TokenStream {
    let mut input = Flattened::new(input);
    answer(
        Expansion::round_trip(&input.records, &input.text),
        &mut input,
    )
}

fn answer(output: Expansion, input: &mut Flattened) -> TokenStream {
    match output.result() {
        EngineResult::Stop(message) => {
            let message = message.to_owned();
            drop(output);
            panic!("{}", message);
        }
        EngineResult::Tokens(records, text) => rebuild(records, text, input),
    }
}

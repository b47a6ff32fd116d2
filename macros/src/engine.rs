//! The engine's call and the ownership of its answer.

use crate::abi::{self, internal_fault, MacroKind, ZukInputToken, ZukOutput, ZukOutputToken};

/// The engine's answer, freed when dropped, whichever way the conversion ends.
pub struct Expansion(ZukOutput);

/// The stack the engine runs on. Its parser recurses once per nesting level
/// of the input, up to the engine's nesting limit, which takes about 1 MiB
/// at the limit; the thread rustc runs a macro on may have far less left
/// (another execution strategy, a host such as an IDE with its own threads).
/// The pages are only reserved: memory is used as the recursion reaches it.
const ENGINE_STACK_BYTES: usize = 64 << 20;

/// The answer crosses back from the engine's thread; nothing else shares it.
struct Answer(ZukOutput);

// SAFETY: the engine's output is plain memory owned by this answer alone; no
// thread-local state is attached to it.
unsafe impl Send for Answer {}

/// What the engine answered, borrowed from its `Expansion`.
pub enum EngineResult<'a> {
    /// The output records and the texts they point into.
    Tokens(&'a [ZukOutputToken], &'a str),
    /// The invocation ends without output, with this message.
    Stop(&'a str),
}

impl Expansion {
    /// Runs the engine's pipeline for `kind` over the input records.
    pub fn run(kind: MacroKind, records: &[ZukInputToken], text: &str) -> Self {
        let call = || Answer(Self::call(kind, records, text));
        let answer = std::thread::scope(|scope| {
            let engine = std::thread::Builder::new()
                .name("zuk engine".into())
                .stack_size(ENGINE_STACK_BYTES)
                .spawn_scoped(scope, call);
            // A thread the system cannot start leaves this one to do the work.
            let engine = engine.ok()?;
            Some(
                engine
                    .join()
                    .unwrap_or_else(|panic| std::panic::resume_unwind(panic)),
            )
        });
        Expansion(answer.unwrap_or_else(call).0)
    }

    fn call(kind: MacroKind, records: &[ZukInputToken], text: &str) -> ZukOutput {
        // SAFETY: both pointer/length pairs come from live slices that outlive
        // the call; the engine only reads them and catches every C++ exception
        // before returning.
        unsafe {
            abi::zuk_expand(
                kind as u32,
                records.as_ptr(),
                records.len(),
                text.as_ptr(),
                text.len(),
            )
        }
    }

    /// Has the engine hand the input records back as tokens of its own.
    pub fn round_trip(records: &[ZukInputToken], text: &str) -> Self {
        // SAFETY: as for `call`.
        Expansion(unsafe {
            abi::zuk_round_trip(records.as_ptr(), records.len(), text.as_ptr(), text.len())
        })
    }

    /// The answer.
    pub fn result(&self) -> EngineResult<'_> {
        let out = &self.0;
        let text = if out.text_len == 0 {
            &[][..]
        } else {
            // SAFETY: a non-empty text is `text_len` bytes the engine owns
            // until `zuk_output_free`, which only `drop` calls.
            unsafe { std::slice::from_raw_parts(out.text, out.text_len) }
        };
        // The engine writes only UTF-8: the input's texts and its own.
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
        // SAFETY: the output came from the engine and is freed exactly once;
        // no slice borrowed from it outlives `self`.
        unsafe { abi::zuk_output_free(&mut self.0) };
    }
}

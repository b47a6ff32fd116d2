//! `zuk-expand`: prints what zuk's table macros expand to, and explains why an
//! invocation fails. The program is C++ (the engine's lexer and pipeline and
//! the tool around them), compiled by `build.rs`; its entry is the C++ `main`
//! of `zuk-expand.cpp`, which the same sources give the CMake build.
#![no_main]

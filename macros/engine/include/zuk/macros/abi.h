/* The one boundary between the Rust adapter (crate `zuk_macros`) and the C++
 * engine. Plain C: no C++ exception and no Rust panic crosses it.
 *
 * Input: the macro's argument tokens, flattened exactly like
 * `zuk::TokenStream` (groups as OPEN ... CLOSE pairs), with every text in one
 * buffer and every span as an id the adapter assigned (0 is the call site).
 *
 * Output: either tokens to build, or a stop message. Output tokens are the
 * same records plus INPUT splices: "insert the input token trees whose flat
 * indices run from `first` to `last` (inclusive) here". Splices only ever
 * name runs of top-level input trees, so the adapter can move its own
 * `TokenTree` values into the output and keep their spans and hygiene. */
#ifndef ZUK_MACROS_ABI_H
#define ZUK_MACROS_ABI_H

#include <stddef.h> /* NOLINT(modernize-deprecated-headers) */
#include <stdint.h> /* NOLINT(modernize-deprecated-headers) */

#ifdef __cplusplus
extern "C" {
#endif

enum ZukMacro {
  ZUK_MACRO_MAP = 0,
  ZUK_MACRO_SET = 1,
  ZUK_MACRO_ORDERED_MAP = 2,
  ZUK_MACRO_ORDERED_SET = 3
};

enum ZukTokenKind {
  ZUK_TOKEN_IDENT = 0,
  ZUK_TOKEN_PUNCT = 1,
  ZUK_TOKEN_LITERAL = 2,
  ZUK_TOKEN_OPEN = 3,
  ZUK_TOKEN_CLOSE = 4,
  ZUK_TOKEN_INPUT = 5 /* output only: splice of input trees [first, last] */
};

enum ZukDelimiter {
  ZUK_DELIM_PARENTHESIS = 0,
  ZUK_DELIM_BRACE = 1,
  ZUK_DELIM_BRACKET = 2,
  ZUK_DELIM_NONE = 3
};

/* How the adapter makes an output LITERAL from its text. Input literals are
 * always SOURCE (the literal's source text, suffix included). */
enum ZukLiteralForm {
  ZUK_LITERAL_SOURCE = 0, /* text is Rust source of one literal */
  ZUK_LITERAL_STRING = 1, /* text is a string value: make a string literal of it */
  ZUK_LITERAL_U64 = 2,    /* text is decimal digits: make `<digits>u64` */
  ZUK_LITERAL_U32 = 3,    /* ... `<digits>u32` */
  ZUK_LITERAL_USIZE = 4   /* ... `<digits>usize` */
};

typedef struct ZukToken {
  uint8_t kind;         /* enum ZukTokenKind */
  uint8_t spacing;      /* PUNCT: 0 alone, 1 joint */
  uint8_t delimiter;    /* OPEN, CLOSE: enum ZukDelimiter */
  uint8_t flags;        /* IDENT: 1 if raw (`r#`); LITERAL: enum ZukLiteralForm */
  uint32_t punct;       /* PUNCT: the character */
  uint32_t text_offset; /* IDENT, LITERAL: text in the buffer */
  uint32_t text_len;
  uint32_t span;       /* IDENT/PUNCT/LITERAL: span; OPEN: open span; CLOSE: close span */
  uint32_t whole_span; /* OPEN, CLOSE: the group's span */
  uint32_t first;      /* INPUT: first input token index */
  uint32_t last;       /* INPUT: last input token index (inclusive) */
} ZukToken;

enum ZukStatus { ZUK_STATUS_TOKENS = 0, ZUK_STATUS_STOP = 1 };

typedef struct ZukOutput {
  uint32_t status;        /* enum ZukStatus */
  const ZukToken* tokens; /* TOKENS: the output */
  size_t token_count;
  const char* text; /* TOKENS: texts of output tokens; STOP: the message (UTF-8) */
  size_t text_len;
  void* owner; /* engine-owned storage; release with zuk_output_free */
} ZukOutput;

/* Runs the pipeline of `macro_kind` over the input tokens. Never throws. */
ZukOutput zuk_expand(uint32_t macro_kind, const ZukToken* tokens, size_t token_count,
                     const char* text, size_t text_len);

/* Releases what `zuk_expand` returned. Safe on a zeroed ZukOutput. */
void zuk_output_free(ZukOutput* output);

#ifdef __cplusplus
}
#endif

#endif /* ZUK_MACROS_ABI_H */

/* The one boundary between the Rust adapter (crate `zuk_macros`) and the C++
 * engine. Plain C: no C++ exception and no Rust panic crosses it.
 *
 * Two records cross it, one each way, and each is declared here once. The
 * adapter's `abi.rs` mirrors them, and both sides assert the same sizes and
 * field offsets at compile time, and a test of `abi.rs` reads every number
 * given here and compares it with its own, so the two declarations cannot
 * drift apart.
 *
 * Input (`ZukInputToken`): the macro's argument tokens, flattened like
 * `zuk::TokenStream` (groups as OPEN ... CLOSE pairs), with every text in one
 * buffer and every span as an id the adapter assigned (0 is the call site).
 * The adapter writes what the host gives it, as the host prints it (a raw
 * identifier as `r#name`); the engine checks everything it reads.
 *
 * Output (`ZukOutputToken`): either tokens to build, or a stop message. The
 * engine creates tokens, splices the input's top-level trees back in, and
 * hands over groups made wholly of its own tokens as source text. What it
 * returns is valid by construction and checked before it leaves the engine,
 * so the adapter converts without checking. */
#ifndef ZUK_MACROS_ABI_H
#define ZUK_MACROS_ABI_H

#include <stddef.h> /* NOLINT(modernize-deprecated-headers) */
#include <stdint.h> /* NOLINT(modernize-deprecated-headers) */

#ifdef __cplusplus
extern "C" {
#endif

/* The four table forms, then the same forms whose keys ignore ASCII case. */
enum ZukMacro {
  ZUK_MACRO_MAP = 0,
  ZUK_MACRO_SET = 1,
  ZUK_MACRO_ORDERED_MAP = 2,
  ZUK_MACRO_ORDERED_SET = 3,
  ZUK_MACRO_UNCASED_MAP = 4,
  ZUK_MACRO_UNCASED_SET = 5,
  ZUK_MACRO_UNCASED_ORDERED_MAP = 6,
  ZUK_MACRO_UNCASED_ORDERED_SET = 7
};

enum ZukTokenKind {
  ZUK_TOKEN_IDENT = 0,   /* text: the identifier (input: as the host prints it, `r#` included) */
  ZUK_TOKEN_PUNCT = 1,   /* punct, spacing */
  ZUK_TOKEN_LITERAL = 2, /* text: the Rust source of one literal, suffix included */
  ZUK_TOKEN_OPEN = 3,    /* delimiter */
  ZUK_TOKEN_CLOSE = 4,   /* delimiter */
  /* Output only. */
  ZUK_TOKEN_RAW_IDENT = 5,    /* text: an identifier to write as `r#text` */
  ZUK_TOKEN_SPLICE = 6,       /* the input's top-level trees [start, start + len) */
  ZUK_TOKEN_SOURCE_GROUP = 7, /* delimiter; text: the Rust source of the group's
                                 contents, every token at the call site */
  ZUK_TOKEN_PARENTHESIZED = 8 /* the input's top-level tree `start` (len 1), an
                                 invisible group, as a parenthesis group with its
                                 span around its contents as the host gave them */
};

enum ZukDelimiter {
  ZUK_DELIM_PARENTHESIS = 0,
  ZUK_DELIM_BRACE = 1,
  ZUK_DELIM_BRACKET = 2,
  ZUK_DELIM_NONE = 3
};

enum ZukSpacing { ZUK_SPACING_ALONE = 0, ZUK_SPACING_JOINT = 1 };

/* One input token, 20 bytes. */
typedef struct ZukInputToken {
  uint8_t kind;        /*  0: enum ZukTokenKind, IDENT to CLOSE */
  uint8_t spacing;     /*  1: PUNCT: enum ZukSpacing */
  uint8_t delimiter;   /*  2: OPEN, CLOSE: enum ZukDelimiter */
  uint8_t punct;       /*  3: PUNCT: the character (ASCII); 0 if the host's is not */
  uint32_t span;       /*  4: IDENT, PUNCT, LITERAL: its span; OPEN: the open
                               delimiter's; CLOSE: the close delimiter's */
  uint32_t whole_span; /*  8: OPEN: the whole group's span */
  uint32_t text_start; /* 12: IDENT, LITERAL: its text in the buffer */
  uint32_t text_len;   /* 16 */
} ZukInputToken;

/* One output token, 16 bytes. */
typedef struct ZukOutputToken {
  uint8_t kind;      /*  0: enum ZukTokenKind */
  uint8_t spacing;   /*  1: PUNCT: enum ZukSpacing */
  uint8_t delimiter; /*  2: OPEN, CLOSE, SOURCE_GROUP: enum ZukDelimiter */
  uint8_t punct;     /*  3: PUNCT: the character (ASCII) */
  uint32_t span;     /*  4: IDENT, RAW_IDENT, PUNCT, LITERAL: its span; OPEN,
                             CLOSE: the whole group's span */
  uint32_t start;    /*  8: IDENT, RAW_IDENT, LITERAL, SOURCE_GROUP: the text's
                             first byte in the output text; SPLICE, PARENTHESIZED:
                             the first tree */
  uint32_t len;      /* 12: bytes of text, or trees of the splice */
} ZukOutputToken;

#define ZUK_INPUT_TOKEN_SIZE 20
#define ZUK_OUTPUT_TOKEN_SIZE 16

#ifdef __cplusplus
#define ZUK_ABI_ASSERT(condition) static_assert(condition, #condition)
#else
#define ZUK_ABI_ASSERT(condition) _Static_assert(condition, #condition)
#endif
ZUK_ABI_ASSERT(sizeof(ZukInputToken) == ZUK_INPUT_TOKEN_SIZE);
ZUK_ABI_ASSERT(offsetof(ZukInputToken, kind) == 0);
ZUK_ABI_ASSERT(offsetof(ZukInputToken, spacing) == 1);
ZUK_ABI_ASSERT(offsetof(ZukInputToken, delimiter) == 2);
ZUK_ABI_ASSERT(offsetof(ZukInputToken, punct) == 3);
ZUK_ABI_ASSERT(offsetof(ZukInputToken, span) == 4);
ZUK_ABI_ASSERT(offsetof(ZukInputToken, whole_span) == 8);
ZUK_ABI_ASSERT(offsetof(ZukInputToken, text_start) == 12);
ZUK_ABI_ASSERT(offsetof(ZukInputToken, text_len) == 16);
ZUK_ABI_ASSERT(sizeof(ZukOutputToken) == ZUK_OUTPUT_TOKEN_SIZE);
ZUK_ABI_ASSERT(offsetof(ZukOutputToken, kind) == 0);
ZUK_ABI_ASSERT(offsetof(ZukOutputToken, spacing) == 1);
ZUK_ABI_ASSERT(offsetof(ZukOutputToken, delimiter) == 2);
ZUK_ABI_ASSERT(offsetof(ZukOutputToken, punct) == 3);
ZUK_ABI_ASSERT(offsetof(ZukOutputToken, span) == 4);
ZUK_ABI_ASSERT(offsetof(ZukOutputToken, start) == 8);
ZUK_ABI_ASSERT(offsetof(ZukOutputToken, len) == 12);
#undef ZUK_ABI_ASSERT

enum ZukStatus { ZUK_STATUS_TOKENS = 0, ZUK_STATUS_STOP = 1 };

typedef struct ZukOutput {
  uint32_t status;              /* enum ZukStatus */
  const ZukOutputToken* tokens; /* TOKENS: the output */
  size_t token_count;
  const char* text; /* TOKENS: texts of output tokens; STOP: the message (UTF-8) */
  size_t text_len;
  void* owner; /* engine-owned storage; release with zuk_output_free */
} ZukOutput;

/* Runs the pipeline of `macro_kind` over the input tokens. Never throws. */
ZukOutput zuk_expand(uint32_t macro_kind, const ZukInputToken* tokens, size_t token_count,
                     const char* text, size_t text_len);

/* Hands the input tokens back unchanged, every one created anew with its own
 * span: the adapter's conversions tested in both directions. Never throws. */
ZukOutput zuk_round_trip(const ZukInputToken* tokens, size_t token_count, const char* text,
                         size_t text_len);

/* Releases what `zuk_expand` or `zuk_round_trip` returned. Safe on a zeroed
 * ZukOutput. */
void zuk_output_free(ZukOutput* output);

#ifdef __cplusplus
}
#endif

#endif /* ZUK_MACROS_ABI_H */

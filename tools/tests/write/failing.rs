// One invocation fails: nothing is written.
static GOOD: zuk::Set<u8> = zuk::zuk_set! { 1u8, 2u8 };
static BAD: zuk::Set<u8> = zuk::zuk_set! { 1u8, 1u8 };

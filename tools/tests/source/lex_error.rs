static A: zuk::Set<&str> = zuk_set! { "a" };
static B: zuk::Set<&str> = zuk_set! { "b };

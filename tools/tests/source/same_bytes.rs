// Byte-string keys, two of them written as text: the same bytes.
static METHODS: zuk::Set<&[u8]> = zuk_set! {
    b"GET",
    "GET",
    b"PUT",
    b"POST",
    b"DELETE",
    "PUT",
    b"PATCH",
};

// A flag and its number.
static FLAGS: zuk::Map<bool, &str> = zuk_map! { true => "on", 1u8 => "one" };

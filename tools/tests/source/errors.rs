static A: zuk::Map<&str, u32> = zuk_map! { "a" => 1 };

static B: zuk::Map<&str, u32> = zuk_map! {
    "a" => 1,
    "b" =>
};

static C: zuk::Set<char> = zuk::zuk_set!['x', 'y', 'x'];

static D: zuk::Set<u8> = zuk_set! { 1u8, 2u8 };

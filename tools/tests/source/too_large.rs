static OFFSETS: zuk::Map<i8, &str> = zuk_map! {
    -1i8 => "minus one",
    127i8 => "the largest",
    300i8 => "too large",
};

static MASKS: zuk::OrderedSet<[u8; 3]> = zuk_ordered_set! { [0x7f, 0xff, 0x100] };

#!/usr/bin/env python3
"""Writes shared/tests/vectors.txt, the golden values of the key hash.

This is a third implementation of the hash, kept deliberately naive (Python
integers, one byte string per key, no streaming) so that it shares no code or
shortcuts with the C++ header or the Rust crate. Both test suites check every
row of its output.

    python3 shared/tests/make_vectors.py          # rewrite vectors.txt
    python3 shared/tests/make_vectors.py --check  # fail if vectors.txt is stale
"""

import pathlib
import sys

MASK64 = (1 << 64) - 1
HASH_KEYS = (0, 1, MASK64)

INT_WIDTHS = {
    "u8": 1, "u16": 2, "u32": 4, "u64": 8, "u128": 16, "usize": 8,
    "i8": 1, "i16": 2, "i32": 4, "i64": 8, "i128": 16, "isize": 8,
}


def rotl(x, b):
    return ((x << b) | (x >> (64 - b))) & MASK64


def sip_round(v):
    v0, v1, v2, v3 = v
    v0 = (v0 + v1) & MASK64
    v1 = rotl(v1, 13) ^ v0
    v0 = rotl(v0, 32)
    v2 = (v2 + v3) & MASK64
    v3 = rotl(v3, 16) ^ v2
    v0 = (v0 + v3) & MASK64
    v3 = rotl(v3, 21) ^ v0
    v2 = (v2 + v1) & MASK64
    v1 = rotl(v1, 17) ^ v2
    v2 = rotl(v2, 32)
    return [v0, v1, v2, v3]


def siphash13_128(k0, k1, data):
    """SipHash-1-3 with 128-bit output; returns (h1, h2)."""
    v = [
        k0 ^ 0x736F6D6570736575,
        k1 ^ 0x646F72616E646F6D ^ 0xEE,
        k0 ^ 0x6C7967656E657261,
        k1 ^ 0x7465646279746573,
    ]
    whole = len(data) - len(data) % 8
    words = [int.from_bytes(data[i:i + 8], "little") for i in range(0, whole, 8)]
    words.append(int.from_bytes(data[whole:], "little") | ((len(data) & 0xFF) << 56))
    for m in words:
        v[3] ^= m
        v = sip_round(v)
        v[0] ^= m
    v[2] ^= 0xEE
    for _ in range(3):
        v = sip_round(v)
    h1 = v[0] ^ v[1] ^ v[2] ^ v[3]
    v[1] ^= 0xDD
    for _ in range(3):
        v = sip_round(v)
    h2 = v[0] ^ v[1] ^ v[2] ^ v[3]
    return h1, h2


def hash_input(kind, value):
    """The bytes a key of `kind` with `value` feeds into the hash."""
    if kind == "text":
        return value.encode("utf-8")
    if kind == "bytes":
        return bytes(value)
    if kind == "bool":
        return b"\x01" if value else b"\x00"
    if kind == "char":
        return value.to_bytes(4, "little")
    width = INT_WIDTHS[kind]
    return (value % (1 << (8 * width))).to_bytes(width, "little")


def format_value(kind, value):
    if kind == "text":
        assert '"' not in value and "\n" not in value
        return '"' + value + '"'
    if kind == "bytes":
        return bytes(value).hex() if value else "-"
    if kind == "bool":
        return "true" if value else "false"
    return str(value)


def row(kind, value, hash_key):
    h1, h2 = siphash13_128(0, hash_key, hash_input(kind, value))
    g, f1, f2 = h1 >> 32, h1 & 0xFFFFFFFF, h2 & 0xFFFFFFFF
    return (f"{kind} {format_value(kind, value)} {hash_key} "
            f"{h1:016x} {h2:016x} {g:08x} {f1:08x} {f2:08x}")


def int_values(kind):
    bits = 8 * INT_WIDTHS[kind]
    # A value with a distinct byte in every position pins the byte order.
    ordered = int.from_bytes(bytes(range(1, bits // 8 + 1)), "big")
    if kind.startswith("u"):
        values = [0, 1, ordered, (1 << bits) - 1]
    else:
        lo, hi = -(1 << (bits - 1)), (1 << (bits - 1)) - 1
        values = [0, 1, -1, -2, ordered, lo, hi]
    return list(dict.fromkeys(values))


def cases():
    """(kind, value, hash keys) in file order."""
    alphabet = "abcdefghijklmnopq"
    for n in range(len(alphabet) + 1):
        yield "text", alphabet[:n], HASH_KEYS
    for text in ("a b", "\u00e9", "\u65e5\u672c\u8a9e", "\U0001f980", "key with 17 bytes"):
        yield "text", text, HASH_KEYS
    for data in ([], [0x61], [0x00], [0xFF], [0x80, 0x00, 0x7F], list(range(0xF0, 0xF7)),
                 [0xFF] * 8, list(range(0x00, 0x09)), list(range(0x80, 0x90)),
                 list(range(0xE0, 0xF1))):
        yield "bytes", data, HASH_KEYS
    for kind in INT_WIDTHS:
        for value in int_values(kind):
            yield kind, value, HASH_KEYS
    for value in (False, True):
        yield "bool", value, HASH_KEYS
    for scalar in (0, 0x61, 0xE9, 0xD7FF, 0xE000, 0x65E5, 0x1F980, 0x10FFFF):
        yield "char", scalar, HASH_KEYS


# Published examples; the script refuses to write vectors that disagree.
KNOWN = [
    ("text", "a", 0, 0x3710B5E872FBF647, 0x5FCD71C255370408),
    ("text", "a", 1, 0x528C827864C396BB, 0x2BD1B0E31B20C603),
    ("text", "abcdefgh", 0, 0xDC89567D86F9A2C5, 0xEF9855EF7188184F),
]
KNOWN_SPLIT = [
    ("text", "", 0, (0x2134935D, 0x61D9B40D, 0x31FB3303)),
    ("bytes", [], 0, (0x2134935D, 0x61D9B40D, 0x31FB3303)),
    ("char", 97, 0, (0x8F4BF6D6, 0x1172BF04, 0x1569BD8B)),
    ("u32", 97, 0, (0x8F4BF6D6, 0x1172BF04, 0x1569BD8B)),
    ("i32", 97, 0, (0x8F4BF6D6, 0x1172BF04, 0x1569BD8B)),
]


def self_check():
    for kind, value, key, h1, h2 in KNOWN:
        assert siphash13_128(0, key, hash_input(kind, value)) == (h1, h2), (kind, value, key)
    for kind, value, key, split in KNOWN_SPLIT:
        h1, h2 = siphash13_128(0, key, hash_input(kind, value))
        assert (h1 >> 32, h1 & 0xFFFFFFFF, h2 & 0xFFFFFFFF) == split, (kind, value, key)


HEADER = """\
# Golden values of the key hash, read by shared/tests/hash_test.cpp and
# shared/tests/vectors.rs. Generated by make_vectors.py; do not edit by hand.
#
# One case per line, fields separated by single spaces:
#   kind value hash_key h1 h2 g f1 f2
# kind      text, bytes, u8 u16 u32 u64 u128 usize, i8 i16 i32 i64 i128 isize,
#           bool or char
# value     text: the UTF-8 text between double quotes (no quote or line
#           break inside; spaces allowed); bytes: lower-case hex, two digits
#           per byte, or - when empty; integers: decimal, - for negative;
#           bool: true or false; char: the Unicode scalar value in decimal
# hash_key  decimal, unsigned 64-bit
# h1 h2     the two SipHash-1-3-128 output words, 16 hex digits
# g f1 f2   the Hashes, 8 hex digits
# Lines that are empty or start with # are ignored.
"""


def render():
    self_check()
    lines = [HEADER]
    for kind, value, keys in cases():
        for key in keys:
            lines.append(row(kind, value, key) + "\n")
    return "".join(lines)


def main():
    path = pathlib.Path(__file__).with_name("vectors.txt")
    text = render()
    if "--check" in sys.argv[1:]:
        if path.read_text(encoding="utf-8") != text:
            sys.exit(f"{path} is stale; run {pathlib.Path(__file__).name}")
        return
    path.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the character classes beyond ASCII that Rust's tokens need, from
the Unicode Character Database (Debian package unicode-data,
/usr/share/unicode/), as two files:

- tokens/xid_tables.cpp, what decoding a literal needs too (the plug-in's
  part): XID_Start, XID_Continue (DerivedCoreProperties.txt), identifiers;

lex/unicode_tables.cpp, what only the lexer needs:
- what Rust's `char::escape_debug` escapes (doc comments become string
  literals through it): Grapheme_Extend, and every character that is not
  printable, i.e. of category Zs (space excepted), Zl, Zp, Cc, Cf, Cs, Co
  or unassigned (UnicodeData.txt);
- Emoji (emoji/emoji-data.txt): rustc reports identifiers containing
  emoji with a message of its own;
- what NFC needs (rustc normalises identifiers to NFC): canonical combining
  classes and decompositions (UnicodeData.txt), primary composites and the
  characters whose NFC quick check is not Yes (DerivedNormalizationProps.txt).
  Hangul syllables are left to the algorithm.

Usage: unicode_tables.py xid [UCD folder] > ../tokens/xid_tables.cpp
       unicode_tables.py lexer [UCD folder] > unicode_tables.cpp
"""
import re
import sys


def read_ranges(path, prop):
    ranges = []
    version = "?"
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"# DerivedCoreProperties-(\S+)\.txt", line)
            if m:
                version = m.group(1)
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            cps, name = [p.strip() for p in line.split(";")]
            if name != prop:
                continue
            lo, _, hi = cps.partition("..")
            lo = int(lo, 16)
            hi = int(hi, 16) if hi else lo
            if hi < 0x80:
                continue
            ranges.append((max(lo, 0x80), hi))
    return version, merge(ranges)


def merge(ranges):
    merged = []
    for lo, hi in sorted(ranges):
        if merged and lo <= merged[-1][1] + 1:
            merged[-1] = (merged[-1][0], max(hi, merged[-1][1]))
        else:
            merged.append((lo, hi))
    return merged


def debug_escaped(ucd, grapheme_extend):
    category = {}
    first = None
    with open(f"{ucd}/UnicodeData.txt", encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            cp, name, cat = int(fields[0], 16), fields[1], fields[2]
            if name.endswith(", First>"):
                first = cp
                continue
            if name.endswith(", Last>"):
                for c in range(first, cp + 1):
                    category[c] = cat
                continue
            category[cp] = cat
    hidden = {"Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co", "Cn"}
    escaped = [(c, c) for c in range(0x80, 0x110000) if category.get(c, "Cn") in hidden]
    return merge(escaped + grapheme_extend)


def read_unicode_data(ucd):
    ccc, decomposition = {}, {}
    with open(f"{ucd}/UnicodeData.txt", encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            cp = int(fields[0], 16)
            if int(fields[3]):
                ccc[cp] = int(fields[3])
            if fields[5] and not fields[5].startswith("<"):
                decomposition[cp] = [int(x, 16) for x in fields[5].split()]
    return ccc, decomposition


def read_normalization_props(ucd):
    not_yes, excluded = [], set()
    with open(f"{ucd}/DerivedNormalizationProps.txt", encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [x.strip() for x in line.split(";")]
            lo, _, hi = fields[0].partition("..")
            lo = int(lo, 16)
            hi = int(hi, 16) if hi else lo
            if fields[1] == "NFC_QC" and fields[2] in ("N", "M"):
                not_yes.append((lo, hi))
            elif fields[1] == "Full_Composition_Exclusion":
                excluded.update(range(lo, hi + 1))
    return merge(not_yes), excluded


def nfc_tables(ucd):
    ccc, decomposition = read_unicode_data(ucd)

    def full(cp):
        if cp not in decomposition:
            return [cp]
        return [x for part in decomposition[cp] for x in full(part)]

    decompositions = {cp: full(cp) for cp in decomposition}
    not_yes, excluded = read_normalization_props(ucd)
    compositions = sorted((parts[0], parts[1], cp) for cp, parts in decomposition.items()
                          if len(parts) == 2 and cp not in excluded)
    classes = []
    for cp in sorted(ccc):
        if classes and classes[-1][1] == cp - 1 and classes[-1][2] == ccc[cp]:
            classes[-1] = (classes[-1][0], cp, ccc[cp])
        else:
            classes.append((cp, cp, ccc[cp]))
    return classes, decompositions, compositions, not_yes


def emit_rows(type_name, name, rows, per_line=4):
    out = [f"const {type_name} {name}[] = {{"]
    for i in range(0, len(rows), per_line):
        out.append("    " + ", ".join(rows[i:i + per_line]) + ",")
    out.append("};")
    return "\n".join(out)


def emit_nfc(classes, decompositions, compositions, not_yes):
    class_rows = [f"{{0x{lo:X}, 0x{hi:X}, {c}}}" for lo, hi, c in classes]
    data, entries = [], []
    for cp in sorted(decompositions):
        parts = decompositions[cp]
        entries.append(f"{{0x{cp:X}, {len(data)}, {len(parts)}}}")
        data.extend(parts)
    data_rows = [f"0x{x:X}" for x in data]
    composition_rows = [f"{{0x{a:X}, 0x{b:X}, 0x{c:X}}}" for a, b, c in compositions]
    return "\n\n".join([
        emit_rows("CombiningClassRange", "kCombiningClasses", class_rows),
        emit_rows("char32_t", "kDecompositionData", data_rows, 8),
        emit_rows("Decomposition", "kDecompositions", entries),
        emit_rows("Composition", "kCompositions", composition_rows, 3),
        emit("kNfcQuickCheckNotYes", not_yes),
    ])


def emit(name, ranges):
    out = [f"const CodePointRange {name}[] = {{"]
    row = []
    for lo, hi in ranges:
        row.append(f"{{0x{lo:X}, 0x{hi:X}}}")
        if len(row) == 4:
            out.append("    " + ", ".join(row) + ",")
            row = []
    if row:
        out.append("    " + ", ".join(row) + ",")
    out.append("};")
    return "\n".join(out)


def source_file(version, header, tables, accessors):
    """One generated file: `tables` in an anonymous namespace, then the
    functions that hand them out, as (return type, name, table) rows."""
    functions = "\n".join(
        f"std::span<const {type_name}> {name}() {{ return {table}; }}"
        for type_name, name, table in accessors
    )
    body = "\n\n".join(tables)
    return f"""// Generated by unicode_tables.py from the Unicode {version} character database; do not edit.
// clang-format off
#include "{header}"

namespace zuk::internal {{

namespace {{

{body}

}}  // namespace

{functions}

}}  // namespace zuk::internal"""


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if mode not in ("xid", "lexer"):
        sys.exit("usage: unicode_tables.py xid|lexer [UCD folder]")
    ucd = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/unicode"
    path = f"{ucd}/DerivedCoreProperties.txt"
    version, start = read_ranges(path, "XID_Start")
    if mode == "xid":
        _, cont = read_ranges(path, "XID_Continue")
        # Unicode 15.1 made ZERO WIDTH NON-JOINER and ZERO WIDTH JOINER identifier
        # characters (UAX #31); rustc's tables are newer than the database here.
        cont = merge(cont + [(0x200C, 0x200D)])
        print(source_file(version, "tokens/unicode.h",
                          [emit("kXidStart", start), emit("kXidContinue", cont)],
                          [("CodePointRange", "xid_start_ranges", "kXidStart"),
                           ("CodePointRange", "xid_continue_ranges", "kXidContinue")]))
        return
    _, extend = read_ranges(path, "Grapheme_Extend")
    escaped = debug_escaped(ucd, extend)
    _, emoji = read_ranges(f"{ucd}/emoji/emoji-data.txt", "Emoji")
    print(source_file(version, "lex/internal/unicode.h",
                      [emit("kDebugEscaped", escaped), emit("kEmoji", emoji),
                       emit_nfc(*nfc_tables(ucd))],
                      [("CodePointRange", "debug_escaped_ranges", "kDebugEscaped"),
                       ("CodePointRange", "emoji_ranges", "kEmoji"),
                       ("CombiningClassRange", "combining_classes", "kCombiningClasses"),
                       ("char32_t", "decomposition_data", "kDecompositionData"),
                       ("Decomposition", "decompositions", "kDecompositions"),
                       ("Composition", "compositions", "kCompositions"),
                       ("CodePointRange", "nfc_quick_check_not_yes", "kNfcQuickCheckNotYes")]))


if __name__ == "__main__":
    main()

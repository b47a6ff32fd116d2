#!/usr/bin/env python3
"""Checks the parser fixtures against the real compiler.

Every case of fixtures/*.txt is put into one Rust file as the input of a
`macro_rules!` macro that matches nothing or `$($k:expr => $v:expr),+ $(,)?`
(the list grammar of the macros) and stringifies each key and value. rustc
then says which inputs its parser accepts and how it splits them, in editions
2015, 2021 and 2024: a case is accepted if any edition accepts it (the macros
cannot see the edition of their input), and the editions that accept it must
all split it the same way. A feature-gate error (E0658) is not a
rejection: the parser took the syntax, and the gate is rustc's to report on
the macro's output. Batching all cases into one file keeps a run to a few
compiler invocations: rustc stops reporting errors of later passes once a
parse error is seen, so the file is re-checked without the rejected cases
until it compiles cleanly, and the accepted cases' splits are read from
`-Zunpretty=expanded` (RUSTC_BOOTSTRAP=1).

A case may hold fragments a declarative macro substitutes, written
`⟪kind:tokens⟫` (`⟪block:{ 1 }⟫`, `⟪lifetime:'a⟫`; they do not nest): here
the case becomes the transcriber of a `macro_rules!` macro of its own, called
with the fragments' tokens, so rustc reads each as the invisible group of a
`$f:kind`; the fixture test reads `⟪tokens⟫` as that group, and the expected
entries keep the `⟪`, `⟫` of the fragments they hold.

  check_with_rustc.py            report cases whose expectation disagrees, and
                                 print rustc's message beside ours for every
                                 error case
  ZUK_UPDATE=1 check_with_rustc.py
                                 rewrite the expectations from rustc (our own
                                 error lines are kept; the fixture test
                                 rewrites them under ZUK_UPDATE=1 too)

Not run by the test suite, which must not need rustc.
"""

import argparse
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
FIXTURES = HERE / "fixtures"

PRELUDE = """\
#![allow(unused, incomplete_features)]
macro_rules! probe {
    () => { &[] };
    ($($k:expr => $v:expr),+ $(,)?) => { &[$((stringify!($k), stringify!($v))),*] };
}
"""


class Case:
    def __init__(self, file, name, input_text, expect_ok, entries, error):
        self.file = file
        self.name = name
        self.input = input_text
        self.expect_ok = expect_ok
        self.entries = entries
        # `--- error: message @ token`: what our parser reports.
        self.error = error
        self.rustc_ok = None
        self.rustc_entries = None


def load(path):
    cases = []
    lines = path.read_text().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.startswith("=== "):
            i += 1
            continue
        name = line[4:]
        i += 1
        body = []
        while i < len(lines) and not lines[i].startswith("--- "):
            body.append(lines[i])
            i += 1
        verdict = lines[i][4:] if i < len(lines) else "error"
        i += 1
        entries = []
        while i < len(lines) and not lines[i].startswith("=== "):
            if lines[i].startswith("key: "):
                entries.append([lines[i][5:], None])
            elif lines[i].startswith("value: ") and entries:
                entries[-1][1] = lines[i][7:]
            i += 1
        error = verdict[len("error: "):] if verdict.startswith("error: ") else None
        cases.append(Case(path, name, "\n".join(body), verdict == "ok",
                          [tuple(e) for e in entries], error))
    return cases


FRAGMENT = re.compile(r"⟪(\w+):(.*?)⟫", re.S)


def fragments(text):
    """The case with each fragment replaced by `$fN`, and the fragments."""
    found = []

    def take(match):
        found.append((match.group(1), match.group(2)))
        return f"$f{len(found) - 1}"

    body = FRAGMENT.sub(take, text)
    if "⟪" in body or "⟫" in body:
        sys.exit(f"a fragment must be written `⟪kind:tokens⟫`: {text}")
    return body, found


def cpp_view(text):
    """The case as the fixture test lexes it: fragments as `⟪tokens⟫`."""
    return FRAGMENT.sub(lambda m: "⟪" + m.group(2) + "⟫", text)


def write_source(cases, active, features=()):
    """The probe file and, for each line, the index of the case on it."""
    text = "".join(f"#![feature({name})]\n" for name in sorted(features)) + PRELUDE
    owner = {}
    line = text.count("\n") + 1
    for index, case in enumerate(cases):
        if index not in active:
            continue
        body, found = fragments(case.input)
        if found:
            matchers = "".join(f"$f{i}:{kind}, " for i, (kind, _) in enumerate(found))
            args = "".join(f"{tokens}, " for _, tokens in found)
            chunk = (f"macro_rules! fragments{index} {{ ({matchers}) => {{ probe!{{ {body} }} }}; }} "
                     f"pub const C{index}: &[(&str, &str)] = fragments{index}!({args});\n")
        else:
            chunk = f"pub const C{index}: &[(&str, &str)] = probe!{{ {case.input} }};\n"
        for offset in range(chunk.count("\n")):
            owner[line + offset] = index
        line += chunk.count("\n")
        text += chunk
    return text, owner


EDITIONS = ("2015", "2021", "2024")
# A gate that is a parse error without a gate's code: its feature is on in
# every run.
PARSER_GATES = {"negative_bounds"}
# The features whose gates the cases meet: the splits are read with them on.
FEATURES = set(PARSER_GATES)
FEATURE = re.compile(r"add `#!\[feature\((\w+)\)\]`")


def rustc(args, source, workdir, edition, env=None):
    path = pathlib.Path(workdir) / "probe.rs"
    path.write_text(source)
    return subprocess.run(["rustc", "--edition", edition, "--crate-type", "lib", *args, str(path)],
                          capture_output=True, text=True, env=env, cwd=workdir)


def rejected_cases(cases, active, workdir, edition):
    """The active cases rustc's parser rejects, with its primary message."""
    source, owner = write_source(cases, active, PARSER_GATES)
    # The metadata goes to the scratch folder: rustc writes its output beside
    # the target and renames it over it, so `-o /dev/null` would replace the
    # machine's /dev/null with a regular file.
    metadata = str(pathlib.Path(workdir) / "probe.rmeta")
    # RUSTC_BOOTSTRAP=1 makes a gate's message name its feature.
    result = rustc(["--emit=metadata", "-o", metadata, "--error-format=json"], source, workdir,
                   edition, dict(os.environ, RUSTC_BOOTSTRAP="1"))
    rejected = {}
    for raw in result.stderr.splitlines():
        try:
            diagnostic = json.loads(raw)
        except json.JSONDecodeError:
            continue
        if diagnostic.get("level") != "error":
            continue
        if (diagnostic.get("code") or {}).get("code") == "E0658":
            FEATURES.update(FEATURE.findall(diagnostic.get("rendered") or ""))
            continue
        lines = [s["line_start"] for s in diagnostic.get("spans", []) if s.get("is_primary")]
        hits = {owner[n] for n in lines if n in owner}
        if not hits and diagnostic.get("spans"):
            sys.exit(f"rustc error outside every case: {diagnostic.get('rendered')}")
        for hit in hits:
            rejected.setdefault(hit, diagnostic["message"])
    return rejected


STRING = re.compile(r'"((?:[^"\\]|\\.)*)"', re.S)


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        ch = text[i]
        if ch != "\\":
            out.append(ch)
            i += 1
            continue
        nxt = text[i + 1]
        if nxt == "u":
            end = text.index("}", i)
            out.append(chr(int(text[i + 3:end], 16)))
            i = end + 1
            continue
        if nxt == "x":
            out.append(chr(int(text[i + 2:i + 4], 16)))
            i += 4
            continue
        out.append({"n": "\n", "t": "\t", "r": "\r", "0": "\0"}.get(nxt, nxt))
        i += 2
    return "".join(out)


def read_splits(cases, active, workdir, edition):
    source, _ = write_source(cases, active, FEATURES)
    env = dict(os.environ, RUSTC_BOOTSTRAP="1")
    result = rustc(["-Zunpretty=expanded"], source, workdir, edition, env)
    if result.returncode != 0:
        sys.exit("rustc -Zunpretty=expanded failed:\n" + result.stderr)
    splits = {}
    for match in re.finditer(r"pub const C(\d+): &\[\(&str, &str\)\] =(.*?);\n", result.stdout,
                             re.S):
        # stringify! of an attributed expression also prints the comma after
        # it; no expression ends in a comma, so drop it.
        strings = [re.sub(r"\s*,$", "", unescape(s)) for s in STRING.findall(match.group(2))]
        splits[int(match.group(1))] = list(zip(strings[0::2], strings[1::2]))
    return splits


def one_line(text):
    return re.sub(r"\s+", " ", text)


def squash(text):
    return re.sub(r"[\s⟪⟫]+", "", text)


def squashed(entries):
    return [squash(k) + "=>" + squash(v) for k, v in entries]


def source_slices(case, entries):
    """rustc's pieces as slices of the case's own text (as the fixture test
    reads it), where they match it."""
    text = cpp_view(case.input)
    pos = 0
    slices = []

    def take(piece):
        nonlocal pos
        wanted = squash(piece)
        while pos < len(text) and text[pos].isspace():
            pos += 1
        start = pos
        got = 0
        while got < len(wanted) and pos < len(text):
            if text[pos] not in "⟪⟫" and not text[pos].isspace():
                if text[pos] != wanted[got]:
                    return None
                got += 1
            pos += 1
        # The fragments the piece opened close in it.
        while pos < len(text) and text[pos] == "⟫" and (
                text.count("⟪", start, pos) > text.count("⟫", start, pos)):
            pos += 1
        return text[start:pos] if got == len(wanted) else None

    for key, value in entries:
        k = take(key)
        arrow = take("=>")
        v = take(value)
        if k is None or arrow is None or v is None:
            return [(key, value) for key, value in entries]
        slices.append((k, v))
        take(",")
    return slices


# The first token of a `$e:expr` fragment must be one that can begin an
# expression by a list older than the expression parser: `become f()` and
# `use || x` are expressions, but no fragment starts with them. A case that
# fails only there is judged by the expression parser instead, on the split
# the fixture records.
FRAGMENT_START = re.compile(r"no rules expected (reserved )?keyword `(become|use)`")


def expression_parser_takes(case, workdir, edition):
    """Whether rustc's expression parser takes each key and value of the
    fixture's own split (a case that records one)."""
    if not case.expect_ok or not case.entries or "⟪" in case.input:
        return False
    body = "".join(f"    let _ = {key};\n    let _ = {value};\n" for key, value in case.entries)
    source = f"fn probe() {{\n{body}}}\n"
    result = rustc(["-Zparse-crate-root-only"], source, workdir, edition,
                   dict(os.environ, RUSTC_BOOTSTRAP="1"))
    return result.returncode == 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("files", nargs="*", type=pathlib.Path)
    args = parser.parse_args()
    # The repository's one switch for rewriting expected outputs.
    update = os.environ.get("ZUK_UPDATE") == "1"
    files = args.files or sorted(FIXTURES.glob("*.txt"))
    cases = [c for f in files for c in load(f)]
    readings = {}
    with tempfile.TemporaryDirectory() as workdir:
        for edition in EDITIONS:
            active = set(range(len(cases)))
            messages = {}
            while True:
                rejected = rejected_cases(cases, active, workdir, edition)
                if not rejected:
                    break
                messages.update(rejected)
                active -= set(rejected)
            splits = read_splits(cases, active, workdir, edition)
            for index, message in list(messages.items()):
                if FRAGMENT_START.search(message) and expression_parser_takes(
                        cases[index], workdir, edition):
                    del messages[index]
                    active.add(index)
                    splits[index] = cases[index].entries
            readings[edition] = (active, splits, messages)
    disagreements = 0
    for index, case in enumerate(cases):
        accepted = [e for e in EDITIONS if index in readings[e][0]]
        case.rustc_ok = bool(accepted)
        splits = [source_slices(case, readings[e][1].get(index, [])) for e in accepted]
        case.rustc_entries = splits[0] if splits else []
        if any(squashed(split) != squashed(splits[0]) for split in splits[1:]):
            disagreements += 1
            print(f"{case.file.name}: '{case.name}': the editions split it differently: "
                  + " and ".join(f"{e} {split}" for e, split in zip(accepted, splits)))
        case.rustc_messages = {e: readings[e][2][index] for e in EDITIONS
                               if index in readings[e][2]}
    for case in cases:
        same = case.expect_ok == case.rustc_ok and (
            not case.rustc_ok or squashed(case.entries) == squashed(case.rustc_entries))
        if not same:
            disagreements += 1
            want = "ok " + str(case.rustc_entries) if case.rustc_ok else "error"
            print(f"{case.file.name}: '{case.name}': rustc says {want}")
    for case in cases:
        if case.rustc_ok:
            continue
        theirs = " | ".join(f"rustc {e}: {m}" for e, m in case.rustc_messages.items())
        print(f"{case.file.name}: '{case.name}': ours: {case.error} | {theirs}")
    if update:
        for path in files:
            out = []
            for case in (c for c in cases if c.file == path):
                out.append(f"=== {case.name}\n{case.input}\n")
                if case.rustc_ok:
                    out.append("--- ok\n")
                    for key, value in case.rustc_entries:
                        out.append(f"key: {one_line(key)}\nvalue: {one_line(value)}\n")
                elif case.error:
                    out.append(f"--- error: {case.error}\n")
                else:
                    out.append("--- error\n")
            path.write_text("".join(out))
    print(f"{len(cases)} cases, {disagreements} disagree with rustc")
    return 1 if disagreements and not update else 0


if __name__ == "__main__":
    sys.exit(main())

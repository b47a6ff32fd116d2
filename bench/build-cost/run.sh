#!/usr/bin/env bash
# Build cost of zuk_map!: how much longer a crate takes to compile with a
# 100 000-entry `zuk_map!` than with the same table written out by hand.
#
# Generates three crates under $WORK (default: target/build-cost):
#   with_macro   `zuk_map! { "key0" => 0, ... }`
#   handwritten  the macro's expansion, pasted as source (zuk without macros)
#   walked       the same expansion passed through `walk!`, a proc macro that
#                only walks its input and hands every group back rebuilt: the
#                price of the proc-macro bridge alone for tokens of this shape
# builds their dependencies once, then builds the crates in turns, each alone
# with `cargo build --release` after touching its source, and reports the
# median and the fastest build of each.
#
# Environment: N (entries, default 100000), RUNS (default 5), WORK.
set -euo pipefail

repo="$(cd "$(dirname "$0")/../.." && pwd)"
n="${N:-100000}"
runs="${RUNS:-5}"
work="${WORK:-$repo/target/build-cost}"
export CARGO_TARGET_DIR="$work/target"
crates=(with_macro handwritten walked)

mkdir -p "$work/walker/src"
for crate in "${crates[@]}"; do mkdir -p "$work/$crate/src"; done
cat >"$work/Cargo.toml" <<TOML
[workspace]
members = ["with_macro", "handwritten", "walked", "walker"]
resolver = "2"

[profile.release.build-override]
opt-level = 3
TOML

crate_manifest() { # name, dependency lines...
  printf '[package]\nname = "%s"\nversion = "0.1.0"\nedition = "2021"\npublish = false\n' "$1"
  shift
  printf '\n[dependencies]\n'
  printf '%s\n' "$@"
}
zuk_plain="zuk = { path = \"$repo/zuk\", default-features = false }"
crate_manifest with_macro "zuk = { path = \"$repo/zuk\" }" >"$work/with_macro/Cargo.toml"
crate_manifest handwritten "$zuk_plain" >"$work/handwritten/Cargo.toml"
crate_manifest walked "$zuk_plain" 'walker = { path = "../walker" }' >"$work/walked/Cargo.toml"
{
  crate_manifest walker
  printf '\n[lib]\nproc-macro = true\n'
} >"$work/walker/Cargo.toml"
cat >"$work/walker/src/lib.rs" <<'RUST'
//! Walks its input, every group included, and hands it back rebuilt.
use proc_macro::{Group, TokenStream, TokenTree};

#[proc_macro]
pub fn walk(input: TokenStream) -> TokenStream {
    rebuild(input)
}

fn rebuild(stream: TokenStream) -> TokenStream {
    stream
        .into_iter()
        .map(|tree| match tree {
            TokenTree::Group(group) => {
                let mut copy = Group::new(group.delimiter(), rebuild(group.stream()));
                copy.set_span(group.span());
                TokenTree::Group(copy)
            }
            other => other,
        })
        .collect()
}
RUST

# The table with the macro.
awk -v n="$n" 'BEGIN {
  print "pub static MAP: zuk::Map<&str, u32> = zuk::zuk_map! {"
  for (i = 0; i < n; i++) printf "    \"key%d\" => %d,\n", i, i
  print "};"
}' >"$work/with_macro/src/lib.rs"

# Every member needs a source before cargo runs in the workspace.
[[ -f "$work/walked/src/lib.rs" ]] || : >"$work/walked/src/lib.rs"

# The same table as rustc sees it after expansion. `-Zunpretty=expanded`
# also prints the implicit prelude import, which is not stable source: drop it.
echo "expanding $n entries..." >&2
(cd "$work" && RUSTC_BOOTSTRAP=1 cargo rustc -q --release -p with_macro -- -Zunpretty=expanded) |
  grep -v -e '^#!\[feature(prelude_import)\]' -e '^#\[prelude_import\]' -e '^use std::prelude::' \
    -e '^#\[macro_use\]' -e '^extern crate std;' >"$work/handwritten/src/lib.rs"
grep -q 'zuk::Map' "$work/handwritten/src/lib.rs" || { echo "expansion failed" >&2; exit 1; }
{
  echo "walker::walk! {"
  cat "$work/handwritten/src/lib.rs"
  echo "}"
} >"$work/walked/src/lib.rs"

# Dependencies (zuk, zuk_shared, the plug-in with its C++ engine, the walker)
# are built once, outside the measurement.
(cd "$work" && cargo build -q --release --workspace)

# The crates are built in turns, so that a change in the machine's load falls
# on all of them alike.
build_seconds() { # crate
  touch "$work/$1/src/lib.rs"
  local start end
  start=$(date +%s.%N)
  (cd "$work" && cargo build -q --release -p "$1")
  end=$(date +%s.%N)
  python3 -c "print(f\"{$end - $start:.3f}\")"
}
declare -A times
for ((i = 1; i <= runs; i++)); do
  line="run $i:"
  for crate in "${crates[@]}"; do
    t=$(build_seconds "$crate")
    times[$crate]+="$t "
    line+=" $crate $t s"
  done
  echo "$line" >&2
done

python3 - "$n" "${times[with_macro]}" "${times[handwritten]}" "${times[walked]}" <<'PY'
import statistics, sys
n = int(sys.argv[1])
rows = {name: [float(t) for t in arg.split()]
        for name, arg in zip(["with zuk_map!", "written out", "walked (bridge)"], sys.argv[2:])}
base = rows["written out"]
print(f"\n{n} entries, {len(base)} builds of each crate (seconds)")
print(f"  {'':16} {'median':>8} {'fastest':>8} {'added':>8}")
for name, times in rows.items():
    added = (statistics.median(times) / statistics.median(base) - 1) * 100
    print(f"  {name:16} {statistics.median(times):8.2f} {min(times):8.2f} {added:7.1f}%")
PY

# Where the time goes: rustc's own phase timings of one more build of each
# (`-Ztime-passes`; expansion is where the proc macro runs).
echo
for crate in "${crates[@]}"; do
  touch "$work/$crate/src/lib.rs"
  (cd "$work" && RUSTC_BOOTSTRAP=1 cargo rustc -q --release -p "$crate" -- -Ztime-passes 2>&1) |
    awk -v crate="$crate" '$NF == "parse_crate" || $NF == "expand_crate" || $NF == "total" {
      gsub(";", "", $2); line = line sprintf(" %s %s s", $NF, $2) }
      END { printf "  %-12s%s\n", crate, line }'
done

#!/usr/bin/env bash
# Build cost of zuk_map!: how much longer a crate takes to compile with a
# 100 000-entry `zuk_map!` than with the same table written out by hand.
#
# Generates two crates under $WORK (default: target/build-cost):
#   with_macro   `zuk_map! { "key0" => 0, ... }`
#   handwritten  the macro's expansion, pasted as source (zuk without macros)
# builds their dependencies once, then times `cargo build --release` of each
# crate alone (its source touched before every run), with hyperfine when
# installed, else with bash's `time`.
#
# Environment: N (entries, default 100000), RUNS (default 5), WORK.
set -euo pipefail

repo="$(cd "$(dirname "$0")/../.." && pwd)"
n="${N:-100000}"
runs="${RUNS:-5}"
work="${WORK:-$repo/target/build-cost}"
export CARGO_TARGET_DIR="$work/target"

mkdir -p "$work/with_macro/src" "$work/handwritten/src"
cat >"$work/Cargo.toml" <<TOML
[workspace]
members = ["with_macro", "handwritten"]
resolver = "2"

[profile.release.build-override]
opt-level = 3
TOML

crate_manifest() { # name, zuk dependency line
  cat <<TOML
[package]
name = "$1"
version = "0.1.0"
edition = "2021"
publish = false

[dependencies]
$2
TOML
}
crate_manifest with_macro "zuk = { path = \"$repo/zuk\" }" >"$work/with_macro/Cargo.toml"
crate_manifest handwritten "zuk = { path = \"$repo/zuk\", default-features = false }" \
  >"$work/handwritten/Cargo.toml"

# The table with the macro.
awk -v n="$n" 'BEGIN {
  print "pub static MAP: zuk::Map<&str, u32> = zuk::zuk_map! {"
  for (i = 0; i < n; i++) printf "    \"key%d\" => %d,\n", i, i
  print "};"
}' >"$work/with_macro/src/lib.rs"

# The same table as rustc sees it after expansion. `-Zunpretty=expanded`
# also prints the implicit prelude import, which is not stable source: drop it.
echo "expanding $n entries..." >&2
(cd "$work" && RUSTC_BOOTSTRAP=1 cargo rustc -q --release -p with_macro -- -Zunpretty=expanded) |
  grep -v -e '^#!\[feature(prelude_import)\]' -e '^#\[prelude_import\]' -e '^use std::prelude::' -e '^#\[macro_use\]' \
    -e '^extern crate std;' >"$work/handwritten/src/lib.rs"
grep -q 'zuk::Map' "$work/handwritten/src/lib.rs" || { echo "expansion failed" >&2; exit 1; }

# Dependencies (zuk, zuk_shared, and for with_macro the plug-in with its C++
# engine) are built once, outside the measurement.
(cd "$work" && cargo build -q --release --workspace)

measure() { # crate
  local dir="$work/$1"
  if command -v hyperfine >/dev/null; then
    hyperfine --style basic --runs "$runs" --export-json "$work/$1.json" \
      --prepare "touch $dir/src/lib.rs" "cd $work && cargo build -q --release -p $1" >&2
    python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results'][0]; print(f\"{r['mean']:.3f} {r['stddev'] or 0:.3f}\")" \
      "$work/$1.json"
  else
    local total=0 start end
    for ((i = 0; i < runs; i++)); do
      touch "$dir/src/lib.rs"
      start=$(date +%s.%N)
      (cd "$work" && cargo build -q --release -p "$1")
      end=$(date +%s.%N)
      total=$(echo "$total + $end - $start" | bc)
    done
    echo "$(echo "scale=3; $total / $runs" | bc) -"
  fi
}

read -r macro_mean macro_sd < <(measure with_macro)
read -r hand_mean hand_sd < <(measure handwritten)
overhead=$(python3 -c "print(f'{($macro_mean / $hand_mean - 1) * 100:.1f}')")
printf '\n%d entries, %d runs each (mean +- sd, seconds)\n' "$n" "$runs"
printf '  with zuk_map!   %s +- %s\n' "$macro_mean" "$macro_sd"
printf '  written out     %s +- %s\n' "$hand_mean" "$hand_sd"
printf '  macro overhead  %s %%\n' "$overhead"

#!/usr/bin/env bash
# zuk-expand --write end to end: the tables of tables.rs, written out by the
# tool, build against zuk's runtime alone (no proc macro, so no C++ compiler:
# CXX names none) without a warning, and answer every lookup of main.rs as
# the macros' own tables do.
#
#   tools/tests/write/check.sh ZUK_EXPAND WORK_DIR
#
# ZUK_EXPAND in the environment names another build of the tool to check
# instead (an installed one), as for the other fixtures; ZUK_UNPACKED names a
# folder of unpacked packages (zuk-0.1.0, ...) to build against instead of
# the repository's.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
tool=${ZUK_EXPAND:-$1}
work=$(mkdir -p "$2" && cd "$2" && pwd)
dependency="zuk = { path = \"$root/zuk\", default-features = false }"
if [[ -n ${ZUK_UNPACKED:-} ]]; then
  unpacked_dir=$(cd "$ZUK_UNPACKED" && pwd)
  package() { find "$unpacked_dir" -maxdepth 1 -name "$1-[0-9]*" -type d | head -n 1; }
  dependency="zuk = { path = \"$(package zuk)\", default-features = false }

[patch.crates-io]
zuk_macros = { path = \"$(package zuk_macros)\" }
zuk_shared = { path = \"$(package zuk_shared)\" }"
  work="$work/unpacked"
  mkdir -p "$work"
fi
crate="$work/crate"

mkdir -p "$crate/src"
cp "$here/main.rs" "$crate/src/main.rs"
cp "$here/tables.rs" "$crate/src/macro_tables.rs"
# Written in place: OUT is the input file.
cp "$here/tables.rs" "$crate/src/written_tables.rs"
if ! "$tool" --write "$crate/src/written_tables.rs" "$crate/src/written_tables.rs"; then
  echo "write-check: zuk-expand --write failed"
  exit 1
fi
if grep -n 'zuk_[a-z_]*!' "$crate/src/written_tables.rs" || [[ -e $crate/src/written_tables.rs.zuk-expand-tmp ]]; then
  echo "write-check: an invocation, or the temporary file, is left"
  exit 1
fi
cp "$root/Cargo.lock" "$crate/Cargo.lock"
cat >"$crate/Cargo.toml" <<TOML
[package]
name = "written_tables"
version = "0.1.0"
edition = "2021"
publish = false

[features]
macros = ["zuk/macros"]

[dependencies]
$dependency

[workspace]
TOML

export CARGO_TARGET_DIR="$work/target"
cd "$crate"
if cargo tree --edges normal,build --prefix none | grep zuk_macros; then
  echo "write-check: without the macros feature the build still holds zuk_macros"
  exit 1
fi
# Without --quiet, which would hide warnings too.
if ! CXX=/nonexistent cargo run >"$work/written.out" 2>"$work/written.log"; then
  echo "write-check: the written tables did not build or run:"
  cat "$work/written.log"
  exit 1
fi
if grep -i 'warning' "$work/written.log"; then
  echo "write-check: the written tables' build printed warnings"
  exit 1
fi
if ! cargo run --features macros >"$work/macros.out" 2>"$work/macros.log"; then
  echo "write-check: the macros' tables did not build or run:"
  cat "$work/macros.log"
  exit 1
fi
if ! diff -u "$work/macros.out" "$work/written.out"; then
  echo "write-check: the written tables answer otherwise than the macros' tables"
  exit 1
fi
echo "write-check: $(wc -l <"$work/written.out") answers alike, built with the runtime alone"

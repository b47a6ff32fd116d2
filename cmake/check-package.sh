#!/usr/bin/env bash
# The packages as a registry would ship them: `cargo package --workspace`,
# then a user's crate that depends on the unpacked packages alone, built cold
# and run, once with g++ and once with clang++. That build compiles every
# package from its own tarball's files. It must print no warning: a warning
# from a dependency reads to its user as "something is broken".
#
# cargo's own verification step is left out (--no-verify) because it unpacks
# the packages into cargo's shared source cache, keyed by name and version
# alone, and a later run with the same version would build the stale copy.
#
#   cmake/check-package.sh WORK_DIR [CXX...]    (default: g++ clang++)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "$1" && cd "$1" && pwd)
shift
compilers=("$@")
((${#compilers[@]})) || compilers=(g++ clang++)

export CARGO_TARGET_DIR="$work/target"
rm -rf "$work/unpacked" "$work/user" "$CARGO_TARGET_DIR/package"
(cd "$root" && cargo package --workspace --locked --allow-dirty --no-verify --quiet)

mkdir -p "$work/unpacked"
for crate in "$CARGO_TARGET_DIR"/package/*.crate; do
  tar -xzf "$crate" -C "$work/unpacked"
done
unpacked() { find "$work/unpacked" -maxdepth 1 -name "$1-*" -type d | head -n 1; }

mkdir -p "$work/user/src"
cp "$root/tests/package/main.rs" "$work/user/src/main.rs"
# The same dependency versions the workspace is tested with.
cp "$root/Cargo.lock" "$work/user/Cargo.lock"
cat >"$work/user/Cargo.toml" <<TOML
[package]
name = "packaged_user"
version = "0.1.0"
edition = "2021"
publish = false

[dependencies]
zuk = { path = "$(unpacked zuk)" }

[patch.crates-io]
zuk_macros = { path = "$(unpacked zuk_macros)" }
zuk_shared = { path = "$(unpacked zuk_shared)" }

[workspace]
TOML

status=0
for cxx in "${compilers[@]}"; do
  command -v "$cxx" >/dev/null || { echo "check-package: $cxx not found"; exit 1; }
  name=$(basename "$cxx")
  log="$work/build-$name.log"
  rm -rf "$work/target-user"
  if ! (cd "$work/user" && CXX="$cxx" CARGO_TARGET_DIR="$work/target-user" cargo run >"$work/run-$name.out" 2>"$log"); then
    echo "check-package: the user's crate failed with CXX=$cxx:"
    cat "$log"
    exit 1
  fi
  # Not --quiet: it would hide the warnings of build scripts as well.
  if grep -qi 'warning' "$log"; then
    echo "check-package: the user's build with CXX=$cxx printed warnings:"
    cat "$log"
    status=1
  fi
  grep -q '^packaged zuk: ok$' "$work/run-$name.out" || { echo "check-package: unexpected output"; status=1; }
  echo "check-package: CXX=$cxx: built, ran, no warnings"
done
exit $status

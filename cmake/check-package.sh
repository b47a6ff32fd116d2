#!/usr/bin/env bash
# The packages as a registry would ship them: `cargo package` of every
# published workspace member, then a user's crate that depends on the
# unpacked packages alone, built cold and run, once with g++ and once with
# clang++. That build compiles every package from its own tarball's files. It
# must print no warning: a warning from a dependency reads to its user as
# "something is broken". Then the same crate is built with compilers that
# cannot build the engine, which must stop with a short message. Last,
# `cargo install` of the unpacked zuk-expand package, whose tool must pass
# the tool's own fixtures (the ctest cases `zuk_expand.*` of the CMake build
# in ZUK_BUILD_DIR, run against the installed tool).
#
# cargo's own verification step is left out (--no-verify) because it unpacks
# the packages into cargo's shared source cache, keyed by name and version
# alone, and a later run with the same version would build the stale copy.
#
#   ZUK_BUILD_DIR=BUILD cmake/check-package.sh WORK_DIR [CXX...]
#                                               (default CXX: g++ clang++)
set -euo pipefail
build_dir=${ZUK_BUILD_DIR:?"set ZUK_BUILD_DIR to a configured CMake build (its zuk-expand fixtures)"}

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "$1" && cd "$1" && pwd)
shift
compilers=("$@")
((${#compilers[@]})) || compilers=(g++ clang++)

export CARGO_TARGET_DIR="$work/target"
rm -rf "$work/unpacked" "$work/user" "$CARGO_TARGET_DIR/package"
# Only what is published: every workspace member whose manifest does not say
# `publish = false` (the test crate does).
packages=()
for manifest in $(cd "$root" && cargo metadata --no-deps --format-version 1 --locked |
  grep -o '"manifest_path":"[^"]*"' | cut -d'"' -f4); do
  grep -q '^publish = false' "$manifest" && continue
  packages+=(-p "$(sed -n 's/^name = "\(.*\)"$/\1/p' "$manifest" | head -n 1)")
done
(cd "$root" && cargo package "${packages[@]}" --locked --allow-dirty --no-verify --quiet)

mkdir -p "$work/unpacked"
for crate in "$CARGO_TARGET_DIR"/package/*.crate; do
  tar -xzf "$crate" -C "$work/unpacked"
done
# A package's files all carry one fixed timestamp, older than any build, so
# cargo would take a build kept in a target folder from an earlier run as
# fresh though the sources changed: the unpacked files are new as of now.
find "$work/unpacked" -type f -exec touch {} +
# Each package says what it is on its registry page.
for manifest in "$work"/unpacked/*/Cargo.toml; do
  for key in description readme keywords categories rust-version; do
    grep -q "^$key = " "$manifest" || { echo "check-package: $manifest has no $key"; exit 1; }
  done
  readme=$(sed -n 's/^readme = "\(.*\)"$/\1/p' "$manifest")
  [[ -f $(dirname "$manifest")/$readme ]] || { echo "check-package: $manifest: no file $readme"; exit 1; }
done
unpacked() { find "$work/unpacked" -maxdepth 1 -name "$1-[0-9]*" -type d | head -n 1; }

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
# The user's page is the crate's documentation: its examples run as
# documentation tests of the unpacked package, against the other two.
zuk_dir=$(unpacked zuk)
cp "$root/Cargo.lock" "$zuk_dir/Cargo.lock"
# A workspace of its own, when WORK_DIR lies inside the repository's.
grep -q '^\[workspace\]' "$zuk_dir/Cargo.toml" || printf '\n[workspace]\n' >>"$zuk_dir/Cargo.toml"
doc_log="$work/doc-tests.log"
if ! (cd "$zuk_dir" && CARGO_TARGET_DIR="$work/target-doc" cargo test --doc \
  --config "patch.crates-io.zuk_macros.path=\"$(unpacked zuk_macros)\"" \
  --config "patch.crates-io.zuk_shared.path=\"$(unpacked zuk_shared)\"" >"$doc_log" 2>&1); then
  echo "check-package: the page's examples failed as documentation tests:"
  cat "$doc_log"
  exit 1
fi
echo "check-package: $(grep -o '[0-9]* passed' "$doc_log" | tail -n 1) documentation tests of the unpacked zuk"

# Without a usable C++ compiler the build stops with a few lines that say
# what is missing and what works: a program that does not exist, and a
# stand-in that is a g++ claiming to be GCC 11.
stand_in="$work/g++-11"
printf '#!/bin/sh\nexec g++ -U__GNUC__ -D__GNUC__=11 "$@"\n' >"$stand_in"
chmod +x "$stand_in"
for case in "/nonexistent:cannot be run" "$stand_in:is GCC 11, which is too old"; do
  cxx=${case%%:*}
  cause=${case#*:}
  log="$work/build-unusable.log"
  if (cd "$work/user" && CXX="$cxx" CARGO_TARGET_DIR="$work/target-unusable" cargo build >"$log" 2>&1); then
    echo "check-package: the build with CXX=$cxx succeeded"
    exit 1
  fi
  message=$(sed -n '/^error: failed to run custom build command/,$p' "$log")
  lines=$(printf '%s\n' "$message" | wc -l)
  for expected in "\`$cxx\` $cause" "g++ 12 or newer" "clang 14 or newer" "CXX"; do
    if ! grep -qF -- "$expected" <<<"$message"; then
      echo "check-package: with CXX=$cxx the build did not say \"$expected\":"
      cat "$log"
      exit 1
    fi
  done
  if ((lines >= 15)); then
    echo "check-package: with CXX=$cxx the build's error took $lines lines:"
    cat "$log"
    status=1
  fi
  echo "check-package: CXX=$cxx: stopped in $lines lines, naming what works"
done

# The tool from its package, with cargo alone, its dependencies the unpacked
# packages too.
rm -rf "$work/install" "$work/target-install"
log="$work/install.log"
if ! cargo install --path "$(unpacked zuk-expand)" --root "$work/install" \
  --target-dir "$work/target-install" \
  --config "patch.crates-io.zuk_macros.path=\"$(unpacked zuk_macros)\"" \
  --config "patch.crates-io.zuk_shared.path=\"$(unpacked zuk_shared)\"" >"$log" 2>&1; then
  echo "check-package: cargo install of zuk-expand failed:"
  cat "$log"
  exit 1
fi
if grep -v '^warning: be sure to add' "$log" | grep -qi 'warning'; then
  echo "check-package: cargo install of zuk-expand printed warnings:"
  cat "$log"
  status=1
fi
# ZUK_UNPACKED: the tables the installed tool writes are built against the
# unpacked packages too.
if ! env -u ZUK_UPDATE ZUK_EXPAND="$work/install/bin/zuk-expand" ZUK_UNPACKED="$work/unpacked" \
  ctest --test-dir "$build_dir" -R '^zuk_expand\.' \
  --output-on-failure >"$work/tool-fixtures.log" 2>&1; then
  echo "check-package: the installed zuk-expand fails its fixtures:"
  cat "$work/tool-fixtures.log"
  exit 1
fi
echo "check-package: cargo install zuk-expand: built, $(grep -c ' Passed ' "$work/tool-fixtures.log") fixtures pass"
exit $status

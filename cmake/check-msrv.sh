#!/usr/bin/env bash
# The published packages build with the oldest Rust that the workspace's
# `rust-version` names, through rustup's toolchain of that version.
#
#   cmake/check-msrv.sh WORK_DIR
#
# Exits 77 (a skip for ctest) when rustup has no such toolchain installed;
# .ci/run installs it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "$1" && cd "$1" && pwd)
version=$(sed -n 's/^rust-version = "\(.*\)"$/\1/p' "$root/Cargo.toml")
[[ -n $version ]] || { echo "check-msrv: no rust-version in Cargo.toml"; exit 1; }
if ! rustup run "$version" cargo --version >/dev/null 2>&1; then
  echo "check-msrv: Rust $version is not installed (rustup toolchain install $version --profile minimal)"
  exit 77
fi

# The packages' files as they stand, without the lock file (the format of
# today's cargo, which an old one cannot read) and without the test crate
# (its dev-dependencies are not the packages' concern).
rm -rf "$work/src"
mkdir -p "$work/src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard -- shared zuk macros tools Cargo.toml LICENSE-MIT LICENSE-APACHE README.md |
  xargs -0 tar -cf - 2>/dev/null) | tar -xf - -C "$work/src"
sed -i 's/^members = .*/members = ["shared", "zuk", "macros", "tools"]/' "$work/src/Cargo.toml"

(cd "$work/src" && CARGO_TARGET_DIR="$work/target" rustup run "$version" cargo build --quiet -p zuk -p zuk_shared -p zuk-expand --all-features)
echo "check-msrv: the packages build with Rust $version"

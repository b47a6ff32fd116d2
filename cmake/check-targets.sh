#!/usr/bin/env bash
# The runtime's tests and a table program (tests/targets) on targets other
# than the host: i686 (32-bit pointers, run natively) and s390x (big-endian,
# run under qemu-user). A table whose `usize` or `isize` key has another value
# with 32-bit pointers must fail to build for i686, naming the key, and work
# on 64-bit targets, the host among them.
#
#   cmake/check-targets.sh
#
# A target that cannot be built here is skipped with a notice; exits 77 (a
# skip for ctest) when none can. .ci/run installs both.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The runtime's own tests are slow unoptimised under qemu; only the runtime
# crate is optimised, so the host's plug-in build is shared, not redone.
cargo_cross=(cargo --config 'profile.dev.package.zuk.opt-level=2')
export CARGO_TARGET_S390X_UNKNOWN_LINUX_GNU_LINKER=s390x-linux-gnu-gcc
export CARGO_TARGET_S390X_UNKNOWN_LINUX_GNU_RUNNER="qemu-s390x -L /usr/s390x-linux-gnu"

installed=$(rustup target list --installed 2>/dev/null || true)
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'int main(void) { return 0; }' >"$probe/main.c"

targets=()
skip() { echo "check-targets: NOTICE: $1 not tested: $2"; }
if ! grep -qx i686-unknown-linux-gnu <<<"$installed"; then
  skip i686 "rustup target add i686-unknown-linux-gnu"
elif ! cc -m32 "$probe/main.c" -o "$probe/i686" 2>/dev/null; then
  skip i686 "no 32-bit C libraries (Debian: gcc-12-multilib g++-12-multilib)"
else
  targets+=(i686-unknown-linux-gnu)
fi
if ! grep -qx s390x-unknown-linux-gnu <<<"$installed"; then
  skip s390x "rustup target add s390x-unknown-linux-gnu"
elif ! command -v s390x-linux-gnu-gcc >/dev/null || ! command -v qemu-s390x >/dev/null; then
  skip s390x "no cross linker or emulator (Debian: gcc-s390x-linux-gnu qemu-user)"
else
  targets+=(s390x-unknown-linux-gnu)
fi
((${#targets[@]})) || { echo "check-targets: no target to test"; exit 77; }

target_flags=()
for target in "${targets[@]}"; do target_flags+=(--target "$target"); done
"${cargo_cross[@]}" test --quiet --locked -p zuk_shared -p zuk --lib --tests "${target_flags[@]}"

for target in "${targets[@]}"; do
  "${cargo_cross[@]}" run --quiet --locked -p zuk_targets --bin zuk_targets --target "$target"
done

# The wide keys: found on the host and on every 64-bit target ...
cargo run --quiet --locked -p zuk_targets --bin wide
for target in "${targets[@]}"; do
  [[ $target == i686-* ]] && continue
  "${cargo_cross[@]}" run --quiet --locked -p zuk_targets --bin wide --target "$target"
done
# ... and refused on a 32-bit one, each named.
if [[ " ${targets[*]} " == *" i686-unknown-linux-gnu "* ]]; then
  if "${cargo_cross[@]}" build --quiet --locked -p zuk_targets --bin wide \
    --target i686-unknown-linux-gnu >"$probe/wide.log" 2>&1; then
    echo "check-targets: the wide keys built for i686"
    exit 1
  fi
  for expected in 'the key `0xffffffffisize` needs a 64-bit `isize`' \
    'the key `4294967296usize` needs a 64-bit `usize`'; do
    grep -qF "$expected" "$probe/wide.log" || {
      echo "check-targets: the i686 build did not say: $expected"
      cat "$probe/wide.log"
      exit 1
    }
  done
  echo "check-targets: the wide keys are refused on i686, each named"
fi
echo "check-targets: ${targets[*]}: ok"

#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/*_fuzz.cpp) with clang, libFuzzer and the
# address and undefined-behaviour sanitizers, and runs them.
#
#   fuzz/run.sh --smoke OUT_DIR            build, then replay the seeds and run
#                                          each target for a fixed 100 000 inputs
#   fuzz/run.sh --long SECONDS OUT_DIR     build, then run each target SECONDS
#   fuzz/run.sh --build OUT_DIR            build only
#   ... OUT_DIR TARGET...                  only the named targets (e.g. lexer_fuzz)
#
# The targets are built by the CMake preset `fuzz` (clang, libFuzzer, sanitizers;
# fuzz/CMakeLists.txt says which libraries each links), configured into
# OUT_DIR/build.
#
# Each target starts from its committed seeds, fuzz/corpus/<target>/, and
# keeps what it finds in OUT_DIR/corpus/<target>/ (never in the seeds). The
# smoke run starts that folder empty and stops after a fixed number of inputs
# with a fixed seed, so one commit always gets the same verdict; the long run
# keeps what earlier runs found and stops after SECONDS.
# A crash, a sanitizer report, a timeout or too much memory fails the run;
# the input that caused it is saved as OUT_DIR/<target>-crash-... (or -leak-,
# -timeout-, -oom-).
# CLANGXX overrides the compiler (default: clang++, else clang++-14).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
usage() {
  sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0" >&2
  exit 2
}

mode=${1:-}
seconds=20
# Smoke runs keep inputs small, so they cover much in little time; long runs
# take inputs large enough to nest past the parser's limit in any form.
max_len=8192
case "$mode" in
  --smoke | --build) shift ;;
  --long)
    [[ $# -ge 2 && $2 =~ ^[0-9]+$ ]] || usage
    seconds=$2
    max_len=131072
    shift 2
    ;;
  *) usage ;;
esac
[[ $# -ge 1 ]] || usage
out=$(mkdir -p "$1" && cd "$1" && pwd)
shift

cxx=${CLANGXX:-}
if [[ -z $cxx ]]; then
  for candidate in clang++ clang++-14; do
    if command -v "$candidate" >/dev/null; then
      cxx=$candidate
      break
    fi
  done
fi
[[ -n $cxx ]] || { echo "fuzz/run.sh: clang++ not found (Debian: clang, libclang-rt-14-dev)" >&2; exit 1; }

targets=("$@")
if ((${#targets[@]} == 0)); then
  for file in "$root"/fuzz/*_fuzz.cpp; do
    [[ -e $file ]] && targets+=("$(basename "$file" .cpp)")
  done
fi

for target in "${targets[@]}"; do
  [[ -f $root/fuzz/$target.cpp ]] || { echo "fuzz/run.sh: no fuzz/$target.cpp" >&2; exit 2; }
done
build=$out/build
if ! cmake -S "$root" -B "$build" --preset fuzz -DCMAKE_CXX_COMPILER="$cxx" >"$out/configure.log" 2>&1; then
  cat "$out/configure.log"
  exit 1
fi
cmake --build "$build" --target "${targets[@]}"
echo "fuzz/run.sh: built ${targets[*]} in $build"
[[ $mode == --build ]] && exit 0

failed=()
for target in "${targets[@]}"; do
  work=$out/corpus/$target
  seeds=$root/fuzz/corpus/$target
  args=(-seed=1 -rss_limit_mb=2048 -timeout=10 -max_len="$max_len"
        -print_final_stats=1 -artifact_prefix="$out/$target-")
  if [[ $mode == --smoke ]]; then
    rm -rf "$work"
    args+=(-runs=100000)
  else
    args+=(-max_total_time="$seconds")
  fi
  mkdir -p "$work"
  [[ -f $root/fuzz/$target.dict ]] && args+=(-dict="$root/fuzz/$target.dict")
  dirs=("$work")
  [[ -d $seeds ]] && dirs+=("$seeds")
  if [[ $mode == --smoke ]]; then echo "fuzz/run.sh: $target, 100000 inputs"; else echo "fuzz/run.sh: $target for ${seconds}s"; fi
  if ! "$build/$target" "${args[@]}" "${dirs[@]}" >"$out/$target.log" 2>&1; then
    failed+=("$target")
    tail -n 60 "$out/$target.log"
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^Done' "$out/$target.log" || true
  fi
done
if ((${#failed[@]})); then
  echo "fuzz/run.sh: FAILED: ${failed[*]} (logs and inputs in $out)"
  exit 1
fi
echo "fuzz/run.sh: ${#targets[@]} passed, 0 failed"

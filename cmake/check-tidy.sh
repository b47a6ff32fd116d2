#!/usr/bin/env bash
# Runs clang-tidy (config: .clang-tidy) over every C++ source of the product,
# tracked or new and not yet committed (git's ignore rules aside), with the compile commands of the given build folder (made for
# g++, so clang is told to pass over warning flags it does not know).
set -euo pipefail
clang_tidy=$1
build_dir=$2
mapfile -t files < <(git ls-files --cached --others --exclude-standard --deduplicate \
  -- 'macros/engine/*.cpp' ':!macros/engine/tests/*' ':!macros/engine/bench/*' 'tools/*.cpp' |
  while read -r file; do [[ -f $file ]] && echo "$file"; done)
jobs=$(nproc)
printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -n 4 "$clang_tidy" -p "$build_dir" --quiet --extra-arg=-Wno-unknown-warning-option 2>/dev/null
echo "clang-tidy: ${#files[@]} files clean"

#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it.
set -euo pipefail
clang_format=${1:-clang-format}
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' ':!:**/fixtures/**')
if ((${#files[@]} == 0)); then
  echo "no C++ files"
  exit 0
fi
"$clang_format" --dry-run -Werror "${files[@]}"
echo "clang-format: ${#files[@]} files clean"

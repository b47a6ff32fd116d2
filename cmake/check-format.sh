#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format makes
# of it: tracked files and new ones not yet committed (git's ignore rules aside),
# so a new file is held to the format before its first commit.
set -euo pipefail
clang_format=${1:-clang-format}
mapfile -t files < <(git ls-files --cached --others --exclude-standard --deduplicate \
  -- '*.cpp' '*.h' '*.hpp' ':!:**/fixtures/**' | while read -r file; do [[ -f $file ]] && echo "$file"; done)
if ((${#files[@]} == 0)); then
  echo "no C++ files"
  exit 0
fi
"$clang_format" --dry-run -Werror "${files[@]}"
echo "clang-format: ${#files[@]} files clean"

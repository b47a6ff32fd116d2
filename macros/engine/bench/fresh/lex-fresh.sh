#!/usr/bin/env bash
# Times zuk_lex_file in fresh processes, two builds interleaved (A B A B ...),
# and prints each one's median of every figure: the lexing time the tool
# reports, and the process's elapsed, user and system seconds, peak memory
# and minor page faults as /usr/bin/time measures them.
#
#   lex-fresh.sh [-n ROUNDS] [-e ENTRIES] A_BINARY [B_BINARY]
#
# The input is ENTRIES (default 1 000 000) entries `"keyN" => N,`, written
# once to a temporary file by A. ROUNDS defaults to 9.
set -euo pipefail

rounds=9
entries=1000000
while getopts n:e: option; do
  case $option in
    n) rounds=$OPTARG ;;
    e) entries=$OPTARG ;;
    *) exit 64 ;;
  esac
done
shift $((OPTIND - 1))
[[ $# -ge 1 && $# -le 2 ]] || { sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0" >&2; exit 64; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/entries.txt
"$1" --write "$entries" "$input"

# One run: "lex_ms elapsed user sys max_kb minor_faults".
run() {
  local lexed
  lexed=$(/usr/bin/time -o "$work/time" -f '%e %U %S %M %R' "$1" "$input")
  echo "$(sed -E 's/.*lexed in ([0-9.]+) ms.*/\1/' <<<"$lexed") $(cat "$work/time")"
}

"$1" "$input" >/dev/null  # the input into the page cache
for ((round = 0; round < rounds; ++round)); do
  for binary in "$@"; do
    echo "$binary $(run "$binary")" >>"$work/runs"
  done
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf '%-10s %9s %9s %9s %9s %9s %9s\n' build lex_ms elapsed_s user_s sys_s peak_MiB faults
label=A
for binary in "$@"; do
  figures=()
  for column in 2 3 4 5 6 7; do
    figures+=("$(awk -v b="$binary" -v c=$column '$1 == b { print $c }' "$work/runs" | median)")
  done
  printf '%-10s %9s %9s %9s %9s %9.1f %9s\n' "$label" "${figures[0]}" "${figures[1]}" \
    "${figures[2]}" "${figures[3]}" "$(awk -v kb="${figures[4]}" 'BEGIN { print kb / 1024 }')" \
    "${figures[5]}"
  label=B
done
echo "$rounds rounds, $entries entries; A = $1${2:+, B = $2}"

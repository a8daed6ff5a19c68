#!/usr/bin/env bash
# Peak memory of a count whatever its files hold: it should be bounded by
# the number of counting threads times a fixed size, not grow with the
# length of a line.
#
#   bench/count_memory.sh [BUILD_DIR]
#
# Counts with tallyfox-cli of BUILD_DIR (default build/release), each with
# -j 1 and with every thread:
#   - a small tree of short files (what a count costs anyway),
#   - a sparse file of SPARSE_MB (default 4096) MiB: a line of text, then a
#     hole, all of it one line,
#   - a tree of FILES (default: the processors) one-line files of LINE_MB
#     (default 1024) MiB of code with no line break, all hard links of one
#     file so that they take the disk space of one.
# Prints the peak resident size and the wall time as /usr/bin/time -v
# measures them, and how much each thread took beyond the small tree.
# Everything is made below TMPDIR and removed at the end.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
cli=$build/bin/tallyfox-cli
sparse_mb=${SPARSE_MB:-4096}
line_mb=${LINE_MB:-1024}
threads=$(nproc)
files=${FILES:-$threads}
[ -x "$cli" ] || { echo "$0: no $cli; build the project first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "$0: /usr/bin/time is needed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/count-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/small" "$work/sparse" "$work/lines"

for i in $(seq 1 200); do printf 'int a%d;\n// note\n\n/* block */ int b;\n' "$i" > "$work/small/f$i.c"; done
# Text first, so that the file is taken for text (one of zeros alone is
# not), then the hole.
head -c 16384 /dev/zero | tr '\0' x > "$work/sparse/sparse.c"
truncate -s "${sparse_mb}M" "$work/sparse/sparse.c"
# Code on one line: statements, a block comment, no line break.
yes 'int a = 1; /* note */ b += a; ' | tr -d '\n' | head -c "$((line_mb << 20))" > "$work/lines/line1.c" || true
for i in $(seq 2 "$files"); do ln "$work/lines/line1.c" "$work/lines/line$i.c"; done

# Prints "peak_kib wall exit" of one count.
measure() {
  local report
  report=$( { /usr/bin/time -v "$cli" -q --no-ignore --json "$@" > "$work/out.json"; } 2>&1 || true)
  local rss wall status
  rss=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' <<< "$report")
  wall=$(sed -n 's/^\s*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' <<< "$report")
  status=$(sed -n 's/^\s*Exit status: //p' <<< "$report")
  echo "${rss:-0} ${wall:-?} ${status:-?}"
}

# "files/lines" of the last count, from its JSON.
counted() {
  sed -n 's/^"total": *{"files": *\([0-9]*\), *"lines": *\([0-9]*\).*/\1\/\2/p' "$work/out.json"
}

echo "$(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg); lines of ${sparse_mb} MiB (sparse) and ${line_mb} MiB x $files"
printf '%-34s %7s %10s %10s %12s %5s %s\n' "count" "threads" "peak MiB" "wall" "MiB/thread" "exit" "files/lines"
declare -A base
for j in 1 "$threads"; do
  read -r rss wall status < <(measure -j "$j" "$work/small")
  base[$j]=$rss
  printf '%-34s %7d %10d %10s %12s %5s %s\n' "small tree (200 files)" "$j" $((rss / 1024)) "$wall" "-" "$status" \
    "$(counted)"
done
for what in sparse lines; do
  label="one ${sparse_mb} MiB sparse line" busy=1
  [ "$what" = lines ] && label="$files one-line files of ${line_mb} MiB" busy=$files
  for j in 1 "$threads"; do
    read -r rss wall status < <(measure -j "$j" "$work/$what")
    # Beyond the small tree, per thread that had a file to count.
    per=$(awk -v d=$((rss - base[$j])) -v n=$((j < busy ? j : busy)) 'BEGIN { printf "%.1f", d / 1024 / n }')
    printf '%-34s %7d %10d %10s %12s %5s %s\n' "$label" "$j" $((rss / 1024)) "$wall" "$per" "$status" "$(counted)"
  done
done

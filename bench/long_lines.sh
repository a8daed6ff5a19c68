#!/usr/bin/env bash
# Peak memory of a count whose files hold one enormous line each. A count
# takes a fixed amount per counting thread, whatever the lines' length: a
# line longer than the reader's block is counted from parts of it.
#
#   bench/long_lines.sh [SIZE_MB] [FILES] [TEXT_MB] [BUILD_DIR]
#
# Measures, each with /usr/bin/time -v (wall time, peak resident size):
# - a sparse file of SIZE_MB (default 4096) that starts with 16 KiB of text
#   and goes on with zeros: one line, no disk space; with one thread and
#   with every thread;
# - FILES (default 4) such files, with every thread;
# - a sparse file of zeros alone, which is not text and is skipped after
#   its first 8 KiB;
# - a one-line file of TEXT_MB (default 1024) of real text (code and
#   comments, no line end), which does take that much disk space.
# BUILD_DIR is a build of the project (default build/release).
set -euo pipefail

size_mb=${1:-4096}
files=${2:-4}
text_mb=${3:-1024}
here=$(cd "$(dirname "$0")" && pwd)
build=${4:-$here/../build/release}
cli=$build/bin/tallyfox-cli
[ -x "$cli" ] || { echo "$0: no $cli; build the project first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "$0: /usr/bin/time is needed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/long-lines.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/one" "$work/tree" "$work/zeros" "$work/text"
# Text first, so that the file is read (one of zeros alone is not text and
# is skipped), then the hole: one line of the whole size.
long_line() { head -c 16384 /dev/zero | tr '\0' x > "$1" && truncate -s "${size_mb}M" "$1"; }
long_line "$work/one/sparse.c"
for i in $(seq 1 "$files"); do long_line "$work/tree/line$i.c"; done
truncate -s "${size_mb}M" "$work/zeros/zeros.c"
yes 'int a = b / c; /* note */ s = "// not a comment"; // end ' | tr -d '\n' | head -c "${text_mb}M" \
  > "$work/text/text.c" || true

measure() {
  local label=$1; shift
  local report
  report=$( { /usr/bin/time -v "$cli" -q --no-ignore "$@" > /dev/null; } 2>&1 || true)
  local rss wall status
  rss=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' <<< "$report")
  wall=$(sed -n 's/^\s*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' <<< "$report")
  status=$(sed -n 's/^\s*Exit status: //p' <<< "$report")
  printf '%-44s peak %8d MiB  wall %s  exit %s\n' "$label" $((rss / 1024)) "$wall" "${status:-?}"
}

echo "lines of $size_mb MiB, text line of $text_mb MiB; $(nproc) processors"
measure "one sparse file, -j 1" -j 1 "$work/one"
measure "one sparse file, all threads" "$work/one"
measure "$files one-line files, all threads" "$work/tree"
measure "a sparse file of zeros (not text)" "$work/zeros"
measure "one line of text, -j 1" -j 1 "$work/text"

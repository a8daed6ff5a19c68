#!/usr/bin/env bash
# Peak memory of a count whose files hold one enormous line each: a sparse
# file of zeros (one line of SIZE bytes, no disk space) and a tree of such
# files counted with every processor. The count should take a fixed amount
# per counting thread, whatever the lines' length.
#
#   bench/long_lines.sh [SIZE_MB] [FILES] [BUILD_DIR]
#
# SIZE_MB (default 4096) is the length of each line, FILES (default 4) the
# files of the tree; BUILD_DIR a build of the project (default
# build/release). Reports the wall time and the peak resident size as
# /usr/bin/time -v measures them.
set -euo pipefail

size_mb=${1:-4096}
files=${2:-4}
here=$(cd "$(dirname "$0")" && pwd)
build=${3:-$here/../build/release}
cli=$build/bin/tallyfox-cli
[ -x "$cli" ] || { echo "$0: no $cli; build the project first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "$0: /usr/bin/time is needed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/long-lines.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/one" "$work/tree"
# Text first, so that the file is read (one of zeros alone is not text and
# is skipped), then the hole: one line of the whole size.
long_line() { head -c 16384 /dev/zero | tr '\0' x > "$1" && truncate -s "${size_mb}M" "$1"; }
long_line "$work/one/sparse.c"
for i in $(seq 1 "$files"); do long_line "$work/tree/line$i.c"; done

measure() {
  local label=$1; shift
  local report
  report=$( { /usr/bin/time -v "$cli" -q --no-ignore "$@" > /dev/null; } 2>&1 || true)
  local rss wall status
  rss=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' <<< "$report")
  wall=$(sed -n 's/^\s*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' <<< "$report")
  status=$(sed -n 's/^\s*Exit status: //p' <<< "$report")
  printf '%-40s peak %8d MiB  wall %s  exit %s\n' "$label" $((rss / 1024)) "$wall" "${status:-?}"
}

echo "lines of $size_mb MiB; $(nproc) processors"
measure "one sparse file, -j 1" -j 1 "$work/one"
measure "one sparse file, all threads" "$work/one"
measure "$files one-line files, all threads" "$work/tree"

#!/usr/bin/env bash
# tallyfox-cli against `find | xargs wc -l` on one large source tree with a
# warm cache: wall times with all processors and with one, their ratios and
# the counter's peak memory.
#
#   bench/cli_vs_wc.sh TREE [BUILD_DIR]
#
# TREE is any large tree of sources (the Linux kernel's, say). BUILD_DIR is
# a build of the project (default build/release; a Release or RelWithDebInfo
# build). The shipped languages in BUILD_DIR/dat are used; when they are
# missing, the small set in bench/cli_data stands in.
set -euo pipefail

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 TREE [BUILD_DIR]" >&2
  exit 2
fi
tree=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-$here/../build/release}
cli=$build/bin/tallyfox-cli
for tool in hyperfine /usr/bin/time find xargs wc; do
  command -v "$tool" > /dev/null || { echo "$0: $tool is needed" >&2; exit 2; }
done
[ -x "$cli" ] || { echo "$0: no $cli; build the project first" >&2; exit 2; }

# wc reads every file, so the counter must too, whatever ignore rules the
# tree lies under.
data=(--no-ignore)
if [ ! -f "$build/dat/default/lang_grammar.xml" ]; then
  data+=(--grammar "$here/cli_data/lang_grammar.xml" --filters "$here/cli_data/filter_tree.xml")
  echo "shipped languages not found: using bench/cli_data"
fi
cpus=$(nproc)
runs=${RUNS:-10}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# Quoted so that hyperfine's shell sees each word as it is here.
q() { printf '%q ' "$@"; }
all_cli=$(q "$cli" -q "${data[@]}" "$tree")
one_cli=$(q "$cli" -q -j 1 "${data[@]}" "$tree")
all_wc="find $(q "$tree")-type f -print0 | xargs -0 -P$cpus wc -l > /dev/null"
one_wc="find $(q "$tree")-type f -print0 | xargs -0 wc -l > /dev/null"

# Warm the cache and check that the counter runs at all.
find "$tree" -type f -print0 | xargs -0 cat > /dev/null 2>&1 || true
"$cli" -q "${data[@]}" "$tree" > "$results/table.txt"
echo "tree: $tree ($(find "$tree" -type f | wc -l) files, $(du -sh "$tree" | cut -f1)), $cpus processors"
tail -n 1 "$results/table.txt"

measure() {  # name command
  hyperfine --style basic --warmup 2 --runs "$runs" --export-csv "$results/$1.csv" "$2" > /dev/null
  # mean,stddev of the one row, in seconds
  awk -F, 'NR == 2 { printf "%s %s\n", $2, $3 }' "$results/$1.csv"
}

read -r t_all_cli s_all_cli < <(measure all_cli "$all_cli")
read -r t_all_wc s_all_wc < <(measure all_wc "$all_wc")
read -r t_one_cli s_one_cli < <(measure one_cli "$one_cli")
read -r t_one_wc s_one_wc < <(measure one_wc "$one_wc")

peak() {  # largest resident set of three runs, in MB
  local most=0 kb
  for _ in 1 2 3; do
    kb=$( { /usr/bin/time -f '%M' "$@" > /dev/null; } 2>&1 | tail -n 1)
    [ "$kb" -gt "$most" ] && most=$kb
  done
  echo $((most / 1024))
}
mem_all=$(peak "$cli" -q "${data[@]}" "$tree")
mem_one=$(peak "$cli" -q -j 1 "${data[@]}" "$tree")

verdict() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? "ok" : "MISSED" }'; }
ratio_all=$(awk -v a="$t_all_cli" -v b="$t_all_wc" 'BEGIN { printf "%.2f", a / b }')
ratio_one=$(awk -v a="$t_one_cli" -v b="$t_one_wc" 'BEGIN { printf "%.2f", a / b }')
mem=$((mem_all > mem_one ? mem_all : mem_one))

printf '\n%-34s %10s %10s\n' "" "mean (s)" "stddev"
printf '%-34s %10.3f %10.3f\n' "tallyfox-cli (-j $cpus)" "$t_all_cli" "$s_all_cli"
printf '%-34s %10.3f %10.3f\n' "find | xargs -P$cpus wc -l" "$t_all_wc" "$s_all_wc"
printf '%-34s %10.3f %10.3f\n' "tallyfox-cli -j 1" "$t_one_cli" "$s_one_cli"
printf '%-34s %10.3f %10.3f\n' "find | xargs wc -l" "$t_one_wc" "$s_one_wc"
printf '\nall processors: %s x wc (target 1.6): %s\n' "$ratio_all" "$(verdict "$ratio_all" 1.6)"
printf 'one processor:  %s x wc (target 1.2): %s\n' "$ratio_one" "$(verdict "$ratio_one" 1.2)"
printf 'peak memory:    %s MB with all processors, %s MB with one (target below 200): %s\n' \
  "$mem_all" "$mem_one" "$(verdict "$mem" 199)"

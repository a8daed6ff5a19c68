#!/usr/bin/env bash
# What Git's ignore rules cost tallyfox-cli, and a revision counted from the
# objects against its checkout, on one large Git repository with a warm
# cache (wall times from hyperfine).
#
#   bench/git_bench.sh REPO [REV] [BUILD_DIR]
#
# REPO is a Git work tree whose REV (default HEAD) is checked out and clean:
# the Linux sources made a repository (git init && git add -A && git commit)
# serve well. BUILD_DIR is a build of the project (default build/release).
# The walk alone, without reading files, is measured by bench_walk:
#   TALLYFOX_BENCH_TREE=REPO BUILD_DIR/bin/bench_walk
set -euo pipefail

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 REPO [REV] [BUILD_DIR]" >&2
  exit 2
fi
repo=$(cd "$1" && pwd)
rev=${2:-HEAD}
here=$(cd "$(dirname "$0")" && pwd)
build=${3:-$here/../build/release}
cli=$build/bin/tallyfox-cli
command -v hyperfine > /dev/null || { echo "$0: hyperfine is needed" >&2; exit 2; }
[ -x "$cli" ] || { echo "$0: no $cli; build the project first" >&2; exit 2; }
git -C "$repo" rev-parse --verify -q "$rev^{commit}" > /dev/null || { echo "$0: no commit $rev in $repo" >&2; exit 2; }
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ] || \
   [ "$(git -C "$repo" rev-parse HEAD)" != "$(git -C "$repo" rev-parse "$rev^{commit}")" ]; then
  echo "$0: $repo must be a clean checkout of $rev (the revision is compared with it)" >&2
  exit 2
fi
runs=${RUNS:-10}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

q() { printf '%q ' "$@"; }
measure() {  # name command: mean and stddev in seconds
  hyperfine --style basic --warmup 2 --runs "$runs" --export-csv "$results/$1.csv" "$2" > /dev/null
  awk -F, 'NR == 2 { printf "%s %s\n", $2, $3 }' "$results/$1.csv"
}

# The same files both ways, or the comparison means nothing.
"$cli" -q "$repo" | tail -n 1 > "$results/checkout.txt"
"$cli" -q --rev "$rev" "$repo" | tail -n 1 > "$results/revision.txt"
cmp -s "$results/checkout.txt" "$results/revision.txt" || {
  echo "$0: the revision and its checkout count differently:" >&2
  cat "$results/checkout.txt" "$results/revision.txt" >&2
  exit 1
}
echo "repository: $repo at $rev, $(nproc) processors"
cat "$results/checkout.txt"

read -r t_plain s_plain < <(measure plain "$(q "$cli" -q --no-ignore "$repo")")
read -r t_ignore s_ignore < <(measure ignore "$(q "$cli" -q --ignore "$repo")")
read -r t_rev s_rev < <(measure revision "$(q "$cli" -q --rev "$rev" "$repo")")

printf '\n%-40s %10s %10s\n' "" "mean (s)" "stddev"
printf '%-40s %10.3f %10.3f\n' "checkout, --no-ignore" "$t_plain" "$s_plain"
printf '%-40s %10.3f %10.3f\n' "checkout, Git's ignore rules" "$t_ignore" "$s_ignore"
printf '%-40s %10.3f %10.3f\n' "--rev $rev (objects, no checkout)" "$t_rev" "$s_rev"
awk -v a="$t_ignore" -v b="$t_plain" 'BEGIN { printf "ignore rules cost %+.1f%%\n", (a / b - 1) * 100 }'
awk -v a="$t_rev" -v b="$t_ignore" 'BEGIN { printf "revision / checkout: %.2f\n", a / b }'

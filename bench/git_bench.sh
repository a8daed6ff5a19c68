#!/usr/bin/env bash
# What Git's ignore rules cost tallyfox-cli, and a revision counted from the
# objects against its checkout, on one large Git repository with a warm
# cache (wall times from hyperfine).
#
#   bench/git_bench.sh REPO [REV] [BUILD_DIR]
#
# REPO is a Git work tree whose REV (default HEAD) is checked out and clean:
# the Linux sources made a repository (git init && git add -A && git commit,
# then git gc, so that its objects are packed as in a clone) serve well.
# BUILD_DIR is a build of the project (default build/release). The walk
# alone, without reading files, is measured by bench_walk:
#   TALLYFOX_BENCH_TREE=REPO BUILD_DIR/bin/bench_walk
# The revision and its checkout are timed in ROUNDS rounds (default 3) of
# RUNS runs each (default 10), the two in turn, and compared round by round:
# on a shared machine the speed drifts, and a ratio of runs far apart in time
# means little. The load average before and after is printed with them.
# JOBS passes -j to every count (default: all processors).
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
rounds=${ROUNDS:-3}
jobs=()
[ -n "${JOBS:-}" ] && jobs=(-j "$JOBS")
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

q() { printf '%q ' "$@"; }
measure() {  # name command: mean and stddev in seconds
  hyperfine --style basic --warmup 2 --runs "$runs" --export-csv "$results/$1.csv" "$2" > /dev/null
  awk -F, 'NR == 2 { printf "%s %s\n", $2, $3 }' "$results/$1.csv"
}
load() { cut -d ' ' -f 1-3 /proc/loadavg; }

# The same files both ways, or the comparison means nothing.
"$cli" -q "${jobs[@]}" "$repo" | tail -n 1 > "$results/checkout.txt"
"$cli" -q "${jobs[@]}" --rev "$rev" "$repo" | tail -n 1 > "$results/revision.txt"
cmp -s "$results/checkout.txt" "$results/revision.txt" || {
  echo "$0: the revision and its checkout count differently:" >&2
  cat "$results/checkout.txt" "$results/revision.txt" >&2
  exit 1
}
echo "repository: $repo at $rev, $(nproc) processors, $(git -C "$repo" count-objects -v | awk '/^count:/ { l = $2 } /^in-pack:/ { p = $2 } END { printf "%d objects packed, %d loose", p, l }')"
cat "$results/checkout.txt"
echo "load average before: $(load)"

read -r t_plain s_plain < <(measure plain "$(q "$cli" -q "${jobs[@]}" --no-ignore "$repo")")
read -r t_ignore s_ignore < <(measure ignore "$(q "$cli" -q "${jobs[@]}" --ignore "$repo")")
printf '\n%-40s %10s %10s\n' "" "mean (s)" "stddev"
printf '%-40s %10.3f %10.3f\n' "checkout, --no-ignore" "$t_plain" "$s_plain"
printf '%-40s %10.3f %10.3f\n' "checkout, Git's ignore rules" "$t_ignore" "$s_ignore"
awk -v a="$t_ignore" -v b="$t_plain" 'BEGIN { printf "ignore rules cost %+.1f%%\n", (a / b - 1) * 100 }'

printf '\n%-8s %18s %18s %10s\n' "round" "checkout (s)" "--rev $rev (s)" "rev/checkout"
: > "$results/ratios"
for round in $(seq 1 "$rounds"); do
  checkout=$(q "$cli" -q "${jobs[@]}" "$repo")
  revision=$(q "$cli" -q "${jobs[@]}" --rev "$rev" "$repo")
  # Each round starts with the other one.
  if [ $((round % 2)) -eq 1 ]; then
    read -r t_co s_co < <(measure "co$round" "$checkout")
    read -r t_rev s_rev < <(measure "rev$round" "$revision")
  else
    read -r t_rev s_rev < <(measure "rev$round" "$revision")
    read -r t_co s_co < <(measure "co$round" "$checkout")
  fi
  ratio=$(awk -v a="$t_rev" -v b="$t_co" 'BEGIN { printf "%.2f", a / b }')
  echo "$ratio" >> "$results/ratios"
  printf '%-8s %10.3f ± %5.3f %10.3f ± %5.3f %10s\n' "$round" "$t_co" "$s_co" "$t_rev" "$s_rev" "$ratio"
done
echo "revision / checkout, median of the rounds: $(sort -n "$results/ratios" | awk '{ r[NR] = $1 } END { print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')"
echo "load average after: $(load)"

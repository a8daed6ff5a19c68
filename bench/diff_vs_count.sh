#!/usr/bin/env bash
# `tallyfox-cli diff OLD NEW` against counting OLD and NEW one after the
# other, with a warm cache: wall times and their ratio (the diff should stay
# well under three times the two counts).
#
#   bench/diff_vs_count.sh OLD NEW [BUILD_DIR]
#
# OLD and NEW are two releases of one source tree (two versions of a Debian
# source package, say). BUILD_DIR is a Release or RelWithDebInfo build
# (default build/release). The shipped data and default settings are used,
# and Git ignore rules are not (the trees may lie inside a work tree).
# bench/diff_check.py checks the diff's numbers on the same trees.
set -euo pipefail

if [ $# -lt 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 OLD NEW [BUILD_DIR]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=${3:-$here/../build/release}
cli=$build/bin/tallyfox-cli
command -v hyperfine > /dev/null || { echo "$0: hyperfine is needed" >&2; exit 2; }
[ -x "$cli" ] || { echo "$0: no $cli; build the project first" >&2; exit 2; }
runs=${RUNS:-5}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

q() { printf '%q ' "$@"; }
common=(-q --defaults --no-ignore)
diff_cmd=$(q "$cli" diff "${common[@]}" "$1" "$2")
both_cmd="$(q "$cli" "${common[@]}" "$1") > /dev/null && $(q "$cli" "${common[@]}" "$2")"

hyperfine --warmup 1 --runs "$runs" --export-json "$results/times.json" \
  -n diff "$diff_cmd" -n "count both" "$both_cmd" > /dev/null
python3 - "$results/times.json" <<'PY'
import json, sys
times = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
print(f"diff:       {times['diff']:.3f} s")
print(f"count both: {times['count both']:.3f} s")
print(f"ratio:      {times['diff'] / times['count both']:.2f}")
PY

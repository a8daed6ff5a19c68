#!/usr/bin/env bash
# Scripts without an extension against the same files named .py: both trees
# hold the same bytes, so their times compare per byte. A name no rule
# accepts is decided by its interpreter line, read where the file is
# counted; the bare tree should count at least as fast as the named one.
#
#   bench/scripts_bench.sh [BUILD_DIR] [FILES]
#
# BUILD_DIR is a build of the project (default build/release); FILES the
# number of scripts in each tree (default 50000). The trees are made in a
# temporary folder (under TMPDIR) and removed at the end. RUNS sets the
# runs per command (default 10), JOBS the -j of the all-processor runs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
files=${2:-50000}
cli=$build/bin/tallyfox-cli
runs=${RUNS:-10}
jobs=${JOBS:-$(nproc)}
command -v hyperfine > /dev/null || { echo "$0: hyperfine is needed" >&2; exit 2; }
command -v python3 > /dev/null || { echo "$0: python3 is needed" >&2; exit 2; }
[ -x "$cli" ] || { echo "$0: no $cli; build the project first" >&2; exit 2; }
[ -f "$build/dat/default/filter_tree.xml" ] || { echo "$0: no shipped languages in $build/dat" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 100 files a folder; each script differs a little in length and content,
# as scripts do: a docstring, functions, comments and blank lines.
python3 - "$work" "$files" <<'EOF'
import os, random, sys
root, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(13)
for i in range(count):
    lines = ["#!/usr/bin/env python3", '"""Tool %d."""' % i, "import os", "import sys", ""]
    for f in range(rng.randint(2, 12)):
        lines += ["", "# step %d" % f, "def step_%d(path):" % f,
                  "    total = 0  # running sum", "    for name in os.listdir(path):",
                  "        total += len(name)", "    return total"]
    lines += ["", 'if __name__ == "__main__":', "    print(step_0(sys.argv[1]))", ""]
    text = "\n".join(lines)
    folder = "d%03d" % (i // 100)
    for tree, name in (("bare", "tool%d" % i), ("named", "tool%d.py" % i)):
        os.makedirs(os.path.join(root, tree, folder), exist_ok=True)
        with open(os.path.join(root, tree, folder, name), "w") as out:
            out.write(text)
EOF

args=(-q --no-ignore)
# Both trees must count the same: same files, same lines, same language.
bare=$("$cli" "${args[@]}" "$work/bare")
named=$("$cli" "${args[@]}" "$work/named")
if [ "$bare" != "$named" ]; then
  echo "$0: the two trees count differently:" >&2
  printf '%s\n---\n%s\n' "$bare" "$named" >&2
  exit 1
fi
echo "$files scripts a tree, $(du -sh "$work/bare" | cut -f1) each; load: $(cut -d' ' -f1-3 /proc/loadavg)"
tail -n 1 <<< "$bare"

q() { printf '%q ' "$@"; }
for j in "$jobs" 1; do
  echo
  echo "== -j $j"
  hyperfine --style basic --warmup 2 --runs "$runs" --export-csv "$work/j$j.csv" \
    -n bare "$(q "$cli" "${args[@]}" -j "$j" "$work/bare")" \
    -n named "$(q "$cli" "${args[@]}" -j "$j" "$work/named")" > /dev/null
  awk -F, 'NR > 1 { t[NR - 1] = $2; s[NR - 1] = $3; n[NR - 1] = $1 }
           END { for (i = 1; i <= 2; i++) printf "%-6s %8.3f s  +- %.3f\n", n[i], t[i], s[i];
                 printf "bare / named: %.2f (%s)\n", t[1] / t[2], t[1] <= t[2] ? "ok" : "slower" }' "$work/j$j.csv"
done

#!/usr/bin/env bash
# The count in the application against tallyfox-cli on one tree, under Xvfb.
#
#   bench/ui/run-count-bench.sh [TREE] [BUILD_DIR] [-- bench options]
#
# TREE is any large source tree (the Linux kernel's, say); without one, a
# tree of 75,000 generated sources is made once in BUILD_DIR/bench-tree.
# BUILD_DIR (default build/release) is a Release build with the benchmarks
# and the user interface; it is configured and built when needed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tree=${1:-}
build=$(realpath -m "${2:-$root/build/release}")
shift $(( $# > 2 ? 2 : $# ))
[ "${1:-}" != "--" ] || shift

for tool in xvfb-run python3; do
  command -v "$tool" > /dev/null || { echo "$0: $tool is needed" >&2; exit 2; }
done
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLYFOX_BUILD_TESTS=OFF
fi
cmake --build "$build" --target bench_ui_count tallyfox-cli

if [ -z "$tree" ]; then
  tree=$build/bench-tree
  if [ ! -f "$tree/.complete" ]; then
    rm -rf "$tree"
    echo "writing a tree of 75000 generated sources to $tree"
    python3 "$here/make_tree.py" "$tree" 75000
    touch "$tree/.complete"
  fi
fi

export XDG_CONFIG_HOME=$build/bench-config XDG_CACHE_HOME=$build/bench-cache
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME WAYLAND_DISPLAY
exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" "$build/bin/bench_ui_count" "$tree" "$@"

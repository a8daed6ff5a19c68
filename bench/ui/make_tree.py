#!/usr/bin/env python3
"""Writes a source tree shaped like a large C project, for the benchmarks.

    make_tree.py DIR [FILES]

FILES matched sources (default 75000: .c and .h, a few .S and .py) in nested
folders of about forty files each, sizes from a few hundred bytes to some
tens of kilobytes, plus files that no file type takes. The same arguments
always give the same tree.
"""
import os
import random
import sys


def body(rng, size):
    out = []
    n = 0
    while n < size:
        kind = rng.random()
        if kind < 0.12:
            line = ""
        elif kind < 0.20:
            line = "/* %s */" % ("note " * rng.randint(1, 8)).strip()
        elif kind < 0.26:
            line = "/*\n * %s\n */" % ("block comment text " * rng.randint(1, 4)).strip()
        elif kind < 0.33:
            line = "\tx%d = y%d + %d; // %s" % (n, n, rng.randint(0, 99), "why " * rng.randint(1, 3))
        else:
            line = "\t" * rng.randint(0, 3) + "int v%d = f(\"s%d\", %d);" % (n, n, rng.randint(0, 999))
        out.append(line)
        n += len(line) + 1
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 75000
    rng = random.Random(1)
    folder_files = 40
    written = 0
    folder = 0
    while written < files:
        depth = rng.randint(1, 4)
        parts = ["d%d" % rng.randint(0, 30) for _ in range(depth - 1)] + ["f%d" % folder]
        path = os.path.join(root, *parts)
        os.makedirs(path, exist_ok=True)
        for i in range(min(folder_files, files - written)):
            ext = rng.choices([".c", ".h", ".S", ".py"], [60, 35, 3, 2])[0]
            size = int(rng.lognormvariate(8.6, 1.0))  # about 5 KB typical
            with open(os.path.join(path, "s%d%s" % (i, ext)), "w") as f:
                f.write(body(rng, min(size, 200000)))
            written += 1
        with open(os.path.join(path, "built.o"), "wb") as f:
            f.write(bytes(rng.getrandbits(8) for _ in range(64)))
        with open(os.path.join(path, "README.txt"), "w") as f:
            f.write("not counted\n")
        folder += 1


if __name__ == "__main__":
    main()

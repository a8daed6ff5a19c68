#!/usr/bin/env python3
"""Checks `tallyfox-cli diff OLD NEW` against two plain counts and GNU diff.

    bench/diff_check.py CLI OLD NEW [OPTIONS...]

OPTIONS go to every run of CLI (e.g. --defaults). Checks that the per-language
counts in OLD and NEW equal those of `CLI --json OLD` and `CLI --json NEW`, and
that the lines added and removed, in total and per file, equal what
`diff -N --text --minimal` finds (the shortest edit script; without
--minimal GNU diff may take a longer one on large changes) for each counted file (files that no rule accepts are
left out on both sides). Exits 1 on any difference.
"""
import json
import os
import subprocess
import sys


def run_json(args):
    out = subprocess.run(args, check=True, stdout=subprocess.PIPE).stdout
    return json.loads(out.decode("utf-8", "replace"))


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    cli, old, new = sys.argv[1:4]
    extra = sys.argv[4:]
    diff = run_json([cli, "diff", "--json", "-q", *extra, old, new])
    counts = {side: run_json([cli, "--json", "-q", *extra, side]) for side in (old, new)}
    bad = 0

    # Per language: OLD and NEW as two separate counts give them.
    for side, key in ((old, "old"), (new, "new")):
        plain = {l["name"]: l for l in counts[side]["languages"]}
        for language in diff["languages"]:
            want = plain.get(language["name"], {"files": 0, "lines": 0, "code": 0, "comment": 0, "blank": 0})
            files = language["files"]
            have_files = files["changed"] + files["unchanged"] + (files["removed"] if key == "old" else files["added"])
            got = {"files": have_files}
            for what in ("lines", "code", "comment", "blank"):
                got[what] = language[what][key]
            for what, value in got.items():
                if value != want[what]:
                    print(f"{language['name']}: {what} in {key} is {value}, a count gives {want[what]}")
                    bad += 1
        total = counts[side]["total"]
        for what in ("lines", "code", "comment", "blank"):
            if diff["total"][what][key] != total[what]:
                print(f"total {what} in {key}: {diff['total'][what][key]} against {total[what]}")
                bad += 1

    # Lines added and removed, file by file, against GNU diff.
    def relative(side, doc):
        prefix = os.path.join(side, "")
        return {f["path"][len(prefix):] if f["path"].startswith(prefix) else f["path"] for f in doc["files"]}

    paths = sorted(relative(old, counts[old]) | relative(new, counts[new]))
    reported = {f["path"]: f for f in diff["files"]}
    added = removed = 0
    for path in paths:
        a, b = os.path.join(old, path), os.path.join(new, path)
        if os.path.exists(a) and os.path.exists(b):
            with open(a, "rb") as fa, open(b, "rb") as fb:
                if fa.read() == fb.read():
                    continue
        out = subprocess.run(["diff", "-N", "--text", "--minimal", a, b], stdout=subprocess.PIPE).stdout
        plus = minus = 0
        for line in out.split(b"\n"):
            if line.startswith(b"> "):
                plus += 1
            elif line.startswith(b"< "):
                minus += 1
        added += plus
        removed += minus
        mine = reported.get(path)
        if mine is None or mine["lines"]["added"] != plus or mine["lines"]["removed"] != minus:
            got = (mine["lines"]["added"], mine["lines"]["removed"]) if mine else None
            print(f"{path}: diff finds +{plus} -{minus}, tallyfox-cli {got}")
            bad += 1
    total = diff["total"]["lines"]
    print(f"files compared: {len(paths)}; diff: +{added} -{removed}; "
          f"tallyfox-cli: +{total['added']} -{total['removed']}")
    if (added, removed) != (total["added"], total["removed"]):
        bad += 1
    print("differences:", bad)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

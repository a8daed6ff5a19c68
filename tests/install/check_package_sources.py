#!/usr/bin/env python3
"""The package's sources agree with the rest of the tree: Build-Depends are
exactly the build group of scripts/install-deps (build-essential stands for
the compiler and is implied by Debian's policy; debhelper comes with the
package tools), the packages named in Depends and Recommends are in its run
group, and debian/changelog carries the project's version.

    check_package_sources.py SOURCE_FOLDER VERSION
"""

import re
import subprocess
import sys


def control_field(text, field):
    match = re.search(rf"^{field}:(.*(?:\n[ \t].*)*)", text, re.M)
    if not match:
        return []
    names = []
    for item in match.group(1).split(","):
        item = item.strip()
        if item and not item.startswith("${"):
            names.append(re.split(r"[\s(:]", item)[0])
    return names


def group(source, name):
    out = subprocess.run([f"{source}/scripts/install-deps", "--list", name], check=True, capture_output=True,
                         text=True).stdout
    return set(out.split())


def main():
    source, version = sys.argv[1:3]
    control = open(f"{source}/debian/control", encoding="utf-8").read()
    failures = []
    build_depends = set(control_field(control, "Build-Depends")) - {"debhelper-compat"}
    build = group(source, "build") - {"build-essential"}
    if build_depends != build:
        failures.append(f"Build-Depends and the build group of install-deps differ: only in debian/control "
                        f"{sorted(build_depends - build)}, only in install-deps {sorted(build - build_depends)}")
    run = group(source, "run")
    for field in ("Depends", "Recommends"):
        missing = set(control_field(control, field)) - run
        if missing:
            failures.append(f"{field} names {sorted(missing)}, which install-deps does not install to run")
    changelog = open(f"{source}/debian/changelog", encoding="utf-8").readline()
    found = re.match(r"tallyfox \(([^)]+)\)", changelog)
    if not found or found.group(1) != version:
        failures.append(f"debian/changelog starts with {changelog.strip()!r}, not version {version}")
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

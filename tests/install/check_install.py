#!/usr/bin/env python3
"""Installs the build into a temporary prefix and checks what a desktop and
a shell get from it: the desktop entry and AppStream metainfo pass their
validators, every icon size is there at its size, the manual pages format
without warnings, and the completions and the manual page of tallyfox-cli
offer exactly the options the installed program accepts.

    check_install.py BUILD_FOLDER

Exits 77 (skipped) when the build folder cannot be installed by this user.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

SKIP = 77
APP_ID = "org.tallyfox.Tallyfox"
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def need(tool):
    if shutil.which(tool):
        return True
    # The test command installs every tool; outside CI a missing one skips its check.
    if os.environ.get("CI") == "true":
        fail(f"{tool} is not installed (scripts/install-deps --test installs it)")
    else:
        print(f"skipped: {tool} is not installed")
    return False


def listed_options(program):
    out = run([program, "--list-options"], check=True).stdout
    offered, accepted = set(), set()
    for line in out.splitlines():
        fields = line.split("\t")
        if fields[0] in ("option", "hidden-option"):
            names = {n for n in fields[1:3] if n}
            accepted |= names
            if fields[0] == "option":
                offered |= names
    return offered, accepted


def check_manual(path, expected, what):
    if need("man"):
        formatted = run(["man", "--warnings", "-l", path], env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
        if formatted.returncode != 0 or formatted.stderr.strip():
            fail(f"{what}: man --warnings: {formatted.stderr.strip()}")
    text = open(path, encoding="utf-8").read()
    # The options are the tagged paragraphs of the OPTIONS section.
    section = re.search(r"^\.SH OPTIONS\n(.*?)(?=^\.SH )", text, re.M | re.S)
    if not section:
        fail(f"{what}: no OPTIONS section")
        return
    names = set()
    for tag in re.findall(r"^\.TP\n(.*)$", section.group(1), re.M):
        names |= set(re.findall(r"\\fB(\\-[^\\]*(?:\\-[^\\]*)*)\\fR", tag))
    names = {n.replace("\\-", "-") for n in names}
    if names != expected:
        fail(f"{what}: options {sorted(names ^ expected)} differ from the program's")


def check_bash(script, offered):
    if not need("bash"):
        return
    probe = f"""source {script}
COMP_WORDS=(tallyfox-cli --); COMP_CWORD=1; _tallyfox_cli; printf '%s\\n' "${{COMPREPLY[@]}}"
echo ---
COMP_WORDS=(tallyfox-cli -); COMP_CWORD=1; _tallyfox_cli; printf '%s\\n' "${{COMPREPLY[@]}}"
echo ---
COMP_WORDS=(tallyfox-cli --report ''); COMP_CWORD=2; _tallyfox_cli; printf '%s\\n' "${{COMPREPLY[@]}}"
"""
    out = run(["bash", "--norc", "--noprofile", "-c", probe])
    if out.returncode != 0:
        fail(f"bash completion: {out.stderr.strip()}")
        return
    long_words, all_words, report = (set(p.split()) for p in out.stdout.split("---"))
    if long_words != {o for o in offered if o.startswith("--")}:
        fail(f"bash completion of --: {sorted(long_words ^ {o for o in offered if o.startswith('--')})}")
    if all_words != offered:
        fail(f"bash completion of -: {sorted(all_words ^ offered)}")
    if "--report" in offered and not report:
        fail("bash completion offers no value after --report")


def check_fish(script, offered):
    if not need("fish"):
        return
    out = run(["fish", "--no-config", "-c",
               f"source {script}; complete -C 'tallyfox-cli --'; complete -C 'tallyfox-cli -'"])
    if out.returncode != 0:
        fail(f"fish completion: {out.stderr.strip()}")
        return
    words = {line.split("\t")[0] for line in out.stdout.splitlines() if line.startswith("-")}
    if words != offered:
        fail(f"fish completion: {sorted(words ^ offered)}")


def check_zsh(script, offered):
    if need("zsh"):
        syntax = run(["zsh", "-n", script])
        if syntax.returncode != 0:
            fail(f"zsh completion: {syntax.stderr.strip()}")
    text = open(script, encoding="utf-8").read()
    names = set(re.findall(r"(?<![\w-])(--?[A-Za-z][\w-]*)(?=[\[',}])", text))
    if names != offered:
        fail(f"zsh completion: {sorted(names ^ offered)}")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def main():
    build = os.path.abspath(sys.argv[1])
    if not os.access(build, os.W_OK):
        print("skipped: the build folder is not writable by this user (installing writes its manifest there)")
        return SKIP
    with tempfile.TemporaryDirectory(prefix="tallyfox-install-") as prefix:
        installed = run(["cmake", "--install", build, "--prefix", prefix])
        if installed.returncode != 0:
            fail("cmake --install: " + installed.stderr)
            return 1
        share = os.path.join(prefix, "share")

        desktop = os.path.join(share, "applications", APP_ID + ".desktop")
        if need("desktop-file-validate"):
            out = run(["desktop-file-validate", desktop])
            if out.returncode != 0 or out.stdout.strip():
                fail("desktop-file-validate: " + (out.stdout + out.stderr).strip())
        # "Open with Tallyfox" on a folder: the entry takes folders and passes them on.
        with open(desktop, encoding="utf-8") as f:
            entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        if "%F" not in entry.get("Exec", "").split():
            fail("the desktop entry does not pass the chosen folders to the program")
        if "inode/directory" not in entry.get("MimeType", "").split(";"):
            fail("the desktop entry is not offered for folders")
        metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
        if need("appstreamcli"):
            out = run(["appstreamcli", "validate", "--no-net", metainfo])
            if out.returncode != 0:
                fail("appstreamcli validate: " + (out.stdout + out.stderr).strip())

        icons = os.path.join(share, "icons", "hicolor")
        if not os.path.isfile(os.path.join(icons, "scalable", "apps", APP_ID + ".svg")):
            fail("no scalable icon")
        for size in (16, 22, 24, 32, 48, 64, 128, 256):
            png = os.path.join(icons, f"{size}x{size}", "apps", APP_ID + ".png")
            if not os.path.isfile(png) or png_size(png) != (size, size):
                fail(f"icon {size}x{size}: missing or not {size} pixels square")

        program = os.path.join(prefix, "bin", "tallyfox-cli")
        offered, accepted = listed_options(program)
        # Every offered option is accepted by the parser (a listing that lies is caught here too).
        for option in sorted(offered):
            if option in ("--help", "-h", "--version", "-V", "--list-options"):
                continue
            out = run([program, option, "/nonexistent-folder-for-the-check"])
            if "unknown option" in out.stderr:
                fail(f"{option} is listed but refused: {out.stderr.strip()}")
        man1 = os.path.join(share, "man", "man1")
        check_manual(os.path.join(man1, "tallyfox-cli.1"), offered, "tallyfox-cli(1)")
        app_help = run([os.path.join(prefix, "bin", "tallyfox"), "--help"]).stdout
        app_options = set(re.findall(r"(?<![\w-])(--?[A-Za-z][\w-]*)", app_help.split("\n\n")[2]))
        check_manual(os.path.join(man1, "tallyfox.1"), app_options, "tallyfox(1)")
        check_bash(os.path.join(share, "bash-completion", "completions", "tallyfox-cli"), offered)
        check_zsh(os.path.join(share, "zsh", "vendor-completions", "_tallyfox-cli"), offered)
        check_fish(os.path.join(share, "fish", "vendor_completions.d", "tallyfox-cli.fish"), offered)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

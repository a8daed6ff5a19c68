#!/usr/bin/env python3
"""Helps write and check the fixtures under tests/data/lang/.

    fixtures.py explain FILE...   how each line of a fixture is counted
    fixtures.py check             every fixture's header against the counting
                                  rules, and which tokens a fixture never uses
    fixtures.py build DRAFT...    writes fixtures from annotated drafts

A fixture's first line states its language type and the counts it gives:
    # tallyfox: type=501 total=12 code=7 comment=3 mixed=1 blank=1 [mode=N]

A draft holds one or more fixtures, each introduced by "@@ PATH" (below
tests/data/lang). Every following line starts with the class the line must
get, a blank, and its text:
    c code    m comment (also a blank line inside a block comment)
    x mixed   b blank
The first line of a fixture is its header: its text holds "{}" where the
tallyfox: header goes. "⇥" stands for a tab. "%prefixed PREFIX EXCLUDE CLASS
TEXT" expands to one line per token that languages.prefixed(PREFIX, EXCLUDE)
makes, each the token followed by TEXT (EXCLUDE "-" for none). The build
stops on the first line whose class the counting rules disagree with.
"""

from __future__ import annotations

import re
import string
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree

import languages as table  # noqa: E402
import model  # noqa: E402

REPO = HERE.parent.parent
CORPUS = REPO / "tests" / "data" / "lang"
HEADER = re.compile(rb"tallyfox:((?:\s+\w+=-?\d+)+)")
SHORT = {"code": "c", "code-blank": "c", "comment": "m", "comment-blank": "m", "mixed": "x", "blank": "b",
         "none": "?"}


def by_type() -> dict:
    return {lang.type: lang for lang in table.LANGUAGES}


def model_pair(pair) -> model.Pair:
    return model.Pair(pair[0].encode(), pair[1].encode(), getattr(pair, "nested", False),
                      getattr(pair, "start_column", -1), getattr(pair, "long_bracket", False))


def grammar_of(lang) -> model.Grammar:
    return model.Grammar(
        line=[model.LineToken(t.content.encode(), t.start_column, t.case_sensitive, t.whole_word)
              for t in lang.line_tokens()],
        escapes=[e.encode() for e in lang.escapes],
        blocks=[model_pair(p) for p in lang.blocks],
        strings=[model_pair(p) for p in lang.strings],
        chars=[(a.encode(), b.encode()) for a, b in lang.chars])


def parse_header(data: bytes) -> dict:
    first = data.split(b"\n", 1)[0]
    m = HEADER.search(first)
    if not m:
        raise ValueError("no tallyfox: header in the first line")
    return {k.decode(): int(v) for k, v in re.findall(rb"(\w+)=(-?\d+)", m.group(1))}


def count_file(data: bytes, lang, mode: int):
    grammar = grammar_of(lang)
    tally = model.count(data, lang.builtin or "grammar", grammar, mode)
    if lang.builtin:
        # Coverage of the grammar that mirrors the built-in rules.
        model.count(data, "grammar", grammar, mode)
    return tally, grammar


def unused_tokens(lang, grammar: model.Grammar) -> list[str]:
    out = []
    for i, t in enumerate(lang.line_tokens()):
        if ("line", i) not in grammar.used:
            out.append(f"line comment {t.content!r}")
    for i, e in enumerate(lang.escapes):
        if ("escape", i) not in grammar.used:
            out.append(f"escape {e!r}")
    for kind, items in (("block", lang.blocks), ("string", lang.strings)):
        for i, (a, b) in enumerate(items):
            if (kind + "-start", i) not in grammar.used:
                out.append(f"{kind} start {a!r}")
            if (kind + "-end", i) not in grammar.used:
                out.append(f"{kind} end {b!r}")
    for i, (a, _b) in enumerate(lang.chars):
        if ("char", i) not in grammar.used:
            out.append(f"character literal {a!r}")
    return out


def cmd_explain(paths: list[str]) -> int:
    langs = by_type()
    for p in paths:
        data = Path(p).read_bytes()
        h = parse_header(data)
        lang = langs[h["type"]]
        tally, grammar = count_file(data, lang, h.get("mode", model.DEFAULT_MODE))
        print(f"== {p}: {lang.name} ({lang.type}, {lang.builtin or 'grammar'})")
        for cls, raw in zip(tally.classes, model.split_lines(data)):
            print(f"{SHORT[cls]} | {raw.decode('utf-8', 'replace')}")
        print(f"   counted: {tally.counts.header()}")
        unused = unused_tokens(lang, grammar)
        if unused:
            print("   never used: " + ", ".join(unused))
    return 0


def cmd_check() -> int:
    langs = by_type()
    used: dict = {}
    bad = 0
    for path in sorted(p for p in CORPUS.rglob("*") if p.is_file() and p.name != ".gitattributes"):
        rel = path.relative_to(CORPUS).as_posix()
        data = path.read_bytes()
        try:
            h = parse_header(data)
        except ValueError as e:
            print(f"{rel}: {e}")
            bad += 1
            continue
        lang = langs.get(h.get("type", -1))
        if lang is None:
            print(f"{rel}: unknown type {h.get('type')}")
            bad += 1
            continue
        tally, grammar = count_file(data, lang, h.get("mode", model.DEFAULT_MODE))
        want = model.Counts(h.get("total", -1), h.get("code", -1), h.get("comment", -1), h.get("mixed", -1),
                            h.get("blank", -1))
        if tally.counts != want:
            print(f"{rel}: header says {want.header()}, counted {tally.counts.header()}")
            bad += 1
        if rel.split("/")[0] == lang.slug:
            used.setdefault(lang.type, set()).update(grammar.used)
    for lang in table.LANGUAGES:
        if lang.type not in used:
            print(f"{lang.slug}: no fixture in tests/data/lang/{lang.slug}/")
            bad += 1
            continue
        unused = unused_tokens(lang, model.Grammar(used=used[lang.type]))
        if unused:
            print(f"{lang.slug}: its fixtures never use " + ", ".join(unused))
            bad += 1
    print("all fixtures agree" if not bad else f"{bad} problem(s)")
    return 1 if bad else 0


def expand(line: str) -> list[str]:
    if not line.startswith("%prefixed "):
        return [line]
    parts = line.split(" ", 4)
    prefix, exclude, cls = parts[1], parts[2], parts[3]
    text = parts[4] if len(parts) > 4 else ""
    if exclude == "-":
        exclude = ""
    out = []
    followers = [" ", "\t"] + list(string.digits) + list(string.punctuation)
    for ch in followers:
        if ch not in exclude:
            out.append(f"{cls} {prefix}{ch}{text}")
    for i, ch in enumerate(string.ascii_lowercase):
        if ch not in exclude.lower():
            out.append(f"{cls} {prefix}{ch.upper() if i % 2 else ch}{text}")
    return out


def build_one(rel: str, opts: dict, body: list[str]) -> None:
    langs = {lang.slug: lang for lang in table.LANGUAGES}
    slug = rel.split("/")[0]
    lang = langs[slug]
    lines, classes = [], []
    for raw in body:
        for item in expand(raw):
            cls, _, text = item.partition(" ")
            if cls not in ("c", "m", "x", "b"):
                raise SystemExit(f"{rel}: bad class in {item!r}")
            lines.append(text.replace("⇥", "\t"))
            classes.append(cls)
    if not lines or "{}" not in lines[0]:
        raise SystemExit(f"{rel}: the first line must hold {{}} for the header")
    mode = int(opts.get("mode", model.DEFAULT_MODE))
    if mode != model.DEFAULT_MODE:
        raise SystemExit(f"{rel}: drafts are counted with mode 255 only")
    counts = model.Counts(total=len(lines), code=classes.count("c") + classes.count("x"),
                          comment=classes.count("m") + classes.count("x"), mixed=classes.count("x"),
                          blank=classes.count("b"))
    header = f"tallyfox: type={lang.type} {counts.header()}"
    lines[0] = lines[0].replace("{}", header)
    data = ("\n".join(lines) + "\n").encode("utf-8")
    tally, grammar = count_file(data, lang, mode)
    for n, (want, got, text) in enumerate(zip(classes, tally.classes, lines), 1):
        if SHORT[got] != want:
            raise SystemExit(f"{rel}:{n}: expected {want}, the rules give {SHORT[got]}: {text!r}")
    if tally.counts != counts:
        raise SystemExit(f"{rel}: counts differ: {tally.counts.header()} vs {counts.header()}")
    BUILT_USED.setdefault(lang.slug, set()).update(grammar.used)
    out = CORPUS / rel
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(data)


BUILT_USED: dict = {}


def cmd_build(drafts: list[str]) -> int:
    for d in drafts:
        current, opts, body = None, {}, []
        for line in Path(d).read_text(encoding="utf-8").split("\n"):
            if line.startswith("@@ "):
                if current:
                    build_one(current, opts, body)
                parts = line[3:].split()
                current, opts, body = parts[0], dict(p.split("=", 1) for p in parts[1:]), []
            elif current is not None and line.strip():
                body.append(line)
            elif current is not None and line == "":
                continue
        if current:
            build_one(current, opts, body)
    langs = {lang.slug: lang for lang in table.LANGUAGES}
    for slug, used in BUILT_USED.items():
        unused = unused_tokens(langs[slug], model.Grammar(used=used))
        if unused:
            print(f"{slug}: never uses " + ", ".join(unused))
    return 0


def main(argv: list[str]) -> int:
    if not argv or argv[0] not in ("explain", "check", "build"):
        print(__doc__)
        return 2
    if argv[0] == "explain":
        return cmd_explain(argv[1:])
    if argv[0] == "check":
        return cmd_check()
    return cmd_build(argv[1:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

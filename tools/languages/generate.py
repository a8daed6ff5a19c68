#!/usr/bin/env python3
"""Writes the shipped language files from the table in languages.py.

    tools/languages/generate.py [--out DIR]

writes, below DIR (the repository by default):
    data/dat/default/lang_grammar.xml
    data/dat/default/filter_tree.xml
    docs/languages.md
    tests/data_files/lang_fixtures.txt   (fixtures the default tree resolves by name)

It refuses to write anything when the table is inconsistent: duplicate types,
names or fixture folders, empty tokens, a built-in type missing or bound to
the wrong counter, two languages claiming the same file name without an entry
in PRECEDENCE, or a language without a fixture whose header names its type.
"""

from __future__ import annotations

import argparse
import heapq
import os
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree

import languages as table  # noqa: E402
from languages import Language  # noqa: E402

REPO = HERE.parent.parent
DATA_FILE_VERSION = "1.0.1.183"
ROOT_LABEL = "File Types"
CUSTOM_LANG_TYPE_BASE = 10000
MIN_LANGUAGES = 420
FIXTURE_ROOT = Path("tests/data/lang")


class TableError(Exception):
    pass


# --- file-name patterns -------------------------------------------------------

def _fold(ch: str) -> str:
    return ch.lower() if "A" <= ch <= "Z" else ch


def split_pattern(pattern: str) -> tuple[str, bool]:
    """A pattern ending in a dot accepts only names without a dot."""
    if pattern.endswith("."):
        return pattern[:-1], True
    return pattern, False


def wild_match(pattern: str, name: str) -> bool:
    """'*' any run, '?' one character, ASCII letter case ignored."""
    p = s = 0
    star_p, star_s = -1, 0
    while s < len(name):
        if p < len(pattern) and pattern[p] == "*":
            star_p, star_s = p, s
            p += 1
        elif p < len(pattern) and (pattern[p] == "?" or _fold(pattern[p]) == _fold(name[s])):
            p += 1
            s += 1
        elif star_p >= 0:
            p = star_p + 1
            star_s += 1
            s = star_s
        else:
            return False
    while p < len(pattern) and pattern[p] == "*":
        p += 1
    return p == len(pattern)


def pattern_accepts(pattern: str, name: str) -> bool:
    body, no_dot = split_pattern(pattern)
    if no_dot and "." in name:
        return False
    return wild_match(body, name)


def _literal_ends(pattern: str) -> tuple[str, str]:
    """The literal text before the first and after the last wildcard."""
    cut = [i for i, ch in enumerate(pattern) if ch in "*?"]
    if not cut:
        return pattern.lower(), pattern.lower()
    return pattern[:cut[0]].lower(), pattern[cut[-1] + 1:].lower()


def patterns_overlap(a: str, b: str) -> bool:
    """Whether some file name is accepted by both patterns."""
    pa, na = split_pattern(a)
    pb, nb = split_pattern(b)
    no_dot = na or nb
    # A common name starts with both literal heads and ends with both tails.
    (ha, ta), (hb, tb) = _literal_ends(pa), _literal_ends(pb)
    if not (ha.startswith(hb) or hb.startswith(ha)) or not (ta.endswith(tb) or tb.endswith(ta)):
        return False

    def close(i: int, j: int) -> set:
        out, todo = set(), [(i, j)]
        while todo:
            st = todo.pop()
            if st in out:
                continue
            out.add(st)
            x, y = st
            if x < len(pa) and pa[x] == "*":
                todo.append((x + 1, y))
            if y < len(pb) and pb[y] == "*":
                todo.append((x, y + 1))
        return out

    seen: set = set()
    frontier = close(0, 0)
    while frontier:
        nxt: set = set()
        for i, j in frontier:
            if (i, j) in seen:
                continue
            seen.add((i, j))
            if i == len(pa) and j == len(pb):
                return True
            if i == len(pa) or j == len(pb):
                continue
            ca, cb = pa[i], pb[j]
            wa, wb = ca in "*?", cb in "*?"
            if wa and wb:
                ok = True
            elif wa:
                ok = not (no_dot and cb == ".")
            elif wb:
                ok = not (no_dot and ca == ".")
            else:
                ok = _fold(ca) == _fold(cb) and not (no_dot and ca == ".")
            if ok:
                ni = i if ca == "*" else i + 1
                nj = j if cb == "*" else j + 1
                nxt |= close(ni, nj)
        frontier = nxt
    return False


def patterns_of(lang: Language) -> list[tuple[str, bool]]:
    out = []
    for p in lang.patterns:
        if isinstance(p, tuple):
            out.append((p[0], p[1]))
        else:
            out.append((p, True))
    return out


# --- validation -----------------------------------------------------------------

def validate(langs: list[Language]) -> None:
    errors: list[str] = []
    seen_types, seen_slugs, seen_names = {}, {}, {}
    for lang in langs:
        where = f"{lang.type} {lang.name!r}"
        if not (0 < lang.type <= CUSTOM_LANG_TYPE_BASE):
            errors.append(f"{where}: type outside 1..{CUSTOM_LANG_TYPE_BASE}")
        if lang.type in seen_types:
            errors.append(f"{where}: type also used by {seen_types[lang.type]!r}")
        seen_types[lang.type] = lang.name
        if not lang.name.strip():
            errors.append(f"{lang.type}: empty name")
        key = lang.name.casefold()
        if key in seen_names:
            errors.append(f"{where}: name also used by type {seen_names[key]}")
        seen_names[key] = lang.type
        if not re.fullmatch(r"[a-z0-9_]+", lang.slug):
            errors.append(f"{where}: fixture folder {lang.slug!r} is not lower case letters, digits and _")
        if lang.slug in seen_slugs:
            errors.append(f"{where}: fixture folder {lang.slug!r} also used by {seen_slugs[lang.slug]!r}")
        seen_slugs[lang.slug] = lang.name
        family = lang.type // 100 * 100
        if family not in table.FAMILIES:
            errors.append(f"{where}: no family {family}")

        expected = table.BUILTIN_TYPES.get(lang.type, "")
        if lang.builtin != expected:
            errors.append(f"{where}: counter {lang.builtin or 'grammar'!r}, expected {expected or 'grammar'!r}")
        if bool(lang.builtin) != bool(lang.fit):
            errors.append(f"{where}: a built-in type says why its counter fits, a grammar type does not")

        pats = patterns_of(lang)
        if not pats:
            errors.append(f"{where}: no file patterns")
        folded = [p.casefold() for p, _ in pats]
        if len(set(folded)) != len(folded):
            errors.append(f"{where}: a pattern is listed twice")
        for p, _ in pats:
            if not p or ":" in p or p.strip() != p or "/" in p:
                errors.append(f"{where}: bad pattern {p!r}")

        unticked = not lang.checked or any(not ticked for _, ticked in pats)
        if unticked and not unticked_reason(lang):
            errors.append(f"{where}: starts unticked without a reason (a note \"Unticked: ...\" or UNTICKED_WHY)")

        for t in lang.line_tokens():
            if not t.content:
                errors.append(f"{where}: empty line comment token")
        for e in lang.escapes:
            if not e:
                errors.append(f"{where}: empty escape")
        for kind in ("blocks", "strings", "chars"):
            for pair in getattr(lang, kind):
                if len(pair) != 2 or not pair[0] or not pair[1]:
                    errors.append(f"{where}: incomplete {kind} pair {pair!r}")
        for kind in ("strings", "chars"):
            for pair in getattr(lang, kind):
                if getattr(pair, "nested", False) or getattr(pair, "start_column", -1) != -1:
                    errors.append(f"{where}: only block comments nest or stand at the start of a line: {pair!r}")
        for pair in lang.chars:
            if getattr(pair, "long_bracket", False):
                errors.append(f"{where}: a character literal cannot be a long bracket: {pair!r}")
        for kind in ("blocks", "strings"):
            for pair in getattr(lang, kind):
                if getattr(pair, "long_bracket", False) and (len(pair[0]) < 2 or len(pair[1]) < 2):
                    errors.append(f"{where}: a long bracket needs two bytes at each end: {pair!r}")
        contents = [(t.content, t.start_column, t.case_sensitive, t.whole_word) for t in lang.line_tokens()]
        if len(set(contents)) != len(contents):
            errors.append(f"{where}: a line comment token is listed twice")
        for kind in ("escapes", "blocks", "strings", "chars"):
            items = getattr(lang, kind)
            if len(set(items)) != len(items):
                errors.append(f"{where}: a {kind} token is listed twice")

    for slug in getattr(table, "INTERPRETERS", {}):
        if slug not in seen_slugs:
            errors.append(f"INTERPRETERS names unknown language {slug!r}")
    seen_interpreters: dict = {}
    for lang in langs:
        for name in lang.interpreters:
            if not re.fullmatch(r"[A-Za-z0-9_.+-]+", name):
                errors.append(f"{lang.name}: bad interpreter name {name!r}")
            if name in seen_interpreters:
                errors.append(f"{lang.name}: interpreter {name!r} also named by {seen_interpreters[name]}")
            seen_interpreters[name] = lang.name
    for slug in getattr(table, "CONTENT_CHECKS", {}):
        if slug not in seen_slugs:
            errors.append(f"CONTENT_CHECKS names unknown language {slug!r}")
    for lang in langs:
        if len(lang.checks) > MAX_CHECKS:
            errors.append(f"{lang.name}: more than {MAX_CHECKS} content checks")
        if len(set(lang.checks)) != len(lang.checks):
            errors.append(f"{lang.name}: a content check is listed twice")
        for check in lang.checks:
            problem = check_problem(check)
            if problem:
                errors.append(f"{lang.name}: content check {check.text!r}: {problem}")
    for t in table.BUILTIN_TYPES:
        if t not in seen_types:
            errors.append(f"built-in type {t} has no language")
    if 202 not in seen_types:
        errors.append("type 202 has no language")
    if len(langs) < MIN_LANGUAGES:
        errors.append(f"only {len(langs)} languages, at least {MIN_LANGUAGES} expected")
    if errors:
        raise TableError("\n".join(errors))


# --- content checks (as src/languages/content_checks.cpp reads them) -------------

MAX_CHECKS = 64
MAX_CHECK_TEXT = 64
MAX_WEIGHT = 100
HEAD_BYTES = 4096


def check_problem(check) -> str:
    text = check.text.encode()
    if not text:
        return "the text is empty"
    if len(text) > MAX_CHECK_TEXT:
        return f"the text is longer than {MAX_CHECK_TEXT} bytes"
    if any(b in text for b in (b"\n", b"\r", b"\0")):
        return "the text holds a line break or a NUL"
    if (check.line_start and text[:1] in (b" ", b"\t")) or (check.line_end and text[-1:] in (b" ", b"\t")):
        return "the text begins or ends with a blank at the start or end of a line"
    if not (-MAX_WEIGHT <= check.weight <= MAX_WEIGHT) or check.weight == 0:
        return f"the weight is not a whole number from -{MAX_WEIGHT} to {MAX_WEIGHT} other than 0"
    return ""


def head_view(data: bytes) -> bytes:
    """A file's first lines as the checks see them."""
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    window = data[:HEAD_BYTES]
    if len(data) > HEAD_BYTES:
        cut = window.rfind(b"\n")
        window = window[:cut + 1] if cut >= 0 else b""
    out = [b"\n"]
    lines = window.split(b"\n")
    if window.endswith(b"\n"):
        lines.pop()
    for line in lines:
        out.append(line.lstrip(b" \t").rstrip(b" \t\r") + b"\n")
    return b"".join(out)


def _is_word(byte: int) -> bool:
    return chr(byte).isascii() and (chr(byte).isalnum() or byte == ord("_"))


def check_found(check, view: bytes) -> bool:
    text = check.text.encode()
    hay, needle = (view, text) if check.case_sensitive else (view.lower(), text.lower())
    at = hay.find(needle, 1)
    while at >= 0:
        end = at + len(text)
        ok = ((not check.line_start or view[at - 1] == 10) and (not check.line_end or view[end] == 10)
              and not (check.whole_word and ((_is_word(text[0]) and _is_word(view[at - 1]))
                                             or (_is_word(text[-1]) and _is_word(view[end])))))
        if ok:
            return True
        at = hay.find(needle, at + 1)
    return False


def score(lang: Language, view: bytes) -> int:
    return sum(c.weight for c in lang.checks if check_found(c, view))


_PREFIX_ANY = re.compile(r"[^*?]+\.\*")   # Dockerfile.*
_ANY_SUFFIX = re.compile(r"\*\.[^*?]+")   # *.c


def incidental(a: str, b: str) -> bool:
    """Dockerfile.* and *.c share only names like Dockerfile.c, which do not
    occur; such a name goes to whichever group comes first."""
    return bool((_PREFIX_ANY.fullmatch(a) and _ANY_SUFFIX.fullmatch(b))
                or (_PREFIX_ANY.fullmatch(b) and _ANY_SUFFIX.fullmatch(a)))


_OVERLAPS: dict = {}


def overlaps(langs: list[Language]) -> dict:
    """(slug, slug) -> shared patterns, for every two languages whose
    patterns accept a common file name (incidental overlaps aside)."""
    key = tuple(id(x) for x in langs)
    if key in _OVERLAPS:
        return _OVERLAPS[key]
    # Index the patterns by the last character of their literal tail: two
    # patterns can only share a name when one tail ends the other.
    by_tail: dict = {}
    wild_tail = []
    for lang in langs:
        for p, _ in patterns_of(lang):
            tail = _literal_ends(split_pattern(p)[0])[1]
            (by_tail.setdefault(tail[-1], []) if tail else wild_tail).append((lang, p))
    order = {lang.slug: i for i, lang in enumerate(langs)}
    found: dict = {}
    buckets = list(by_tail.values()) + [[item for bucket in by_tail.values() for item in bucket] + wild_tail]
    seen_pairs = set()
    for n, bucket in enumerate(buckets):
        others = bucket if n < len(buckets) - 1 else wild_tail
        for la, pa in bucket:
            for lb, pb in others:
                pair = tuple(sorted([(la.slug, pa), (lb.slug, pb)]))
                if la is lb or pair in seen_pairs:
                    continue
                seen_pairs.add(pair)
                if incidental(pa, pb) or not patterns_overlap(pa, pb):
                    continue
                a, b = (la, lb) if order[la.slug] < order[lb.slug] else (lb, la)
                shared = found.setdefault((a.slug, b.slug), [])
                for p in ([pa] if pa.casefold() == pb.casefold() else [pa, pb]):
                    if p not in shared:
                        shared.append(p)
    _OVERLAPS[key] = found
    return found


def tree_order(langs: list[Language]) -> list[Language]:
    """Alphabetical, except that each PRECEDENCE winner comes first."""
    by_slug = {lang.slug: lang for lang in langs}
    rank: dict = {}
    errors = []
    for order, _reason in table.PRECEDENCE:
        for slug in order:
            if slug not in by_slug:
                errors.append(f"PRECEDENCE names unknown language {slug!r}")
    for (a, b), shared in overlaps(langs).items():
        covering = [order for order, _ in table.PRECEDENCE if a in order and b in order]
        if not covering:
            errors.append(f"{by_slug[a].name} and {by_slug[b].name} both claim {', '.join(shared)}: "
                          f"add them to PRECEDENCE")
            continue
        order = covering[0]
        first, second = (a, b) if order.index(a) < order.index(b) else (b, a)
        rank.setdefault(first, set()).add(second)
    # A name that only an incidental overlap shares (kconfig.py) goes to the
    # group that comes first, unless PRECEDENCE orders the two.
    for order, _reason in table.PRECEDENCE:
        for i, a in enumerate(order):
            for b in order[i + 1:]:
                if b in rank.get(a, ()) or a not in by_slug or b not in by_slug:
                    continue
                if any(incidental(pa, pb) and patterns_overlap(pa, pb)
                       for pa, _ in patterns_of(by_slug[a]) for pb, _ in patterns_of(by_slug[b])):
                    rank.setdefault(a, set()).add(b)
    if errors:
        raise TableError("\n".join(errors))

    before = {lang.slug: 0 for lang in langs}
    for first, seconds in rank.items():
        for s in seconds:
            before[s] += 1
    heap = [(lang.name.casefold(), lang.slug) for lang in langs if before[lang.slug] == 0]
    heapq.heapify(heap)
    out = []
    while heap:
        _, slug = heapq.heappop(heap)
        out.append(by_slug[slug])
        for s in sorted(rank.get(slug, ())):
            before[s] -= 1
            if before[s] == 0:
                heapq.heappush(heap, (by_slug[s].name.casefold(), s))
    if len(out) != len(langs):
        raise TableError("PRECEDENCE has a cycle")
    return out


# --- XML -------------------------------------------------------------------------

def xml_attr(value: str) -> str:
    out = []
    for ch in value:
        if ch == "&":
            out.append("&amp;")
        elif ch == "<":
            out.append("&lt;")
        elif ch == ">":
            out.append("&gt;")
        elif ch == '"':
            out.append("&quot;")
        elif ch == "'":
            out.append("&apos;")
        elif ord(ch) < 32:
            out.append(f"&#x{ord(ch):02X};")
        else:
            out.append(ch)
    return "".join(out)


def xml_pair(name: str, value: str) -> str:
    # As the XML library writes it, so that loading and saving a shipped file
    # leaves it unchanged: a value holding a double quote is delimited by
    # apostrophes (the quote itself is still written as &quot;).
    quote = "'" if '"' in value else '"'
    return f"{name}={quote}{xml_attr(value)}{quote}"


def element(tag: str, attrs: list[tuple[str, str]], depth: int, children: list[str] | None = None) -> str:
    pad = "    " * depth
    text = " ".join(xml_pair(k, v) for k, v in attrs)
    head = f"{pad}<{tag} {text}" if text else f"{pad}<{tag}"
    if not children:
        return head + " />\n"
    return head + ">\n" + "".join(children) + f"{pad}</{tag}>\n"


PROLOGUE = ('<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n'
            f'<header version="{DATA_FILE_VERSION}" />\n')


def pair_attrs(pair) -> list[tuple[str, str]]:
    """A pair's attributes in the order the loader writes them."""
    attrs = [("start", pair[0]), ("end", pair[1])]
    if getattr(pair, "nested", False):
        attrs.append(("nested", "true"))
    if getattr(pair, "start_column", -1) != -1:
        attrs.append(("start_column", str(pair.start_column)))
    if getattr(pair, "long_bracket", False):
        attrs.append(("long_bracket", "true"))
    return attrs


def lang_grammar_xml(langs: list[Language]) -> str:
    items = []
    for lang in sorted(langs, key=lambda x: x.type):
        kids = []
        for t in lang.line_tokens():
            attrs = [("content", t.content)]
            if t.start_column != -1:
                attrs.append(("start_column", str(t.start_column)))
            if not t.case_sensitive:
                attrs.append(("case_sensitive", "false"))
            if t.whole_word:
                attrs.append(("whole_word", "true"))
            kids.append(element("line_comment", attrs, 2))
        kids += [element("escape", [("content", e)], 2) for e in lang.escapes]
        kids += [element("block_comment", pair_attrs(p), 2) for p in lang.blocks]
        kids += [element("string", pair_attrs(p), 2) for p in lang.strings]
        kids += [element("single_character", [("start", s), ("end", e)], 2) for s, e in lang.chars]
        for c in lang.checks:
            attrs = [("text", c.text), ("weight", str(c.weight))]
            if c.line_start:
                attrs.append(("start_column", "0"))
            if c.line_end:
                attrs.append(("line_end", "true"))
            if c.whole_word:
                attrs.append(("whole_word", "true"))
            if not c.case_sensitive:
                attrs.append(("case_sensitive", "false"))
            kids.append(element("content_check", attrs, 2))
        items.append(element("lang_grammar", [("name", lang.name), ("type", str(lang.type))], 1, kids))
    return PROLOGUE + element("lang_grammars", [], 0, items)


def group_state(states: list[int]) -> int:
    if all(s == 3 for s in states):
        return 3
    if all(s == 1 for s in states):
        return 1
    return 2


def filter_tree_xml(ordered: list[Language]) -> str:
    groups, group_states = [], []
    for lang in ordered:
        files, states = [], []
        for pattern, ticked in patterns_of(lang):
            state = 3 if (lang.checked and ticked) else 1
            states.append(state)
            files.append(element("file", [("text", pattern), ("type", pattern), ("checked", str(state))], 2))
        for name in lang.interpreters:
            state = 3 if lang.checked else 1
            states.append(state)
            line = "#!" + name
            files.append(element("file", [("text", line), ("type", line), ("checked", str(state))], 2))
        state = group_state(states)
        group_states.append(state)
        groups.append(element("language", [("text", lang.name), ("type", str(lang.type)), ("checked", str(state)),
                                           ("expanded", "0")], 1, files))
    root = element("root", [("text", ROOT_LABEL), ("type", ""), ("checked", str(group_state(group_states))),
                            ("expanded", "1")], 0, groups)
    return PROLOGUE + root


# --- resolution and fixtures -------------------------------------------------------

def rules_of(ordered: list[Language], also: Language | None = None) -> list[tuple[Language, list[str]]]:
    """The rules of the default tree: ticked groups in tree order (and the
    group `also` with all its file types ticked)."""
    rules = []
    for lang in ordered:
        pats = [p for p, ticked in patterns_of(lang) if (lang.checked and ticked) or lang is also]
        if pats:
            rules.append((lang, pats))
    return rules


def resolve(rules, name: str) -> Language | None:
    for lang, pats in rules:
        if any(pattern_accepts(p, name) for p in pats):
            return lang
    return None


def candidates(rules, name: str) -> list[Language]:
    """The rule the name gives, then every later rule with content checks
    that accepts the name too: those the file's content chooses among."""
    out = []
    for lang, pats in rules:
        if (not out or lang.checks) and any(pattern_accepts(p, name) for p in pats):
            out.append(lang)
    return out


def resolve_file(rules, name: str, data: bytes) -> tuple[Language | None, bool]:
    """The language the default tree gives a file, and whether its content chose it."""
    found = candidates(rules, name)
    if len(found) < 2:
        return (found[0] if found else None), False
    view = head_view(data)
    best, best_score = found[0], 0
    for lang in found:
        s = score(lang, view)
        if s > best_score:
            best, best_score = lang, s
    return best, True


HEADER_TYPE = re.compile(rb"tallyfox:.*?\btype=(\d+)")


def shared_patterns(ordered: list[Language], also: Language | None = None) -> list[tuple[str, list[Language]]]:
    """Patterns *.ext that several ticked groups give, where the content
    may choose: the ticked groups of each, in tree order."""
    rules = rules_of(ordered, also)
    seen, out = set(), []
    for lang, pats in rules:
        for p in pats:
            if not re.fullmatch(r"\*\.[^*?.]+", p) or p.casefold() in seen:
                continue
            seen.add(p.casefold())
            found = candidates(rules, "x" + p[1:])
            if len(found) > 1:
                out.append((p, found))
    return sorted(out, key=lambda x: x[0].casefold())


def proofs(ordered: list[Language], repo: Path) -> tuple[dict, list[str]]:
    """For each shared pattern and each of its groups, the fixture the
    default tree gives that group (by its content where it shares the name).
    Each unticked group with checks is proved as it works once ticked."""
    found, errors = {}, []
    unticked = [x for x in ordered if x.checks and not (x.checked and all(t for _, t in patterns_of(x)))]
    for also in [None] + unticked:
        rules = rules_of(ordered, also)
        for pattern, langs in shared_patterns(ordered, also):
            for lang in langs:
                folder = repo / FIXTURE_ROOT / lang.slug
                files = sorted(p for p in folder.rglob("*") if p.is_file()) if folder.is_dir() else []
                hits = [p for p in files if pattern_accepts(pattern, p.name)
                        and resolve_file(rules, p.name, p.read_bytes())[0] is lang]
                if hits:
                    found.setdefault((pattern.casefold(), lang.slug), hits[0].relative_to(repo / FIXTURE_ROOT).as_posix())
                elif also is None or lang is also:
                    errors.append(f"{lang.name}: no fixture named {pattern} in {FIXTURE_ROOT / lang.slug} "
                                  f"that the default tree gives {lang.name}" + (" once ticked" if also else ""))
    return found, errors


def fixture_index(ordered: list[Language], repo: Path) -> str:
    errors, lines = [], []
    rules = rules_of(ordered)
    for lang in sorted(ordered, key=lambda x: x.type):
        folder = repo / FIXTURE_ROOT / lang.slug
        files = sorted(p for p in folder.rglob("*") if p.is_file()) if folder.is_dir() else []
        if not files:
            errors.append(f"{lang.name}: no fixture in {FIXTURE_ROOT / lang.slug}")
            continue
        for path in files:
            rel = path.relative_to(repo / FIXTURE_ROOT).as_posix()
            first = path.read_bytes().split(b"\n", 1)[0]
            m = HEADER_TYPE.search(first)
            if not m or int(m.group(1)) != lang.type:
                errors.append(f"{rel}: the header must state type={lang.type}")
            hit, by_content = resolve_file(rules, path.name, path.read_bytes())
            if hit is lang:
                lines.append(f"{lang.type} {rel}" + (" content" if by_content else ""))
    errors += proofs(ordered, repo)[1]
    if errors:
        raise TableError("\n".join(errors))
    head = ("# Written by tools/languages/generate.py. Fixtures that the default filter tree\n"
            "# resolves to the language of their folder: type, path below tests/data/lang, and\n"
            "# \"content\" where several ticked groups accept the name and the content chose.\n")
    return head + "\n".join(lines) + "\n"


# --- documentation -------------------------------------------------------------------

def md_escape(text: str) -> str:
    return text.replace("|", "\\|").replace("*", "\\*").replace("_", "\\_").replace("<", "&lt;")


def md_code(text: str) -> str:
    if "`" in text:
        return "`` " + text + " ``"
    return f"`{text}`"


def unticked_reason(lang: Language) -> str:
    if lang.note.startswith("Unticked"):
        why = lang.note.split(". ")[0].removeprefix("Unticked").lstrip(":, ").rstrip(".")
        return why[:1].upper() + why[1:] + "."
    return table.UNTICKED_WHY.get(lang.slug) or table.UNTICKED_BY_FAMILY.get(lang.type // 100 * 100, "")


def counter_text(lang: Language) -> str:
    return table.BUILTIN_COUNTERS[lang.builtin] if lang.builtin else "grammar"


def docs_md(langs: list[Language], ordered: list[Language]) -> str:
    by_slug = {lang.slug: lang for lang in langs}
    position = {lang.slug: i for i, lang in enumerate(ordered)}
    out = []
    w = out.append
    w("# Languages and file types\n\n")
    w("<!-- Written by tools/languages/generate.py from tools/languages/languages.py; do not edit. -->\n\n")
    w(f"Tallyfox ships {len(langs)} languages in `dat/default/lang_grammar.xml` and the same number of\n"
      "language groups in `dat/default/filter_tree.xml`. Both files, this page and the list of fixtures\n"
      "that the default tree resolves by name are written by `tools/languages/generate.py` from the table\n"
      "in `tools/languages/languages.py`: change the table, run the generator, commit everything together.\n"
      "A test fails when the committed files differ from what the generator writes.\n\n")
    w("Every language has a fixture under `tests/data/lang/<folder>/` whose first line states the counts it\n"
      "must give (`tallyfox: type=N total=... code=... comment=... mixed=... blank=...`). While writing one,\n"
      "`tools/languages/fixtures.py explain FILE` shows how each line is counted.\n\n")
    w("## Numbering\n\n"
      "Types up to 10000 are the shipped languages; the user's own start at 10001. The shipped ones are\n"
      "numbered in families of a hundred:\n\n")
    w("| Types | Family |\n|---|---|\n")
    for base, fam in sorted(table.FAMILIES.items()):
        w(f"| {base}-{base + 99} | {md_escape(fam)} |\n")
    w("\n")
    w("## Built-in counters\n\n"
      "Nine types are counted by built-in counters with fixed rules instead of their grammar (their grammar\n"
      "records the same tokens, for the editor). Each is bound to a language those rules fit:\n\n")
    w("| Type | Language | Counter | Why it fits |\n|---|---|---|---|\n")
    for lang in sorted(langs, key=lambda x: x.type):
        if lang.builtin:
            w(f"| {lang.type} | {md_escape(lang.name)} | {md_escape(counter_text(lang))} | "
              f"{md_escape(lang.fit)} |\n")
    w("\nType 202 (C++) is counted by its grammar, which knows raw strings.\n\n")
    w("## Table of types\n\n"
      "Patterns match the file name only, letter case ignored; `*` is any run of characters, `?` one\n"
      "character, and a pattern ending in a dot accepts only names without a dot (`Makefile*.` takes\n"
      "`Makefile` and `Makefile-linux` but leaves `Makefile.am` to Automake). Unticked groups start\n"
      "unticked in the tree and take part in a count only when the user ticks them.\n")
    for base, fam in sorted(table.FAMILIES.items()):
        members = sorted((x for x in langs if x.type // 100 * 100 == base), key=lambda x: x.type)
        if not members:
            continue
        w(f"\n### {base}: {md_escape(fam)}\n\n")
        w("| Type | Language | Counter | Patterns | Ticked |\n|---|---|---|---|---|\n")
        for lang in members:
            pats = ", ".join(md_code(p) + ("" if ticked else " (unticked)") for p, ticked in patterns_of(lang))
            ticked = "yes" if lang.checked else "no"
            w(f"| {lang.type} | {md_escape(lang.name)} | {'built-in' if lang.builtin else 'grammar'} | "
              f"{pats} | {ticked} |\n")
    w("\n## Unticked by default\n\n"
      "These groups start unticked and count only when the user ticks them: data formats and documents\n"
      "(JSON, XML, CSV, Markdown, reStructuredText...), whose lines are data or prose rather than code,\n"
      "and languages whose file names a more common language shares or whose files are often binary.\n\n")
    w("| Type | Language | Why |\n|---|---|---|\n")
    for lang in sorted(langs, key=lambda x: x.type):
        if lang.checked and all(ticked for _, ticked in patterns_of(lang)):
            continue
        w(f"| {lang.type} | {md_escape(lang.name)} | {md_escape(unticked_reason(lang))} |\n")
    w("\n## Shared patterns and group order\n\n"
      "When two ticked groups claim the same file name the group higher in the tree wins. The tree is\n"
      "alphabetical, except that a group which loses a shared pattern is moved down below the group that\n"
      "wins it. These are the shared patterns, each with its groups in the order they take it:\n\n")
    found = overlaps(langs)
    for order, reason in table.PRECEDENCE:
        shared = set()
        for (a, b), pats in found.items():
            if a in order and b in order:
                shared.update(pats)
        if not shared:  # an incidental overlap that PRECEDENCE settles
            for i, a in enumerate(order):
                for b in order[i + 1:]:
                    for pa, _ in patterns_of(by_slug[a]):
                        for pb, _ in patterns_of(by_slug[b]):
                            if incidental(pa, pb) and patterns_overlap(pa, pb):
                                shared.update([pa, pb])
        names = " > ".join(md_escape(by_slug[s].name) for s in sorted(order, key=lambda s: position[s]))
        w(f"- {', '.join(md_code(p) for p in sorted(shared, key=str.casefold))}: {names}. {md_escape(reason)}\n")
    w("\n## Shared names chosen by content\n\n"
      "Where several ticked groups accept a file's name, its first 4 KiB choose among them (the setting\n"
      "\"Choose the language of shared file names from their content\" on the Statistics page of the\n"
      "preferences, on unless `ChooseLanguageByContent=0` in `preferences.ini`; `tallyfox-cli --no-detect`\n"
      "turns it off for one count). Candidates are the group the name alone gives (the highest in the tree)\n"
      "and every later group with content checks that accepts the name too. Each group scores the weights\n"
      "of its signs that occur in those lines, each sign once; the highest score above zero wins, and on a\n"
      "tie, or when no group scores, the group higher in the tree keeps the file, as with the setting off.\n"
      "A file whose name only one ticked group accepts is never read for this. A file in UTF-16 with a byte\n"
      "order mark is read as its text, as the counters read it. Lines are compared without\n"
      "their indentation and trailing blanks; a sign marked *start* or *end* must begin or end a line\n"
      "(*line*: both), *word* means no letter, digit or `_` next to it, *any case* ignores letter case.\n"
      "The signs are `content_check` elements of the language in `lang_grammar.xml` (attributes `text`,\n"
      "`weight`, `start_column=\"0\"`, `line_end`, `whole_word`, `case_sensitive`), which older loaders\n"
      "pass over. The fixture of each group is one the default tree gives that group by its content.\n\n")
    found, _errors = proofs(ordered, REPO)

    def sign(c) -> str:
        marks = [m for m, on in (("line", c.line_start and c.line_end), ("start", c.line_start and not c.line_end),
                                 ("end", c.line_end and not c.line_start), ("word", c.whole_word),
                                 ("any case", not c.case_sensitive)) if on]
        return f"{md_code(c.text).replace('|', chr(92) + '|')} {' '.join(marks + [str(c.weight)])}"

    groups_of = {p.casefold(): langs for p, langs in shared_patterns(ordered)}
    for x in ordered:
        if not x.checks or (x.checked and all(t for _, t in patterns_of(x))):
            continue
        for p, langs in shared_patterns(ordered, x):
            if x in langs:
                groups_of.setdefault(p.casefold(), [l for l in langs if l is not x])
                current = groups_of[p.casefold()]
                current.insert(next((i for i, l in enumerate(current) if position[l.slug] > position[x.slug]),
                                    len(current)), x)
    w("| Name | Group | Signs | Fixture |\n|---|---|---|---|\n")
    for p in sorted(groups_of):
        for i, lang in enumerate(groups_of[p]):
            unticked = "" if lang.checked and all(t for _, t in patterns_of(lang)) else " (unticked)"
            signs = "; ".join(sign(c) for c in lang.checks) or "none: the name's first group"
            fixture = found.get((p, lang.slug), "")
            w(f"| {md_code(p) if i == 0 else ''} | {md_escape(lang.name)}{unticked} | {signs} | "
              f"{md_code(fixture) if fixture else ''} |\n")
    w("\n## What the grammars cannot say\n\n"
      "Where a language has a rule the model cannot express, its grammar takes the closest reading:\n\n")
    for lang in sorted(langs, key=lambda x: x.type):
        if lang.note:
            w(f"- {md_escape(lang.name)} ({lang.type}): {md_escape(lang.note)}\n")
    w("\n## Interpreter lines\n\n"
      "A file whose name no ticked group accepts is read for its first line (one small block of it):\n"
      "when that is an interpreter line (`#!/bin/sh`, `#!/usr/bin/env python3`, `#!/usr/bin/env -S VAR=1 perl -w`),\n"
      "the group with a ticked `#!name` file type for its program counts it. The program matches by its\n"
      "name, else without its version suffix (`python3.11`, `perl5.36` and `guile-3.0` match `#!python`,\n"
      "`#!perl` and `#!guile`). A name with an extension is read only when the file is executable\n"
      "(`config.guess`): names with unknown extensions are mostly data. A tree without such file types\n"
      "never reads a file to choose its group.\n\n"
      "| Language | Interpreters |\n|---|---|\n")
    for lang in ordered:
        if lang.interpreters:
            w(f"| {md_escape(lang.name)} | {', '.join(md_code(n) for n in lang.interpreters)} |\n")
    w("\n## Grammar attributes\n\n"
      "Four attributes in `lang_grammar.xml` say what plain tokens cannot; a loader that does not know\n"
      "them reads the tokens alone, and a grammar without them counts as it always did:\n\n"
      "- `nested=\"true\"` on a block comment: the comment opens again inside itself and closes when every\n"
      "  opener is closed; only its own opener nests (D's `/+ +/` ignores `/*` inside).\n"
      "- `start_column=\"0\"` on a block comment: it opens, and closes, only as the first thing on a line\n"
      "  (leading blanks aside): Perl's POD, Raku's `=begin pod`, Ruby's `=begin`/`=end`.\n"
      "- `long_bracket=\"true\"` on a block comment or a string: any number of `=` may stand before the last\n"
      "  byte of the start, and the pair closes only at its end with as many `=` (Lua's `--[==[ ... ]==]`).\n"
      "  A long-bracket comment is tried before the line comments, so `--` stays a line comment.\n"
      "- `whole_word=\"true\"` on a line comment: it counts only when no letter, digit or `_` follows\n"
      "  (batch `REM`, not `remove.exe`).\n\n")
    users = {}
    for lang in sorted(langs, key=lambda x: x.type):
        for kind, attr in (("blocks", "nested"), ("blocks", "start_column"), ("blocks", "long_bracket"),
                           ("strings", "long_bracket")):
            if any((getattr(p, attr, -1) != -1) if attr == "start_column" else getattr(p, attr, False)
                   for p in getattr(lang, kind)):
                users.setdefault(attr, []).append(lang.name)
        if any(t.whole_word for t in lang.line_tokens()):
            users.setdefault("whole_word", []).append(lang.name)
    for attr in ("nested", "start_column", "long_bracket", "whole_word"):
        if attr in users:
            names = ", ".join(md_escape(n) for n in dict.fromkeys(users[attr]))
            w(f"Languages with `{attr}`: {names}.\n\n")
    w("General choices:\n\n"
      "- At each position a line comment is tried before a block comment, so a block comment that begins\n"
      "  with a line-comment token could never open (CMake's `#[[`, Julia's `#=`,\n"
      "  CoffeeScript's `###`, Nim's `#[`, Raku's ``#`(``, and PHP's `#[`, an attribute). There the line\n"
      "  comment is listed as the prefix followed by each other character, letter case ignored, so both\n"
      "  readings work; only the prefix alone on a line (a bare `#` in a comment block) is then read as\n"
      "  code. MATLAB keeps the plain `%` instead: its help texts are full of bare `%` lines and its\n"
      "  `%{ %}` blocks are rare.\n"
      "- Languages where `#` starts a comment only at the start of a word (shells, YAML, Autoconf) list\n"
      "  `#` at the start of a line and ` #` / a tab and `#` anywhere, so `$#`, `${#x}` and `${x#y}` stay code.\n"
      "  A `#!` interpreter line counts as a comment, like any other line that starts with `#`.\n"
      "- Comment markers that must stand at the start of a line (INI `;`, Dockerfile, ignore lists,\n"
      "  crontab, COBOL and Fortran column markers, batch `REM`) use a start column of 0, which is the first\n"
      "  character after leading blanks.\n"
      "- Strings are followed where a comment marker inside one is likely (URLs in strings, `#` in Ruby\n"
      "  route strings) and left out where stray quotes are common in plain text (YAML, shell heredocs,\n"
      "  HTML text), since an unclosed string runs on to the next quote, lines later.\n")
    return "".join(out)


# --- main ------------------------------------------------------------------------------

def build(repo: Path) -> dict[str, str]:
    langs = table.LANGUAGES
    validate(langs)
    ordered = tree_order(langs)
    return {
        "data/dat/default/lang_grammar.xml": lang_grammar_xml(langs),
        "data/dat/default/filter_tree.xml": filter_tree_xml(ordered),
        "docs/languages.md": docs_md(langs, ordered),
        "tests/data_files/lang_fixtures.txt": fixture_index(ordered, repo),
    }


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", type=Path, default=REPO, help="folder to write below (default: the repository)")
    args = ap.parse_args(argv)
    try:
        files = build(REPO)
    except TableError as e:
        print(f"generate.py: {e}", file=sys.stderr)
        return 1
    for rel, text in files.items():
        path = args.out / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        tmp = path.with_name(path.name + ".tmp")
        with open(tmp, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.replace(tmp, path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""A small model of how Tallyfox classifies lines, for the language tools.

It follows the counting rules of the engine (grammar-driven classifier, the
built-in counters, the table-driven counter and the tallying of a line), so
that a fixture's expected counts can be checked and each of its lines
explained while it is written. The engine's own tests are the authority; this
model only has to agree with them.
"""

from __future__ import annotations

from dataclasses import dataclass, field

# StatisticsMode bits.
BLANK_IN_BLOCK_AS_COMMENT = 0x01
MIXED_AS_CODE = 0x02
MIXED_AS_COMMENT = 0x04
STRING_SPANS_LINES = 0x08
BLANK_IN_STRING_AS_BLANK = 0x10
DEFAULT_MODE = 255

WHITE = b" \t\r\n\v\f"


@dataclass
class Counts:
    total: int = 0
    code: int = 0
    comment: int = 0
    mixed: int = 0
    blank: int = 0

    def header(self) -> str:
        return (f"total={self.total} code={self.code} comment={self.comment} "
                f"mixed={self.mixed} blank={self.blank}")


# What one line was tallied as: "code", "comment", "mixed", "blank" (also a
# blank line inside a string counted as blank), "comment-blank" (a blank line
# inside a block comment counted as comment), "code-blank" (a blank line in a
# string counted as code) or "none".
@dataclass
class Tally:
    counts: Counts = field(default_factory=Counts)
    mode: int = DEFAULT_MODE
    classes: list = field(default_factory=list)

    def add(self, cls: str) -> None:
        c = self.counts
        self.classes.append(cls)
        if cls == "code" or cls == "code-blank":
            c.code += 1
        elif cls == "comment" or cls == "comment-blank":
            c.comment += 1
        elif cls == "blank":
            c.blank += 1
        elif cls == "mixed":
            c.mixed += 1
            if self.mode & MIXED_AS_CODE:
                c.code += 1
            if self.mode & MIXED_AS_COMMENT:
                c.comment += 1

    def blank_in_block(self) -> None:
        self.add("comment-blank" if self.mode & BLANK_IN_BLOCK_AS_COMMENT else "blank")

    def blank_in_string(self) -> None:
        self.add("blank" if self.mode & BLANK_IN_STRING_AS_BLANK else "code-blank")

    def flags(self, has_code: bool, has_comment: bool) -> None:
        if has_code and has_comment:
            self.add("mixed")
        elif has_comment:
            self.add("comment")
        elif has_code:
            self.add("code")
        else:
            self.classes.append("none")


def split_lines(data: bytes) -> list[bytes]:
    """Lines as the reader delivers them: split at LF, no empty last line."""
    if not data:
        return []
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    return lines


def trim(line: bytes) -> bytes:
    return line.strip(WHITE)


def _fold(b: int) -> int:
    return b + 32 if 65 <= b <= 90 else b


def match_at(line: bytes, pos: int, token: bytes) -> bool:
    if not token or pos + len(token) > len(line):
        return False
    return line[pos:pos + len(token)] == token


def skip_char(g, line: bytes, pos: int, c: int):
    """Where the single-character literal c opening at pos ends, or None when
    the line ends before it could close. A literal holds one character, or an
    escape and one character, before its closer; otherwise it is no literal."""
    g.used.add(("char", c))
    n = len(line)
    q = pos + len(g.chars[c][0])
    if q >= n - 1:
        return None
    e = g.match_escape(line, q)
    if e >= 0:
        g.used.add(("escape", e))
        q += len(g.escapes[e])
        if q >= n - 1:
            return None
    return q + 1 + len(g.chars[c][1]) if match_at(line, q + 1, g.chars[c][1]) else pos + 1


def match_at_nocase(line: bytes, pos: int, token: bytes) -> bool:
    if not token or pos + len(token) > len(line):
        return False
    return all(_fold(line[pos + i]) == _fold(t) for i, t in enumerate(token))


WORD = frozenset(b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_")


@dataclass
class LineToken:
    content: bytes
    start_column: int = -1
    case_sensitive: bool = True
    whole_word: bool = False


@dataclass
class Pair:
    """A block comment or string pair; indexes as (start, end)."""
    start: bytes
    end: bytes
    nested: bool = False
    start_column: int = -1
    long_bracket: bool = False

    def __getitem__(self, i):
        return (self.start, self.end)[i]

    def __iter__(self):
        return iter((self.start, self.end))

    def is_long(self) -> bool:
        return self.long_bracket and len(self.start) >= 2 and len(self.end) >= 2

    def extras(self) -> bool:
        return self.nested or self.start_column == 0 or self.long_bracket


def as_pair(p) -> Pair:
    return p if isinstance(p, Pair) else Pair(p[0], p[1])


def long_open(token: bytes, line: bytes, pos: int):
    """Length and level of token at pos with '=' signs before its last byte, or None."""
    head = token[:-1]
    if not match_at(line, pos, head):
        return None
    q = pos + len(head)
    while q < len(line) and line[q] == ord("="):
        q += 1
    if q >= len(line) or line[q] != token[-1]:
        return None
    return q + 1 - pos, q - pos - len(head)


def long_close(token: bytes, level: int, line: bytes, pos: int) -> int:
    want = token[:-1] + b"=" * level + token[-1:]
    return len(want) if match_at(line, pos, want) else 0


@dataclass
class Grammar:
    """A grammar in list form (the compact form answers the same way)."""
    line: list = field(default_factory=list)      # LineToken
    escapes: list = field(default_factory=list)   # bytes
    blocks: list = field(default_factory=list)    # (start, end) bytes
    strings: list = field(default_factory=list)
    chars: list = field(default_factory=list)
    # Which tokens matched while counting, for coverage reports.
    used: set = field(default_factory=set)

    def match_line(self, line: bytes, pos: int) -> int:
        for i, t in enumerate(self.line):
            if t.start_column == 0 and pos != 0:
                continue
            ok = (match_at(line, pos, t.content) if t.case_sensitive
                  else match_at_nocase(line, pos, t.content))
            after = pos + len(t.content)
            if ok and t.whole_word and after < len(line) and line[after] in WORD:
                ok = False
            if ok:
                return i
        return -1

    def __post_init__(self) -> None:
        self.blocks = [as_pair(p) for p in self.blocks]
        self.strings = [as_pair(p) for p in self.strings]

    def extras(self) -> bool:
        return any(p.extras() for p in self.blocks) or any(p.is_long() for p in self.strings)

    def opener(self, items, line: bytes, pos: int):
        """(index, length, level) of the first pair opening at pos, or None."""
        for i, p in enumerate(items):
            if p.is_long():
                hit = long_open(p.start, line, pos)
                if hit:
                    return i, hit[0], hit[1]
            elif (p.start_column != 0 or pos == 0) and match_at(line, pos, p.start):
                return i, len(p.start), 0
        return None

    @staticmethod
    def _first(items, line: bytes, pos: int) -> int:
        for i, tok in enumerate(items):
            if match_at(line, pos, tok):
                return i
        return -1

    def match_escape(self, line, pos):
        return self._first(self.escapes, line, pos)

    def match_block(self, line, pos):
        for i, p in enumerate(self.blocks):
            if (p.start_column != 0 or pos == 0) and match_at(line, pos, p.start):
                return i
        return -1

    def match_string(self, line, pos):
        return self._first([s for s, _ in self.strings], line, pos)

    def match_char(self, line, pos):
        return self._first([s for s, _ in self.chars], line, pos)


class ParseState:
    def __init__(self) -> None:
        self.major = 0
        self.index = -1
        self.depth = 0


def grammar_parse_line_extras(g: Grammar, line: bytes, st: ParseState):
    """The scan for grammars with nested, line-start or long-bracket pairs."""
    has_code = False
    has_comment = st.major == 2
    n = len(line)
    pos = 0
    has_long = any(p.is_long() for p in g.blocks)

    def open_comment(hit):
        b, length, level = hit
        st.major, st.index = 2, b
        st.depth = level if g.blocks[b].is_long() else 1
        g.used.add(("block-start", b))
        return pos + length

    while pos < n:
        if st.major == 0:
            if has_long:
                hit = g.opener(g.blocks, line, pos)
                if hit and g.blocks[hit[0]].is_long():
                    has_comment = True
                    pos = open_comment(hit)
                    continue
            i = g.match_line(line, pos)
            if i >= 0:
                g.used.add(("line", i))
                return has_code, True
            c = g.match_char(line, pos)
            if c >= 0:
                has_code = True
                pos = skip_char(g, line, pos, c)
                if pos is None:
                    return has_code, has_comment
                continue
            hit = g.opener(g.blocks, line, pos)
            if hit:
                has_comment = True
                pos = open_comment(hit)
                continue
            hit = g.opener(g.strings, line, pos)
            if hit:
                has_code = True
                st.major, st.index, st.depth = 1, hit[0], hit[2]
                g.used.add(("string-start", hit[0]))
                pos += hit[1]
                continue
            e = g.match_escape(line, pos)
            if e >= 0:
                has_code = True
                g.used.add(("escape", e))
                pos += len(g.escapes[e]) + 1
                continue
            if line[pos] not in b" \t":
                has_code = True
            pos += 1
        elif st.major == 1:
            e = g.match_escape(line, pos)
            if e >= 0:
                has_code = True
                g.used.add(("escape", e))
                pos += len(g.escapes[e]) + 1
                continue
            p = g.strings[st.index] if 0 <= st.index < len(g.strings) else Pair(b"", b"")
            length = long_close(p.end, st.depth, line, pos) if p.is_long() else \
                (len(p.end) if match_at(line, pos, p.end) else 0)
            if length:
                has_code = True
                st.major = 0
                g.used.add(("string-end", st.index))
                pos += length
                continue
            if line[pos] not in b" \t":
                has_code = True
            pos += 1
        elif st.major == 2:
            p = g.blocks[st.index] if 0 <= st.index < len(g.blocks) else Pair(b"", b"")
            at_start = p.start_column != 0 or pos == 0
            if p.is_long():
                length = long_close(p.end, st.depth, line, pos)
                if length:
                    st.major = 0
                    g.used.add(("block-end", st.index))
                    pos += length
                    continue
            elif at_start and match_at(line, pos, p.end):
                st.depth -= 1
                if not p.nested or st.depth <= 0:
                    st.major = 0
                g.used.add(("block-end", st.index))
                pos += len(p.end)
                continue
            elif p.nested and at_start and match_at(line, pos, p.start):
                st.depth += 1
                pos += len(p.start)
                continue
            pos += 1
        else:
            pos += 1
    return has_code, has_comment


def grammar_parse_line(g: Grammar, line: bytes, st: ParseState):
    if g.extras():
        return grammar_parse_line_extras(g, line, st)
    has_code = False
    has_comment = st.major == 2
    n = len(line)
    pos = 0
    while pos < n:
        if st.major == 0:
            i = g.match_line(line, pos)
            if i >= 0:
                g.used.add(("line", i))
                return has_code, True
            c = g.match_char(line, pos)
            if c >= 0:
                has_code = True
                pos = skip_char(g, line, pos, c)
                if pos is None:
                    return has_code, has_comment
                continue
            b = g.match_block(line, pos)
            if b >= 0:
                has_comment = True
                st.major, st.index = 2, b
                g.used.add(("block-start", b))
                pos += len(g.blocks[b][0])
                continue
            s = g.match_string(line, pos)
            if s >= 0:
                has_code = True
                st.major, st.index = 1, s
                g.used.add(("string-start", s))
                pos += len(g.strings[s][0])
                continue
            e = g.match_escape(line, pos)
            if e >= 0:
                has_code = True
                g.used.add(("escape", e))
                pos += len(g.escapes[e]) + 1
                continue
            if line[pos] not in b" \t":
                has_code = True
            pos += 1
        elif st.major == 1:
            e = g.match_escape(line, pos)
            if e >= 0:
                has_code = True
                g.used.add(("escape", e))
                pos += len(g.escapes[e]) + 1
                continue
            end = g.strings[st.index][1] if 0 <= st.index < len(g.strings) else b""
            if match_at(line, pos, end):
                has_code = True
                st.major = 0
                g.used.add(("string-end", st.index))
                pos += len(end)
                continue
            if line[pos] not in b" \t":
                has_code = True
            pos += 1
        elif st.major == 2:
            p = g.blocks[st.index] if 0 <= st.index < len(g.blocks) else Pair(b"", b"")
            end = p.end if (p.start_column != 0 or pos == 0) else b""
            if match_at(line, pos, end):
                st.major = 0
                g.used.add(("block-end", st.index))
                pos += len(end)
                continue
            pos += 1
        else:
            pos += 1
    return has_code, has_comment


# Built-in counters ---------------------------------------------------------

def apostrophe_parse_line(line: bytes, st: ParseState):
    has_code, has_comment = False, st.major == 2
    n, p = len(line), 0
    while p < n:
        b = line[p]
        if st.major == 0:
            if b == ord("'"):
                return has_code, True
            if b == ord('"'):
                has_code = True
                st.major, st.index = 1, 0
            elif b not in b" \t":
                has_code = True
            p += 1
        else:
            if b == ord("\\"):
                has_code = True
                p += 2
                continue
            if b == ord('"'):
                has_code = True
                st.major = 0
            elif b not in b" \t":
                has_code = True
            p += 1
    return has_code, has_comment


def slash_parse_line(line: bytes, st: ParseState):
    has_code, has_comment = False, st.major == 2
    n, p = len(line), 0
    last = n - 1
    while p < n:
        b = line[p]
        nx = line[p + 1] if p + 1 < n else 0
        if st.major == 0:
            if b == ord("/") and nx == ord("/"):
                return has_code, True
            if b == ord("/") and nx == ord("*"):
                has_comment = True
                st.major, st.index = 2, -1
                p += 2
                continue
            if b == ord("/"):
                has_code = True
                p += 1
                continue
            if b == ord("'"):
                has_code = True
                q = p + 1
                if q >= last:
                    return has_code, has_comment
                if line[q] == ord("\\"):
                    q += 1
                    if q >= last:
                        return has_code, has_comment
                if q + 1 < n and line[q + 1] == ord("'"):
                    p = q + 2
                else:
                    p += 1
                continue
            if b == ord('"'):
                has_code = True
                st.major, st.index = 1, -1
                p += 1
                continue
            if b == ord("\\"):
                has_code = True
                p += 2
                continue
            if b not in b" \t":
                has_code = True
            p += 1
        elif st.major == 1:
            if b == ord("\\"):
                has_code = True
                p += 2
                continue
            if b == ord('"'):
                has_code = True
                st.major = 0
            elif b not in b" \t":
                has_code = True
            p += 1
        else:
            if b == ord("*") and nx == ord("/"):
                st.major = 0
                p += 2
                continue
            p += 1
    return has_code, has_comment


def standard_loop(data: bytes, mode: int, parse) -> Tally:
    t = Tally(mode=mode)
    st = ParseState()
    for raw in split_lines(data):
        t.counts.total += 1
        if st.major == 1 and not (mode & STRING_SPANS_LINES):
            st.major = 0
        line = trim(raw)
        if not line:
            if st.major == 2:
                t.blank_in_block()
            elif st.major == 1:
                t.blank_in_string()
            else:
                t.add("blank")
            continue
        t.flags(*parse(line, st))
    return t


def leading_token_loop(data: bytes, mode: int, token: bytes) -> Tally:
    def parse(line, st):
        if line.startswith(token):
            return False, True
        return True, False
    return standard_loop(data, mode, parse)


def block_flag_loop(data: bytes) -> Tally:
    t = Tally(mode=DEFAULT_MODE)
    in_block = False
    for raw in split_lines(data):
        t.counts.total += 1
        line = trim(raw)
        if not line:
            if in_block:
                t.blank_in_block()
            else:
                t.add("blank")
            continue
        has_code, has_comment = False, in_block
        in_string = False
        n, p, last = len(line), 0, len(line) - 1
        while p < n:
            b = line[p]
            nx = line[p + 1] if p + 1 < n else 0
            if b == ord("/") and nx == ord("/") and not in_block and not in_string:
                has_comment = True
                break
            if b == ord("'") and not in_block and not in_string:
                has_code = True
                q = p + 1
                if q >= last:
                    break
                if line[q] == ord("\\"):
                    q += 1
                if q >= last:
                    break
                q += 1
                if q >= last:
                    break
                p = q + 1 if line[q] == ord("'") else p + 1
                continue
            if b == ord("/") and nx == ord("*"):
                if in_block:
                    p += 1
                elif in_string:
                    has_code = True
                    p += 1
                else:
                    in_block = True
                    has_comment = True
                    p += 2
                continue
            if b == ord("*") and nx == ord("/"):
                if not in_block:
                    has_code = True
                    p += 1
                else:
                    in_block = False
                    p += 2
                continue
            if b == ord("\\"):
                if not in_block:
                    has_code = True
                    p += 2
                else:
                    p += 1
                continue
            if b == ord('"'):
                if not in_block:
                    in_string = not in_string
                    has_code = True
                p += 1
                continue
            if not in_block and b not in b" \t":
                has_code = True
            p += 1
        if has_code and has_comment:
            t.add("mixed")
        elif has_comment:
            t.add("comment")
        elif has_code:
            t.add("code")
        else:
            t.add("blank")
    return t


# The table-driven counter: ten states, four actions.
_TABLE = {
    0: [(b"/", 1, "A"), (b'"', 6, "A"), (b"'", 8, "A"), (None, 0, "A")],
    1: [(b"/", 2, "B"), (b"*", 3, "B"), (None, 0, "B")],
    2: [(None, 2, "C")],
    3: [(b"*", 4, "C"), (None, 3, "C")],
    4: [(b"/", 0, "D"), (b"\\", 5, "C"), (b"*", 4, "C"), (None, 3, "C")],
    5: [(None, 3, "C")],
    6: [(b"\\", 7, "E"), (b'"', 0, "E"), (None, 6, "E")],
    7: [(None, 6, "E")],
    8: [(b"\\", 9, "E"), (b"'", 0, "E"), (None, 8, "E")],
    9: [(None, 8, "E")],
}
_EOL = {0: 0, 1: 0, 2: 0, 3: 3, 4: 3, 5: 3, 6: 6, 7: 6, 8: 0, 9: 0}


def state_table_loop(data: bytes) -> Tally:
    t = Tally(mode=DEFAULT_MODE)
    state = 0
    for raw in split_lines(data):
        code_seen = comment_seen = 0
        pending = False
        t.counts.total += 1
        line = trim(raw)
        if not line:
            t.add("comment-blank" if state == 3 else "blank")
            continue
        n = len(line)
        for p in range(n):
            b = line[p]
            last = p == n - 1
            for byte, nxt, action in _TABLE[state]:
                if byte is None or b == byte[0]:
                    break
            if action == "A":
                if b not in b"/ \t":
                    pending = True
                action = "E"
            if action == "B":
                if b in b"/*":
                    if pending:
                        code_seen += 1
                        pending = False
                    comment_seen += 1
                else:
                    pending = True
                if last:
                    if code_seen > 0 and comment_seen > 0:
                        t.add("mixed")
                    elif b in b"/*":
                        t.add("comment")
                    else:
                        t.add("code")
            elif action == "D":
                if comment_seen == 0:
                    comment_seen = 1
                pending = False
                action = "C"
            if action == "C" and last:
                t.add("mixed" if code_seen > 0 else "comment")
            elif action == "E" and last:
                t.add("mixed" if comment_seen > 0 else "code")
            if last:
                nxt = _EOL[nxt]
            if ((state == 8 and nxt == 8) or (state == 9 and nxt == 8)) and not last \
                    and line[p + 1] != ord("'"):
                nxt = 0
            state = nxt
    return t


def count(data: bytes, counter: str, grammar: Grammar | None, mode: int = DEFAULT_MODE) -> Tally:
    """Counts one file's bytes with the named counter."""
    if counter == "apostrophe":
        return standard_loop(data, mode, apostrophe_parse_line)
    if counter == "slash":
        return standard_loop(data, mode, slash_parse_line)
    if counter == "leading;":
        return leading_token_loop(data, mode, b";")
    if counter == "leading#":
        return leading_token_loop(data, mode, b"#")
    if counter == "blockflag":
        return block_flag_loop(data)
    if counter == "statetable":
        return state_table_loop(data)
    assert grammar is not None
    return standard_loop(data, mode, lambda line, st: grammar_parse_line(grammar, line, st))

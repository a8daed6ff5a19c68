"""Inputs of the attack cases and checks of their results, shared by the
rows of cases.py."""

import json
import os
import re
import signal
import socket
import stat
import subprocess
import time
import xml.dom.minidom

from attack import Skip

C_FILE = b"int a;\n// note\n\n/* block */ int b;\n"  # 4 lines: code, comment, blank, mixed
C_LINES = 4


# ---------------------------------------------------------------- trees

def files(names, data=C_FILE, under="tree"):
    """A build step: these files (relative to `under`) with the same text."""

    def build(ctx):
        for n in names:
            ctx.write(os.path.join(under, n), data)

    return build


def steps(*builds):
    def build(ctx):
        for b in builds:
            b(ctx)

    return build


def links(pairs, under="tree"):
    """Symbolic links: (name, target) pairs."""

    def build(ctx):
        for name, target in pairs:
            p = ctx.path(under, name)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            os.symlink(target, p)

    return build


def specials(under="tree"):
    """A FIFO, a socket and (as root) a device, each with a counted name,
    and links to endless devices."""

    def build(ctx):
        d = ctx.path(under)
        os.makedirs(d, exist_ok=True)
        os.mkfifo(os.path.join(d, "fifo.c"))
        s = socket.socket(socket.AF_UNIX)
        s.bind(os.path.join(d, "socket.c"))
        s.close()
        if ctx.root:
            os.mknod(os.path.join(d, "zero.c"), 0o644 | stat.S_IFCHR, os.makedev(1, 5))
        os.symlink("/dev/zero", os.path.join(d, "zero-link.c"))
        os.symlink("/dev/stdin", os.path.join(d, "stdin-link.c"))
        os.symlink("fifo.c", os.path.join(d, "fifo-link.c"))

    return build


def deep(levels, under="tree", name="d"):
    """`levels` nested folders with a file at every 1000th level and at the
    bottom; paths soon pass PATH_MAX, so the folders are made relative to an
    open descriptor."""

    def build(ctx):
        top = ctx.path(under)
        os.makedirs(top, exist_ok=True)
        fd = os.open(top, os.O_RDONLY | os.O_DIRECTORY)
        try:
            for level in range(levels):
                os.mkdir(name, dir_fd=fd)
                nfd = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
                os.close(fd)
                fd = nfd
                if (level + 1) % 1000 == 0 or level + 1 == levels:
                    f = os.open("f.c", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
                    os.write(f, C_FILE)
                    os.close(f)
        finally:
            os.close(fd)

    return build


def wide(count, under="tree"):
    def build(ctx):
        d = ctx.path(under)
        os.makedirs(d, exist_ok=True)
        for i in range(count):
            with open(os.path.join(d, "f%06d.c" % i), "wb") as f:
                f.write(C_FILE)

    return build


def spread(folders, per_folder, under="tree", data=C_FILE):
    """Files spread over folders two levels deep."""

    def build(ctx):
        for i in range(folders):
            d = ctx.path(under, "p%03d" % (i % 10), "q%04d" % i)
            os.makedirs(d, exist_ok=True)
            for j in range(per_folder):
                with open(os.path.join(d, "f%03d.c" % j), "wb") as f:
                    f.write(data)

    return build


def sparse(rel, size, head=b""):
    """A file of `size` bytes of zeros that takes no disk space: one line.
    `head` is written first (text there makes the file pass for text)."""

    def build(ctx):
        p = ctx.path(rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(head)
            f.truncate(size)

    return build


def one_line_files(count, size, pattern, under="tree"):
    """`count` names of one file (hard links: the disk space of one) that
    holds a single line of `size` bytes: `pattern` over and over, no line
    end."""

    def build(ctx):
        d = ctx.path(under)
        os.makedirs(d, exist_ok=True)
        first = os.path.join(d, "line0.c")
        block = pattern * max(1, (1 << 20) // len(pattern))
        with open(first, "wb") as f:
            left = size
            while left > 0:
                left -= f.write(block[:left])
        for i in range(1, count):
            os.link(first, os.path.join(d, "line%d.c" % i))

    return build


# Names with bytes a terminal, a parser or a report could choke on.
HOSTILE_NAMES = [
    b"bell\x07esc\x1b]0;title\x07.c",
    b"invalid\xff\xfe utf8.c",
    b"cr\rlf\nin name.c",
    b"tab\tquote\"amp&lt<gt>.c",
    b"c1 \xc2\x9b csi \xe2\x80\xae rlo.c",
    b"comma,semicolon;'apostrophe'.c",
    b"=cmd|' \\C calc'!A0.c",
    "\u00e9t\u00e9 \u263a.c".encode(),
    b"x" * 253 + b".c",  # 255 bytes, the longest name
]


def hostile_names(under="tree"):
    def build(ctx):
        d = os.fsencode(ctx.path(under))
        os.makedirs(d, exist_ok=True)
        for n in HOSTILE_NAMES:
            with open(os.path.join(d, n), "wb") as f:
                f.write(C_FILE)

    return build


# ---------------------------------------------------------------- data files

def damaged(rel, kind):
    """A damaged or oversized copy of a data file at `rel`."""

    def build(ctx):
        p = ctx.path(rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        if kind == "folder":
            os.makedirs(p)
            return
        with open(p, "wb") as f:
            if kind == "empty":
                pass
            elif kind == "binary":
                f.write(bytes(range(256)) * 64)
            elif kind == "truncated":
                source = os.path.join(ctx.data, os.path.basename(rel))
                text = b"[Main]\nWindowPlacement=0,1,10,10,800,600\n[Options]\nStatisticsMode=25"
                if os.path.exists(source):
                    with open(source, "rb") as src:
                        text = src.read()
                f.write(text[: len(text) // 2])
            elif kind == "huge":
                f.truncate(65 << 20)  # past the loader's limit, no disk space
            elif kind == "deep":
                f.write(b'<?xml version="1.0"?>\n' + b"<a>" * 200000 + b"</a>" * 200000)
            elif kind == "nul":
                f.write(b"<?xml version=\"1.0\"?>\n<lang_grammars>\0\0\0</lang_grammars>\n")
            else:
                raise ValueError(kind)

    return build


# ---------------------------------------------------------------- full disks

def full_disk(rel="full", inodes=True):
    """A file system with no room at `rel`: a small tmpfs when root may
    mount one. Without it the case skips; the /dev/full cases stand in."""

    def build(ctx):
        d = ctx.mount_tmpfs(rel, "256k")
        ctx.fill(d, inodes=inodes)

    return build


# ---------------------------------------------------------------- during a run

def signal_after(sig, seconds):
    def during(ctx, proc):
        time.sleep(seconds)
        if proc.poll() is None:
            os.killpg(proc.pid, sig)

    return during


def change_files(action, under="tree", after=0.2):
    """While the count runs: remove, truncate or grow every file below
    `under`."""

    def during(ctx, proc):
        time.sleep(after)
        for top, _, names in os.walk(ctx.path(under)):
            for n in names:
                p = os.path.join(top, n)
                try:
                    if action == "vanish":
                        os.unlink(p)
                    elif action == "shrink":
                        os.truncate(p, 3)
                    elif action == "grow":
                        with open(p, "ab") as f:
                            f.write(C_FILE * 100)
                except OSError:
                    pass

    return during


# ---------------------------------------------------------------- checks

def json_result(r):
    try:
        return json.loads(r.out.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as e:
        raise AssertionError("the JSON does not parse: %s" % e)


def counted(files=None, lines=None, errors=None):
    """Check of a --json run: the totals, and how many errors it lists."""

    def check(ctx, r):
        try:
            doc = json_result(r)
        except AssertionError as e:
            return [str(e)]
        complaints = []
        total = doc.get("total", {})
        if files is not None and total.get("files") != files:
            complaints.append("%s files counted, expected %d" % (total.get("files"), files))
        if lines is not None and total.get("lines") != lines:
            complaints.append("%s lines counted, expected %d" % (total.get("lines"), lines))
        if errors is not None and len(doc.get("errors", [])) != errors:
            complaints.append("%d errors listed, expected %d" % (len(doc.get("errors", [])), errors))
        return complaints

    return check


def beside_a_short_copy(cmd, short="short"):
    """A command: `cmd` after a count of `short` (unlimited), whose one
    file holds the same kind of line, cut short; see counts_like_the_short_copy."""

    def run(ctx):
        ctx.short = ctx.run(["CLI", "--json", short])
        return ctx.run(cmd, limits=ctx.case.limits)

    return run


def counts_like_the_short_copy(files):
    """Check of beside_a_short_copy: `files` files counted, none failed, and
    each with the counts of the short copy's line (a line is one line
    whatever its length)."""
    keys = ("lines", "code", "comment", "mixed", "blank")

    def check(ctx, r):
        try:
            short = json_result(ctx.short)["files"]
            doc = json_result(r)
        except (AssertionError, KeyError) as e:
            return [str(e)]
        if len(short) != 1:
            return ["the short copy counted %d files" % len(short)]
        want = {k: short[0].get(k) for k in keys}
        complaints = []
        if doc.get("errors"):
            complaints.append("errors: %s" % doc["errors"][:3])
        if len(doc.get("files", [])) != files:
            complaints.append("%d files counted, expected %d" % (len(doc.get("files", [])), files))
        for f in doc.get("files", []):
            got = {k: f.get(k) for k in keys}
            if got != want:
                complaints.append("%s counted %s, its short copy %s" % (f.get("path"), got, want))
        return complaints

    return check


def no_silent_zeros(ctx, r):
    """Every file of the JSON has lines: one that could not be read is an
    error, not a file of 0 lines (every file the cases make has a line)."""
    try:
        doc = json_result(r)
    except AssertionError as e:
        return [str(e)]
    zeros = [f["path"] for f in doc.get("files", []) if f.get("lines") == 0]
    return ["counted as 0 lines: %s" % zeros[:5]] if zeros else []


def no_leftovers(folder, keep=()):
    """Nothing in `folder` but the files named in `keep` (and the filling of
    a full disk): no temporary file left behind."""

    def check(ctx, r):
        d = ctx.path(folder)
        extra = [n for n in os.listdir(d) if not n.startswith((".fill", ".inode")) and n not in keep]
        return ["left behind in %s: %s" % (folder, extra)] if extra else []

    return check


def chmod(rel, mode):
    def build(ctx):
        os.chmod(ctx.path(rel), mode)

    return build


def read_only_folder(rel):
    """A folder holding one file that nobody but root may write into."""

    def build(ctx):
        ctx.write(os.path.join(rel, "keep"), b"x", 0o444)
        os.chmod(ctx.path(rel), 0o555)

    return build


def unchanged(rel, content):
    def check(ctx, r):
        with open(ctx.path(rel), "rb") as f:
            now = f.read()
        return [] if now == content else ["%s changed (%d bytes, was %d)" % (rel, len(now), len(content))]

    return check


def all_of(*checks):
    def check(ctx, r):
        complaints = []
        for c in checks:
            complaints.extend(c(ctx, r) or [])
        return complaints

    return check


def report_parses(fmt, rel, names):
    """The report at `rel` parses as `fmt` and names every file of `names`
    (as far as the format can hold its bytes)."""

    def check(ctx, r):
        with open(ctx.path(rel), "rb") as f:
            data = f.read()
        if fmt == "xml":
            try:
                xml.dom.minidom.parseString(data)
            except Exception as e:  # noqa: BLE001 - any parse failure is the finding
                return ["the xml report does not parse: %s" % e]
        if fmt in ("xml", "html", "csv"):
            # Each name's leading letters, which every format keeps as they are.
            missing = [n for n in names if re.match(rb"[A-Za-z0-9]*", n).group(0) not in data]
            return ["the %s report lacks %s" % (fmt, missing)] if missing else []
        if fmt == "xls":
            try:
                import xlrd  # noqa: PLC0415 - only this check needs it
            except ImportError:
                raise Skip("no xlrd")
            try:
                book = xlrd.open_workbook(file_contents=data)
            except Exception as e:  # noqa: BLE001
                return ["the xls report does not open: %s" % e]
            rows = book.sheet_by_index(0).nrows
            return [] if rows >= len(names) else ["the xls report has %d rows" % rows]
        raise ValueError(fmt)

    return check


def app_ran(ctx, r):
    """The application showed its window, did what the case's actions asked
    and closed when asked."""
    complaints = []
    if not getattr(r, "window", False):
        complaints.append("no window appeared")
    else:
        if getattr(r, "failed", None):
            complaints.append(r.failed)
        if not getattr(r, "closed", False):
            complaints.append("the window did not close when asked")
    return complaints


def count_and_export(rel, seconds=240):
    """Actions of an application run: F5 counts the ticked folders; once the
    count is over (Ctrl+E is refused while its progress shows) the results
    are exported as CSV to `rel` through the export dialog, and the dialog
    that says so is closed."""

    def count(desk):
        desk.keys(desk.main, "F5")

    def export(desk):
        path = desk.ctx.path(rel)
        dialog = desk.wait_window("^Save As$", seconds, poke=lambda: desk.keys(desk.main, "ctrl+e"))
        desk.type(dialog, path)
        # Return again while the dialog stays: the first can go to the
        # completion list that typing a path opens on a slow machine.
        for attempt in range(4):
            time.sleep(1)
            if attempt == 0 or dialog in desk.windows("^Save As$"):
                desk.keys(dialog, "Return")
            deadline = time.monotonic() + 15
            while not os.path.exists(path) and time.monotonic() < deadline:
                desk.alive()
                time.sleep(0.5)
            if os.path.exists(path):
                break
        else:
            raise AssertionError("no report written to %s" % rel)
        # The dialog that names the report, in front of the main window.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            others = [w for w in desk.windows() if w != desk.main]
            if others:
                desk.keys(others[0], "Escape")
                break
            time.sleep(0.5)

    return [count, export]


def app_report_counted(rel, files, lines):
    """The CSV report the application exported at `rel` holds these totals."""

    def check(ctx, r):
        try:
            text = ctx.read(rel).decode("utf-8", "replace")
        except OSError as e:
            return ["no report: %s" % e]
        totals = dict(re.findall(r"^Total (File Count|Lines):,(\d+),", text, re.M))
        complaints = []
        if totals.get("File Count") != str(files):
            complaints.append("%s files in the report, expected %d" % (totals.get("File Count"), files))
        if totals.get("Lines") != str(lines):
            complaints.append("%s lines in the report, expected %d" % (totals.get("Lines"), lines))
        return complaints

    return check


def app_with(damage, **run):
    """A command: the application started over a prepared user data folder
    (run: what else ctx.run_app is given)."""

    def cmd(ctx):
        ctx.app_install()
        damage(ctx)
        return ctx.run_app(seconds=45, **run)

    return cmd


def source_folder(rel):
    """The application's preferences with `rel` as its one ticked source folder."""

    def damage(ctx):
        profile_text("preferences.ini", "[SRC_DIR_LIST]\nDir0=%s\nChecked0=2\n" % ctx.path(rel))(ctx)

    return damage


def user_files(name, kind):
    """Damage to the application's user data file `name`, wherever the
    application looks for its user data."""

    def damage(ctx):
        for folder in (ctx.path("app", "dat", "user"), os.path.join(ctx.home, ".local/share/tallyfox"),
                       os.path.join(ctx.home, ".config/tallyfox")):
            rel = os.path.relpath(os.path.join(folder, name), ctx.dir)
            damaged(rel, kind)(ctx)

    return damage


def profile_text(name, text):
    def damage(ctx):
        for folder in (ctx.path("app", "dat", "user"), os.path.join(ctx.home, ".local/share/tallyfox"),
                       os.path.join(ctx.home, ".config/tallyfox")):
            ctx.write(os.path.join(folder, name), text)

    return damage


SIGINT = signal.SIGINT
SIGTERM = signal.SIGTERM

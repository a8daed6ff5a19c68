#!/usr/bin/env python3
"""The attack suite: bad input, faults and load, one row per attack.

Each row says how its input is built, what is run, what must come out and
how long it may take (see attack.Case). ctest runs every row as the test
attack.<name>; `cases.py --cli PATH [--app PATH] [--case NAME]` runs them by
hand (--keep leaves each case's folder for a look).
"""

import os
import resource
import sys

from attack import Case, main
from builders import (C_FILE, C_LINES, HOSTILE_NAMES, SIGINT, SIGTERM, all_of, app_ran, app_report_counted, app_with,
                      beside_a_short_copy, change_files, chmod, count_and_export, counted,
                      counts_like_the_short_copy, damaged, deep, files, full_disk, hostile_names, json_result, links,
                      no_leftovers, no_silent_zeros, one_line_files, profile_text, read_only_folder, report_parses,
                      signal_after, source_folder, sparse, specials, spread, steps, unchanged, user_files, wide)

NOT_CRASHED = None  # any exit status that is not a crash or a hang


# ---- builders and checks of the rows on saving, data-file costs and scale

def fifo(rel):
    def build(ctx):
        os.makedirs(os.path.dirname(ctx.path(rel)), exist_ok=True)
        os.mkfifo(ctx.path(rel))

    return build


def symlink(rel, target):
    def build(ctx):
        os.symlink(target, ctx.path(rel))

    return build


def folder_mode(rel, mode):
    def build(ctx):
        os.chmod(ctx.path(rel), mode)

    return build


def still_link_to(rel, target_rel, starts):
    """`rel` is still a symbolic link, and the file it names holds the new report."""

    def check(ctx, r):
        if not os.path.islink(ctx.path(rel)):
            return ["%s is no longer a link" % rel]
        with open(ctx.path(target_rel), "rb") as f:
            head = f.read(len(starts))
        return [] if head == starts else ["%s does not hold the report: %r" % (target_rel, head)]

    return check


HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n<header version="1.0.1.183" />\n'


def grammar(rel, body):
    def build(ctx):
        ctx.write(rel, HEAD + "<lang_grammars>" + body + "</lang_grammars>\n")

    return build


def ini_with_folders(count):
    lines = ["[SRC_DIR_LIST]"] + ["Dir%d=/no/such/folder%d\nChecked%d=%d" % (i, i, i, 1 + i % 2) for i in range(count)]
    return "\n".join(lines) + "\n"


def filter_tree_with_groups(count):
    group = '<language text="G%d" type="101" checked="3"><file text="*.c" type="*.c" checked="3"/></language>\n'
    return (HEAD + '<root text="All" type="" checked="3" expanded="1">\n' + "".join(group % i for i in range(count))
            + "</root>\n")


# A comment token given as a character reference above U+00FF.
SMILEY_GRAMMAR = ('<lang_grammar name="Smiley" type="5"><line_comment content="&#x263A;" /></lang_grammar>')
SMILEY_FILTERS = (HEAD + '<root text="All" type="" checked="3" expanded="1"><language text="Smiley" type="5" '
                  'checked="3"><file text="*.sm" type="*.sm" checked="3"/></language></root>\n')


def comments_counted(comment):
    def check(ctx, r):
        try:
            total = json_result(r).get("total", {})
        except AssertionError as e:
            return [str(e)]
        return [] if total.get("comment") == comment else ["%s comment lines, expected %d" % (total.get("comment"),
                                                                                             comment)]

    return check


SAVING_ROWS = [
    Case("report_through_a_link_stays_a_link",
         build=steps(files(["a.c"]), lambda ctx: ctx.write("keep/report.csv", b"old"),
                     symlink("report.csv", "keep/report.csv")),
         cmd=["CLI", "--report", "csv", "-o", "{dir}/report.csv", "tree"],
         check=all_of(still_link_to("report.csv", "keep/report.csv", b"File Name,"), no_leftovers("keep",
                                                                                                 keep=("report.csv",))),
         timeout=30),
    Case("report_to_a_read_only_file",
         build=steps(files(["a.c"]), lambda ctx: ctx.write("out/report.csv", b"old", 0o444)),
         cmd=["CLI", "--report", "csv", "-o", "{dir}/out/report.csv", "tree"], exit=1, err=[r"read-only"],
         check=all_of(unchanged("out/report.csv", b"old"), no_leftovers("out", keep=("report.csv",))), timeout=30),
    Case("report_to_a_fifo_without_reader", build=steps(files(["a.c"]), fifo("out/fifo")),
         cmd=["CLI", "--report", "csv", "-o", "{dir}/out/fifo", "tree"], exit=1, err=[r"not a regular file"],
         timeout=10),
    Case("report_to_a_device", build=files(["a.c"]), cmd=["CLI", "--report", "csv", "-o", "/dev/null", "tree"],
         exit=1, err=[r"not a regular file"], timeout=10),
    Case("report_without_room_for_a_temporary_file",
         build=steps(files(["a.c"]), lambda ctx: ctx.write("locked/report.csv", b"old"), folder_mode("locked", 0o555)),
         cmd=["CLI", "--report", "csv", "-o", "{dir}/locked/report.csv", "tree"], exit=1, user="nobody",
         err=[r"no temporary file"], check=unchanged("locked/report.csv", b"old"), timeout=30),
    Case("csv_to_stdout_without_a_temporary_folder", build=files(["a.c"]),
         cmd=lambda ctx: ctx.run(["CLI", "--report", "csv", "tree"],
                                 env=dict(ctx.env(), TMPDIR=ctx.path("no such folder"))),
         out=[r"^File Name,Extension,", r"Total Lines:,"], timeout=30),
]

DATA_COST_ROWS = [
    Case("untyped_languages_after_the_largest_type",
         build=steps(files(["a.c"]), grammar("g.xml", '<lang_grammar name="last" type="2147483647"/>'
                                                      + '<lang_grammar name="x"/>' * 80000)),
         cmd=["CLI", "--grammar", "{dir}/g.xml", "tree"], exit=(0, 1), timeout=20),
    Case("four_million_empty_languages", build=steps(files(["a.c"]), grammar("g.xml", "<a/>" * 4000000)),
         cmd=["CLI", "--grammar", "{dir}/g.xml", "tree"], exit=1, err=[r"elements"], limits={"as": 1 << 30},
         timeout=30, needs=("nosan",)),
    Case("too_many_tokens_in_one_language",
         build=steps(files(["a.c"]), grammar("g.xml", '<lang_grammar name="Wide" type="1">'
                                                      + '<escape content="ab"/>' * 20000 + "</lang_grammar>")),
         cmd=["CLI", "--grammar", "{dir}/g.xml", "tree"], exit=1, err=[r"'Wide' holds more than"], timeout=30),
    Case("character_reference_above_u00ff_in_a_token",
         build=steps(files(["a.sm"], data="\u263a a comment\ncode\n".encode()), grammar("g.xml", SMILEY_GRAMMAR),
                     lambda ctx: ctx.write("f.xml", SMILEY_FILTERS)),
         cmd=["CLI", "--grammar", "{dir}/g.xml", "--filters", "{dir}/f.xml", "--json", "tree"],
         check=comments_counted(1), timeout=30),
]

SCALE_ROWS = [
    Case("app_window_placement_beyond_the_screen",
         cmd=app_with(profile_text("tallyfox.ini", "[MainDlg]\nWindowPlacement=0,0,32767,32767,1,0\n")),
         exit=0, check=app_ran, timeout=90, needs=("app",)),
    Case("app_80000_source_folders", cmd=app_with(profile_text("preferences.ini", ini_with_folders(80000))),
         exit=0, check=app_ran, timeout=90, needs=("app",)),
    Case("app_400000_filter_groups", cmd=app_with(profile_text("filter_tree.xml", filter_tree_with_groups(400000))),
         exit=0, check=app_ran, timeout=120, needs=("app", "nosan")),
]

# One row per format: hostile names through every report and the JSON.
REPORT_ROWS = [
    Case(f"names_report_{fmt}", build=hostile_names(),
         cmd=["CLI", "--report", fmt, "-o", "{dir}/report." + fmt, "tree"],
         check=report_parses(fmt, "report." + fmt, HOSTILE_NAMES), timeout=30)
    for fmt in ("csv", "xml", "html", "xls")
]

# One row per damage: the CLI refuses a damaged data file with a message.
DATA_FILE_ROWS = [
    Case(f"damaged_{which}_{kind}", build=steps(files(["a.c"]), damaged("bad/" + name, kind)),
         cmd=["CLI", option, "{dir}/bad/" + name, "tree"], exit=1, err=[r"cannot read the " + what],
         timeout=60)
    for which, option, name, what in (("grammar", "--grammar", "lang_grammar.xml", "languages"),
                                      ("filters", "--filters", "filter_tree.xml", "file types"))
    for kind in ("empty", "binary", "truncated", "huge", "deep", "nul", "folder")
]

# One row per damage of the application's own files: it starts with
# defaults and shows its window.
APP_ROWS = [
    Case(f"app_damaged_{name.split('.')[0]}_{kind}", cmd=app_with(user_files(name, kind)), exit=0,
         check=app_ran, timeout=150, needs=("app",))
    for name in ("tallyfox.ini", "preferences.ini", "lang_grammar.xml", "filter_tree.xml")
    for kind in ("binary", "truncated", "huge", "nul")
] + [
    Case("app_profile_hostile_values",
         cmd=app_with(profile_text("tallyfox.ini",
                                   "[Main]\nWindowPlacement=-2147483648,99999999999,x,,,,,,,,\n"
                                   "[\xff\x00broken\nkey without value\n=\n" + "[s]\n" * 10000)),
         exit=0, check=app_ran, timeout=150, needs=("app",)),
]

CASES = [
    # ---- hostile trees
    Case("links_up_and_root", build=steps(files(["a.c", "sub/b.c"]), links([("up", ".."), ("root", "/"),
                                                                         ("sub/self", ".")])),
         cmd=["CLI", "--json", "tree"], check=counted(files=2, lines=2 * C_LINES, errors=0), timeout=30),
    Case("link_loop_and_dangling",
         build=steps(files(["a/b/c.c"]), links([("a/b/loop", "../.."), ("a/ring1", "ring2"), ("a/ring2", "ring1"),
                                                ("dangling.c", "nowhere.c"), ("a/dangling", "../gone")])),
         cmd=["CLI", "--json", "tree"], check=counted(files=1, errors=0), timeout=30),
    Case("fifo_socket_device", build=steps(files(["a.c"]), specials()),
         cmd=["CLI", "--json", "tree"], exit=NOT_CRASHED, timeout=30),
    Case("deep_5000_levels", build=deep(5000), cmd=["CLI", "--json", "tree"], exit=NOT_CRASHED, timeout=120),
    Case("wide_100000_files", build=wide(100000), cmd=["CLI", "--json", "tree"],
         check=counted(files=100000, lines=100000 * C_LINES, errors=0), timeout=120),
    Case("names_json", build=hostile_names(), cmd=["CLI", "--json", "tree"],
         check=counted(files=len(HOSTILE_NAMES), errors=0), timeout=30),
    Case("names_table_and_by_file", build=hostile_names(), cmd=["CLI", "--by-file", "tree"],
         out=[r"invalid.*utf8\.c"], out_not=["\x1b", "\x07"], timeout=30),
    *REPORT_ROWS,

    # ---- files that cannot be read: named, not counted, exit 1
    Case("unreadable_file_is_named", build=steps(files(["a.c", "b.c"]), links([("memory.c", "/proc/self/mem")])),
         cmd=["CLI", "--json", "tree"], exit=1,
         err=[r"cannot read 'tree/memory\.c': Input/output error; it is not counted"],
         check=all_of(counted(files=2, errors=1), no_silent_zeros), timeout=30),
    Case("locked_file_and_folder_are_named",
         build=steps(files(["a.c", "locked.c", "sub/b.c"]), chmod("tree/locked.c", 0), chmod("tree/sub", 0)),
         cmd=["CLI", "--json", "tree"], exit=1, user="nobody",
         err=[r"cannot read 'tree/locked\.c': Permission denied; it is not counted",
              r"cannot read 'tree/sub': Permission denied"],
         check=all_of(counted(files=1, errors=2), no_silent_zeros), timeout=30),
    Case("unreadable_file_in_the_table", build=steps(files(["a.c"]), links([("memory.c", "/proc/self/mem")])),
         cmd=["CLI", "tree"], exit=1, out=[r"Note: 1 file could not be read and is not counted"], timeout=30),

    # ---- files that change while they are counted
    *[Case(f"files_{action}_while_counting", build=spread(200, 50, data=C_FILE * 200),
           cmd=["CLI", "-j", "4", "--json", "tree"], during=change_files(action, after=0.1), exit=(0, 1),
           check=no_silent_zeros, timeout=120)
      for action in ("vanish", "shrink", "grow")],

    # ---- damaged data files
    *DATA_FILE_ROWS,

    # ---- reports that cannot be written
    *[Case(f"report_{fmt}_to_full_disk", build=steps(files(["a.c"]), full_disk(inodes=False)),
           cmd=["CLI", "--report", fmt, "-o", "{dir}/full/report." + fmt, "tree"], exit=1,
           err=[r"No space left on device"], check=no_leftovers("full"), timeout=30, needs=("root",))
      for fmt in ("csv", "xml", "html", "xls")],
    Case("report_to_dev_full", build=files(["a.c"]), cmd=["CLI", "--report", "xml", "-o", "/dev/full", "tree"],
         exit=1, timeout=30),
    Case("json_to_dev_full", build=files(["a.c"]), cmd=lambda ctx: ctx.run(["CLI", "--json", "tree"],
                                                                          stdout=open("/dev/full", "wb")),
         exit=1, err=[r"standard output"], timeout=30),
    Case("report_into_read_only_folder", build=steps(files(["a.c"]), read_only_folder("ro")),
         cmd=["CLI", "--report", "csv", "-o", "{dir}/ro/report.csv", "tree"], exit=1, user="nobody",
         err=[r"Permission denied"], check=no_leftovers("ro", keep=("keep",)), timeout=30),

    # ---- signals during a count and a report write
    *[Case(f"{name}_during_report", build=steps(wide(30000), lambda ctx: ctx.write("out/report.xml", b"old")),
           cmd=["CLI", "--report", "xml", "-o", "{dir}/out/report.xml", "tree"], during=signal_after(sig, 0.5),
           exit=(0, 128 + sig), check=no_leftovers("out", keep=("report.xml",)), timeout=60)
      for name, sig in (("sigint", SIGINT), ("sigterm", SIGTERM))],

    # ---- limits
    *[Case(f"cli_with_{n}_descriptors", build=spread(40, 50), cmd=["CLI", "-j", "16", "--json", "tree"],
           limits={"nofile": n}, check=all_of(counted(files=2000, errors=0), no_silent_zeros), timeout=60)
      for n in (12, 20, 32)],
    # One descriptor beyond the standard three is enough (the sanitizers'
    # own checks need more).
    Case("cli_with_4_descriptors", build=spread(4, 5), cmd=["CLI", "-j", "16", "--json", "tree"],
         limits={"nofile": 4}, check=counted(files=20, errors=0), timeout=30, needs=("nosan",)),
    # A line longer than the memory the limit allows is counted without
    # being held: one line.
    # Its first 8 KiB are text, so that it is read; all zeros is not text
    # and skipped (sparse_file_is_not_text).
    Case("sparse_file_under_a_memory_limit",
         build=steps(files(["a.c"]), sparse("tree/sparse.c", 2 << 30, b"x" * 16384)),
         cmd=["CLI", "--json", "tree"], limits={"as": 1 << 30}, exit=0,
         check=all_of(counted(files=2, lines=C_LINES + 1, errors=0), no_silent_zeros), timeout=120,
         needs=("nosan",)),
    Case("sparse_file_is_not_text", build=steps(files(["a.c"]), sparse("tree/sparse.c", 2 << 30)),
         cmd=["CLI", "--json", "tree"], limits={"as": 1 << 30}, exit=0,
         err=[r"'tree/sparse\.c' is not text"], check=counted(files=1, errors=0), timeout=60, needs=("nosan",)),
    # Lines far longer than the memory the limit allows, on every thread at
    # once: each is counted as a short copy of it is, in memory that the
    # threads bound, not the lines.
    Case("four_sparse_4gib_lines_under_a_memory_limit",
         build=steps(*[sparse("tree/sparse%d.c" % i, 4 << 30, b"x" * 16384) for i in range(4)],
                     files(["x.c"], data=b"x" * 16384 + b"\0" * 64, under="short")),
         cmd=beside_a_short_copy(["CLI", "-j", "4", "--json", "tree"]), limits={"as": 1 << 30},
         check=counts_like_the_short_copy(4), timeout=300, needs=("nosan",)),
    *[Case(f"one_line_{name}_files_under_a_memory_limit",
           build=steps(one_line_files(4, 256 << 20, pattern), files(["x.c"], data=pattern * 3, under="short")),
           cmd=beside_a_short_copy(["CLI", "-j", "4", "--json", "tree"]), limits={"as": 1 << 30},
           check=counts_like_the_short_copy(4), timeout=300, needs=("nosan",))
      for name, pattern in (("code", b'int a = b / c; s = "/* not a comment */"; '),
                            ("mixed", b"x = 1; /* note */ y = 2; "),
                            ("line_comment", b"// a comment to the end of the line "),
                            ("open_block_comment", b"/* opened and never closed "))],
    Case("small_address_space", build=spread(20, 20), cmd=["CLI", "-j", "4", "--json", "tree"],
         limits={"as": 1 << 30}, check=counted(files=400, errors=0), timeout=60, needs=("nosan",)),

    # ---- what a save may replace, what a data file may cost, start-up at scale
    *SAVING_ROWS,
    *DATA_COST_ROWS,
    *SCALE_ROWS,

    # ---- the application
    *APP_ROWS,
    # Few descriptors: the count runs beside the window system, completes,
    # and its results go through the export dialog into a report.
    *[Case(f"app_count_with_{n}_descriptors", build=spread(50, 40),
           cmd=app_with(source_folder("tree"), limits={"nofile": n}, actions=count_and_export("report.csv")),
           exit=0, check=all_of(app_ran, app_report_counted("report.csv", files=2000, lines=2000 * C_LINES)),
           timeout=420, needs=("app",))
      for n in (16, 20, 32)],
    # A low soft limit under a higher hard one is raised, and the count
    # runs with all its threads.
    Case("app_count_with_a_soft_limit_of_8_descriptors", build=spread(50, 40),
         cmd=app_with(source_folder("tree"), limits={"nofile": (8, resource.getrlimit(resource.RLIMIT_NOFILE)[1])},
                      actions=count_and_export("report.csv")),
         exit=0, err_not=[r"only 8 files"],
         check=all_of(app_ran, app_report_counted("report.csv", files=2000, lines=2000 * C_LINES)), timeout=420,
         needs=("app",)),
    # Too few for the window system itself: said, before any window.
    Case("app_with_8_descriptors", cmd=app_with(source_folder("tree"), limits={"nofile": 8}), exit=1,
         err=[r"only 8 files may be open at once \(ulimit -n\), and Tallyfox needs at least 16"], timeout=120,
         needs=("app",)),
]

if __name__ == "__main__":
    sys.exit(main(CASES))

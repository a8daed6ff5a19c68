#!/usr/bin/env python3
"""The attack suite: bad input, faults and load, one row per attack.

Each row says how its input is built, what is run, what must come out and
how long it may take (see attack.Case). ctest runs every row as the test
attack.<name>; `cases.py --cli PATH [--app PATH] [--case NAME]` runs them by
hand (--keep leaves each case's folder for a look).
"""

import sys

from attack import Case, main
from builders import (C_FILE, C_LINES, HOSTILE_NAMES, SIGINT, SIGTERM, all_of, app_ran, chmod, app_with, change_files,
                      counted, damaged, deep, files, full_disk, hostile_names, links, no_leftovers, read_only_folder,
                      no_silent_zeros, profile_text, report_parses, source_folder, signal_after, sparse, specials, spread, steps, user_files,
                      wide)

NOT_CRASHED = None  # any exit status that is not a crash or a hang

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
    # One descriptor beyond the standard three is enough.
    Case("cli_with_4_descriptors", build=spread(4, 5), cmd=["CLI", "-j", "16", "--json", "tree"],
         limits={"nofile": 4}, check=counted(files=20, errors=0), timeout=30),
    # A line that does not fit the memory the limit allows is named, not
    # counted as 0 lines.
    Case("sparse_file_under_a_memory_limit", build=steps(files(["a.c"]), sparse("tree/sparse.c", 2 << 30)),
         cmd=["CLI", "--json", "tree"], limits={"as": 1 << 30}, exit=1,
         err=[r"cannot read 'tree/sparse\.c': Cannot allocate memory; it is not counted"],
         check=all_of(counted(files=1, errors=1), no_silent_zeros), timeout=120, needs=("nosan",)),
    Case("small_address_space", build=spread(20, 20), cmd=["CLI", "-j", "4", "--json", "tree"],
         limits={"as": 1 << 30}, check=counted(files=400, errors=0), timeout=60, needs=("nosan",)),

    # ---- the application
    *APP_ROWS,
    *[Case(f"app_count_with_{n}_descriptors", build=spread(50, 40),
           cmd=app_with(source_folder("tree"), limits={"nofile": n}, keys=["F5"], busy=5), exit=0,
           check=app_ran, timeout=150, needs=("app",))
      for n in (20, 32)],
]

if __name__ == "__main__":
    sys.exit(main(CASES))

"""Machinery of the attack suite: what a case is, how its input is built,
how the program is run (with limits, a time limit, without standard input)
and how its result is checked. The cases themselves are in cases.py.

    attack.py --list                      names of every case
    attack.py [--case NAME]... [options]  runs the cases (all without --case)

Exit status: 0 when every case run passed, 1 when one failed, 77 when the
only case asked for was skipped (ctest reports it as skipped).
"""

import argparse
import dataclasses
import os
import re
import resource
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
from typing import Callable, Optional, Sequence, Union

SKIP = 77
NOBODY = 65534


def remove(path: str) -> None:
    # rm, unlike rmtree, is not bounded by the recursion limit: trees here go
    # thousands of levels deep.
    subprocess.run(["rm", "-rf", "--one-file-system", path], stdin=subprocess.DEVNULL)


class Skip(Exception):
    """Raised by a build step or a check when the case cannot run here."""


@dataclasses.dataclass
class Result:
    code: int  # exit status, or -N for signal N
    out: bytes
    err: bytes
    seconds: float
    timed_out: bool

    @property
    def text(self) -> str:
        return self.out.decode("utf-8", "replace")

    @property
    def errtext(self) -> str:
        return self.err.decode("utf-8", "replace")


@dataclasses.dataclass
class Case:
    """One attack.

    name     unique, used as the ctest name (attack.<name>)
    build    makes the input below ctx.dir (may be None)
    cmd      the command: a list whose first item is "CLI" (tallyfox-cli with
             the suite's data files and -q), "APP" (the application under
             Xvfb, see Ctx.run_app) or a program; items are formatted with
             ctx.vars ({dir}, {grammar}, {filters}, ...). Or a callable
             (ctx) -> Result for cases that run several commands.
    exit     the expected exit status: an int, a tuple of ints, or None for
             any status that is not a crash (a signal or a sanitizer report)
    out/err  regular expressions that must be found in standard output /
             standard error; out_not/err_not ones that must not be
    check    (ctx, result) -> list of complaints (empty when all is well)
    limits   resource limits for the command: {"nofile": 20, "as": bytes,
             "fsize": bytes}; a (soft, hard) pair sets the two apart
    user     "nobody": run the command as an unprivileged user when root
             (permissions mean nothing to root)
    during   (ctx, popen) called once the command runs: signals, files that
             change under it
    timeout  seconds before the command counts as hung and is killed
    needs    what the case needs: "root" (mounts), "app" (the application
             and Xvfb), "nosan" (no sanitizer: address-space limits, a
             handful of descriptors)
    """

    name: str
    cmd: Union[Sequence[str], Callable]
    build: Optional[Callable] = None
    exit: Union[int, tuple, None] = 0
    out: Sequence[str] = ()
    out_not: Sequence[str] = ()
    err: Sequence[str] = ()
    err_not: Sequence[str] = ()
    check: Optional[Callable] = None
    limits: Optional[dict] = None
    user: Optional[str] = None
    during: Optional[Callable] = None
    timeout: float = 60
    needs: Sequence[str] = ()


class Ctx:
    """What a case sees: its own empty folder and the programs."""

    def __init__(self, case: Case, base: str, options):
        self.case = case
        self.options = options
        self.dir = os.path.join(base, case.name)
        remove(self.dir)
        os.makedirs(self.dir)
        self.root = os.geteuid() == 0
        self.sanitized = bool(options.sanitize)
        self.cli = options.cli
        self.app = options.app
        here = os.path.dirname(os.path.abspath(__file__))
        self.data = os.path.join(here, "data")
        self.grammar = os.path.join(self.data, "lang_grammar.xml")
        self.filters = os.path.join(self.data, "filter_tree.xml")
        self.mounts = []
        self.home = self.path("home")
        os.makedirs(self.home)

    # ---- paths and files

    def path(self, *parts) -> str:
        return os.path.join(self.dir, *parts)

    @property
    def vars(self) -> dict:
        return {"dir": self.dir, "grammar": self.grammar, "filters": self.filters, "data": self.data}

    def write(self, rel: str, data: Union[str, bytes] = b"int a;\n", mode: Optional[int] = None) -> str:
        p = self.path(rel) if not os.path.isabs(rel) else rel
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(data.encode() if isinstance(data, str) else data)
        if mode is not None:
            os.chmod(p, mode)
        return p

    def read(self, rel: str) -> bytes:
        with open(self.path(rel), "rb") as f:
            return f.read()

    def mount_tmpfs(self, rel: str, size: str = "64k") -> str:
        """A small file system that fills up: a tmpfs when root may mount,
        else Skip (the caller falls back to /dev/full)."""
        p = self.path(rel)
        os.makedirs(p, exist_ok=True)
        if not self.root:
            raise Skip("not root: no tmpfs")
        r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size + ",mode=1777", "tmpfs", p],
                           stdin=subprocess.DEVNULL, capture_output=True)
        if r.returncode != 0:
            raise Skip("cannot mount a tmpfs: " + r.stderr.decode(errors="replace").strip())
        self.mounts.append(p)
        return p

    def fill(self, folder: str, inodes: bool = True) -> None:
        """Fills the file system of `folder` to the last byte, then (with
        `inodes`) its inodes."""
        with open(os.path.join(folder, ".fill"), "wb", buffering=0) as f:
            for chunk in (65536, 4096, 512, 1):
                try:
                    while True:
                        f.write(b"\0" * chunk)
                except OSError:
                    pass
        for i in range(1000000 if inodes else 0):
            try:
                open(os.path.join(folder, ".inode%d" % i), "wb").close()
            except OSError:
                break

    def cleanup(self) -> None:
        for p in reversed(self.mounts):
            subprocess.run(["umount", "-l", p], stdin=subprocess.DEVNULL, capture_output=True)
        # Folders a case made unreadable or unwritable become removable again.
        subprocess.run(["chmod", "-R", "u+rwX", self.dir], stdin=subprocess.DEVNULL, capture_output=True)
        if not self.options.keep:
            remove(self.dir)

    # ---- running

    def command(self, cmd: Sequence[str]) -> list:
        args = [str(a).format(**self.vars) if isinstance(a, str) else a for a in cmd]
        if args and args[0] == "CLI":
            return [self.cli, "--grammar", self.grammar, "--filters", self.filters, "-q"] + args[1:]
        return args

    def env(self) -> dict:
        env = dict(os.environ)
        env.update({"HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
                    "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
                    "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
                    "TMPDIR": self.dir, "LC_ALL": "C.UTF-8",
                    # The cases live in a build folder that Git ignores: no
                    # repository above them is looked for.
                    "GIT_CEILING_DIRECTORIES": os.path.dirname(self.dir)})
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def run(self, cmd: Sequence[str], limits: Optional[dict] = None, user: Optional[str] = None,
            during: Optional[Callable] = None, timeout: Optional[float] = None, env: Optional[dict] = None,
            stdout=None) -> Result:
        args = self.command(cmd)
        if user == "nobody" and self.root:
            if not shutil.which("setpriv"):
                raise Skip("no setpriv to drop root")
            probe = subprocess.run(["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups",
                                    "test", "-x", args[0]], stdin=subprocess.DEVNULL)
            if probe.returncode != 0:
                raise Skip("the program is not executable by an unprivileged user")
            subprocess.run(["chown", "-R", "-h", "%d:%d" % (NOBODY, NOBODY), self.dir], stdin=subprocess.DEVNULL)
            args = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + args
        limits = dict(limits or {})

        def preexec():
            os.setsid()
            for key, value in limits.items():
                what = {"nofile": resource.RLIMIT_NOFILE, "as": resource.RLIMIT_AS,
                        "fsize": resource.RLIMIT_FSIZE}[key]
                resource.setrlimit(what, value if isinstance(value, tuple) else (value, value))
            signal.signal(signal.SIGPIPE, signal.SIG_DFL)
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL if "fsize" not in limits else signal.SIG_IGN)

        out_file = tempfile.TemporaryFile(dir=self.dir)
        err_file = tempfile.TemporaryFile(dir=self.dir)
        start = time.monotonic()
        proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=stdout if stdout is not None else out_file,
                                stderr=err_file, env=env or self.env(), preexec_fn=preexec, cwd=self.dir)
        if during:
            try:
                during(self, proc)
            except Exception:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
                raise
        timed_out = False
        limit = timeout if timeout is not None else self.case.timeout
        try:
            code = proc.wait(timeout=max(0.1, limit - (time.monotonic() - start)))
        except subprocess.TimeoutExpired:
            timed_out = True
            os.killpg(proc.pid, signal.SIGKILL)
            code = proc.wait()
        seconds = time.monotonic() - start
        out_file.seek(0)
        err_file.seek(0)
        return Result(code, out_file.read(), err_file.read(), seconds, timed_out)

    def run_app(self, seconds: float = 4.0, limits: Optional[dict] = None, keys: Sequence[str] = (),
                busy: float = 0, actions: Sequence[Callable] = ()) -> Result:
        """Starts the application under a private Xvfb (its display chosen
        with -displayfd), waits until its main window shows or `seconds`
        pass, presses `keys` in it and gives it `busy` seconds, then calls
        each of `actions` with a Desktop of the run (which raises
        AssertionError when the window does not do what it should), closes
        it politely and returns how it ended; result.failed holds what the
        actions found. The application reads its data below
        ctx.path("app") (its own copy, so that the damage a case prepares
        there stays with the case)."""
        if not self.app or not os.path.exists(self.app):
            raise Skip("the application is not built")
        if not shutil.which("Xvfb") or not shutil.which("xdotool"):
            raise Skip("no Xvfb or xdotool")
        exe = self.app_install()
        r, w = os.pipe()
        # -noreset: a server that resets when its last client leaves drops a
        # client still connecting, and xdotool's searches come and go while
        # the application connects.
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                                 "-noreset"],
                                pass_fds=(w,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(w)
        try:
            number = b""
            deadline = time.monotonic() + 20
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                chunk = os.read(r, 16)
                if not chunk:
                    break
                number += chunk
            os.close(r)
            if not number.strip():
                raise Skip("Xvfb did not start")
            env = self.env()
            env["DISPLAY"] = ":" + number.decode().strip()
            if self.sanitized:
                env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(self.data, "lsan.supp")
            env.pop("QT_QPA_PLATFORM", None)
            window = {}

            def watch(ctx, proc):
                deadline = time.monotonic() + seconds
                while time.monotonic() < deadline and proc.poll() is None:
                    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                                           env=env, capture_output=True, stdin=subprocess.DEVNULL)
                    ids = found.stdout.split()
                    if ids:
                        window["id"] = ids[0].decode()
                        window["after"] = time.monotonic()
                        break
                    time.sleep(0.1)
                if proc.poll() is None and "id" in window and keys:
                    for step in (["windowfocus", "--sync", window["id"]], ["key", "--delay", "100"] + list(keys)):
                        subprocess.run(["xdotool"] + step, env=env, capture_output=True,
                                       stdin=subprocess.DEVNULL, timeout=10)
                    time.sleep(busy)
                if proc.poll() is None and "id" in window:
                    desktop = Desktop(ctx, env, proc, window["id"])
                    try:
                        for action in actions:
                            action(desktop)
                    except AssertionError as e:
                        window["failed"] = str(e)
                if proc.poll() is None:
                    time.sleep(0.5)  # let it settle: a frozen window shows and then stops answering
                    if "id" in window:
                        # File > Exit, as a user leaves it: the settings are saved on
                        # the way out. On a busy machine the keys can reach the window
                        # before it takes the focus, so they are sent again.
                        for attempt in range(4):
                            # A message box in front of the window goes first.
                            if attempt:
                                shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                                                       env=env, capture_output=True, stdin=subprocess.DEVNULL)
                                for other in shown.stdout.split():
                                    if other.decode() != window["id"]:
                                        for step in (["windowfocus", "--sync", other.decode()], ["key", "Escape"]):
                                            subprocess.run(["xdotool"] + step, env=env, capture_output=True,
                                                           stdin=subprocess.DEVNULL, timeout=10)
                            for step in (["windowfocus", "--sync", window["id"]], ["key", "--delay", "200", "alt+f", "x"]):
                                subprocess.run(["xdotool"] + step, env=env, capture_output=True,
                                               stdin=subprocess.DEVNULL, timeout=10)
                            try:
                                proc.wait(timeout=5)
                                break
                            except subprocess.TimeoutExpired:
                                pass
                        if proc.poll() is None:
                            window["unclosed"] = True
                    if proc.poll() is None:
                        proc.terminate()

            result = self.run([exe], limits=limits, during=watch, env=env)
            result.window = "id" in window  # type: ignore[attr-defined]
            result.closed = "id" in window and not window.get("unclosed")  # type: ignore[attr-defined]
            result.failed = window.get("failed")  # type: ignore[attr-defined]
            return result
        finally:
            os.killpg(xvfb.pid, signal.SIGTERM)
            xvfb.wait()

    def app_install(self) -> str:
        """A private copy of the application with the shipped data beside it."""
        root = self.path("app")
        exe = os.path.join(root, "bin", "tallyfox")
        if not os.path.exists(exe):
            os.makedirs(os.path.join(root, "bin"), exist_ok=True)
            shutil.copy2(self.app, exe)
            src = os.path.join(os.path.dirname(os.path.dirname(self.app)), "dat", "default")
            shutil.copytree(src, os.path.join(root, "dat", "default"))
            os.makedirs(os.path.join(root, "dat", "user"), exist_ok=True)
        return exe


class Desktop:
    """The application's windows as a user sees them, through xdotool."""

    def __init__(self, ctx: "Ctx", env: dict, proc, main: str):
        self.ctx = ctx
        self.env = env
        self.proc = proc
        self.main = main

    def xdotool(self, *args: str, timeout: float = 10) -> str:
        try:
            r = subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True,
                               stdin=subprocess.DEVNULL, timeout=timeout)
        except subprocess.TimeoutExpired:
            return ""
        return r.stdout.decode("utf-8", "replace")

    def alive(self) -> None:
        if self.proc.poll() is not None:
            raise AssertionError("the application ended (status %d)" % self.proc.returncode)

    def windows(self, name: str = "") -> list:
        """The application's visible windows, those whose title matches the
        regular expression `name` when it is given."""
        args = ["search", "--onlyvisible", "--pid", str(self.proc.pid)]
        return self.xdotool(*(args + (["--all", "--name", name] if name else []))).split()

    def wait_window(self, name: str, seconds: float, poke: Optional[Callable] = None) -> str:
        """The first window titled `name` to show within `seconds`; `poke`
        is called every second until then (a key that opens it once the
        window is ready for it)."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.alive()
            found = self.windows(name)
            if found:
                return found[0]
            if poke:
                poke()
            time.sleep(1)
        raise AssertionError("no window titled /%s/ within %.0f s" % (name, seconds))

    def keys(self, window: str, *keys: str) -> None:
        self.alive()
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "--delay", "100", *keys)

    def type(self, window: str, text: str) -> None:
        self.alive()
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("type", "--delay", "20", text, timeout=60)


# ---------------------------------------------------------------- checking

def crashed(ctx: Ctx, r: Result) -> Optional[str]:
    if r.timed_out:
        return "hung: killed after %.0f s" % ctx.case.timeout
    if r.code < 0:
        return "killed by signal %d" % -r.code
    if r.code in (134, 139) or b"Sanitizer" in r.err or b"runtime error:" in r.err:
        return "crashed (status %d)" % r.code
    return None


def judge(ctx: Ctx, r: Result) -> list:
    case = ctx.case
    complaints = []
    c = crashed(ctx, r)
    if c:
        complaints.append(c)
    if case.exit is not None and not r.timed_out:
        wanted = case.exit if isinstance(case.exit, tuple) else (case.exit,)
        if r.code not in wanted:
            complaints.append("exit status %d, expected %s" % (r.code, " or ".join(map(str, wanted))))
    for pattern in case.out:
        if not re.search(pattern, r.text, re.S):
            complaints.append("standard output lacks /%s/" % pattern)
    for pattern in case.out_not:
        if re.search(pattern, r.text, re.S):
            complaints.append("standard output has /%s/" % pattern)
    for pattern in case.err:
        if not re.search(pattern, r.errtext, re.S):
            complaints.append("standard error lacks /%s/" % pattern)
    for pattern in case.err_not:
        if re.search(pattern, r.errtext, re.S):
            complaints.append("standard error has /%s/" % pattern)
    if case.check and not r.timed_out:
        complaints.extend(case.check(ctx, r) or [])
    return complaints


def run_case(case: Case, base: str, options) -> str:
    """'pass', 'skip: why' or 'FAIL: why'."""
    if "root" in case.needs and os.geteuid() != 0:
        return "skip: needs root"
    if "nosan" in case.needs and options.sanitize:
        return "skip: the sanitizers need more address space and descriptors than the case leaves"
    if "app" in case.needs and not (options.app and os.path.exists(options.app)):
        return "skip: the application is not built"
    ctx = Ctx(case, base, options)
    try:
        if case.build:
            case.build(ctx)
        if callable(case.cmd):
            r = case.cmd(ctx)
        else:
            r = ctx.run(case.cmd, limits=case.limits, user=case.user, during=case.during)
        complaints = judge(ctx, r)
        if complaints:
            tail = lambda b: b.decode("utf-8", "replace")[-2000:]
            return "FAIL: " + "; ".join(complaints) + "\n--- stdout (end)\n" + tail(r.out) + \
                "\n--- stderr (end)\n" + tail(r.err)
        return "pass (%.1f s)" % r.seconds
    except Skip as e:
        return "skip: " + str(e)
    finally:
        ctx.cleanup()


def main(cases: Sequence[Case]) -> int:
    names = [c.name for c in cases]
    duplicates = {n for n in names if names.count(n) > 1}
    if duplicates:
        print("duplicate case names: " + ", ".join(sorted(duplicates)), file=sys.stderr)
        return 2
    p = argparse.ArgumentParser()
    p.add_argument("--list", action="store_true")
    p.add_argument("--case", action="append", default=[])
    p.add_argument("--cli", default="")
    p.add_argument("--app", default="")
    p.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "attacks"))
    p.add_argument("--sanitize", default="")
    p.add_argument("--keep", action="store_true", help="keep each case's folder")
    options = p.parse_args()
    if options.list:
        print("\n".join(names))
        return 0
    if not options.cli:
        print("--cli is needed", file=sys.stderr)
        return 2
    chosen = [c for c in cases if not options.case or c.name in options.case]
    unknown = set(options.case) - set(names)
    if unknown:
        print("no such case: " + ", ".join(sorted(unknown)), file=sys.stderr)
        return 2
    os.makedirs(options.work, exist_ok=True)
    failed = skipped = 0
    for case in chosen:
        verdict = run_case(case, options.work, options)
        print("%s: %s" % (case.name, verdict), flush=True)
        failed += verdict.startswith("FAIL")
        skipped += verdict.startswith("skip")
    if failed:
        return 1
    return SKIP if len(chosen) == 1 and skipped == 1 else 0

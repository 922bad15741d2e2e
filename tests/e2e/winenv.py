"""Throwaway Wine prefixes for end-to-end tests.

A prefix is made from a template booted once per build (wineboot takes about
ten seconds). The template's system folders hold 1.2 GB of Wine's own
programs and libraries, which Wine never writes once the prefix is booted:
each prefix links to those files and copies only the rest (registry,
profiles, settings), which takes a fraction of a second. A test that wrote
into a linked file would change every later prefix, so each prefix checks at
its end that the shared files are as the template had them. Each prefix runs
its own wineserver, started detached so that no test's output pipe is
inherited. Programs run through lkrun.exe, which reports the full 32-bit
exit code and every top-level window that the program's processes showed.
"""
import contextlib
import errno
import fcntl
import os
import re
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("LK_BUILD", ROOT / "build"))
WIN = BUILD / "win"
SETUP_EXE = WIN / "bin" / "setup.exe"
LKRUN = WIN / "tools" / "lkrun.exe"
LKGUI = WIN / "tools" / "lkgui.exe"
LKCHILD = WIN / "tools" / "lkchild.exe"

BASE_ENV = {
    "WINEDLLOVERRIDES": "mscoree,mshtml=",
    "WINEDEBUG": "-all",
}


def to_windows(path) -> str:
    """The Z: drive name of a Linux path; a Windows path is returned as it is."""
    text = str(path)
    if len(text) >= 2 and text[1] == ":" or text.startswith("\\\\"):
        return text
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


@dataclass
class RunResult:
    exit_code: int
    timed_out: bool
    windows: list = field(default_factory=list)  # (pid, class, title)
    processes: int = 0
    output: str = ""  # what the programs and Wine wrote to standard error

    @property
    def exit_code_unsigned(self) -> int:
        return self.exit_code & 0xFFFFFFFF


def _quiet(cmd, env, **kw):
    return subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, **kw)


@contextlib.contextmanager
def build_lock(name: str):
    """Serialises the making of one shared artefact of the build folder
    between test workers running in parallel."""
    BUILD.mkdir(parents=True, exist_ok=True)
    with open(BUILD / f".{name}.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        yield


def make_template(kind: str = "win64") -> Path:
    """The cached, fully booted prefix of one architecture."""
    template = BUILD / f"e2e-template-{kind}"
    with build_lock(f"e2e-template-{kind}"):
        if (template / ".ready").exists():
            return template
        shutil.rmtree(template, ignore_errors=True)
        _shared_files.pop(template, None)
        env = dict(os.environ, **BASE_ENV, WINEPREFIX=str(template), WINEARCH=kind)
        _quiet(["wineboot", "-i"], env, check=True, timeout=300)
        _quiet(["wineserver", "-w"], env, timeout=120)
        (template / ".ready").write_text("ok")
    return template


# The template's folders of Wine's builtin programs and libraries.
SHARED_FOLDERS = ("drive_c/windows/system32", "drive_c/windows/syswow64", "drive_c/windows/winsxs")

# Per template: each shared file (relative path) with its inode, size and
# modification time when it was first linked.
_shared_files: dict = {}


def _shared_snapshot(template: Path) -> dict:
    if template not in _shared_files:
        files = {}
        for folder in SHARED_FOLDERS:
            for dirpath, _, names in os.walk(template / folder):
                for name in names:
                    path = Path(dirpath) / name
                    if path.is_file() and not path.is_symlink():
                        files[str(path.relative_to(template))] = _identity(path)
        _shared_files[template] = files
    return _shared_files[template]


def _identity(path: Path) -> tuple:
    st = path.stat()
    return st.st_ino, st.st_size, st.st_mtime_ns


def _link_or_copy(shared: dict, template: Path):
    def copy(src, dst):
        if os.path.relpath(src, template) in shared:
            try:
                os.link(src, dst)
                return dst
            except OSError as e:  # another file system: a copy then
                if e.errno not in (errno.EXDEV, errno.EPERM, errno.EMLINK):
                    raise
        return shutil.copy2(src, dst)
    return copy


def check_shared_files(template: Path):
    """Fails, and drops the template, when a linked file was written."""
    changed = [rel for rel, known in _shared_snapshot(template).items() if _identity(template / rel) != known]
    if changed:
        (template / ".ready").unlink(missing_ok=True)
        raise AssertionError(f"a test wrote into files shared by every prefix (the template is rebuilt): {changed[:10]}")


class WinePrefix:
    def __init__(self, path: Path, kind: str = "win64"):
        self.path = Path(path)
        self.kind = kind
        self.env = dict(os.environ, **BASE_ENV, WINEPREFIX=str(self.path))
        self.env.pop("WINEARCH", None)
        self.started = False
        self.template = None

    # Life cycle ---------------------------------------------------------
    @classmethod
    def fresh(cls, where: Path, kind: str = "win64") -> "WinePrefix":
        template = make_template(kind)
        if where.exists():
            shutil.rmtree(where)
        shutil.copytree(template, where, symlinks=True, copy_function=_link_or_copy(_shared_snapshot(template), template))
        prefix = cls(where, kind)
        prefix.template = template
        return prefix

    def start(self):
        if not self.started:
            _quiet(["wineserver", "-p"], self.env)
            _quiet(["wine", "cmd", "/c", "exit"], self.env, timeout=120)
            self.started = True

    def stop(self):
        if self.started:
            _quiet(["wineserver", "-k"], self.env)
            self.started = False

    # Paths ---------------------------------------------------------------
    @property
    def drive_c(self) -> Path:
        return self.path / "drive_c"

    def user_temp(self) -> Path:
        """The folder that GetTempPath gives the prefix's user (Wine 8 keeps
        it in the profile itself, older prefixes under AppData)."""
        for user in (self.drive_c / "users").iterdir():
            if user.name == "Public" or not (user / "AppData").exists():
                continue
            return user / "Temp" if (user / "Temp").is_dir() else user / "AppData" / "Local" / "Temp"
        raise RuntimeError("no user profile in prefix")

    def to_linux(self, windows_path: str) -> Path:
        """The file behind a C: or Z: path of this prefix."""
        drive, _, rest = windows_path.partition(":")
        parts = [p for p in rest.split("\\") if p]
        base = self.drive_c if drive.upper() == "C" else Path("/")
        return base.joinpath(*parts)

    # Running programs ----------------------------------------------------
    def run(self, exe, args: str = "", timeout: float = 60, cwd=None, silent: bool = False) -> RunResult:
        """Runs a Windows program; with silent=True, any window it shows fails."""
        self.start()
        result_file = self.path / f"lkrun-{time.monotonic_ns()}.txt"
        exe_w = to_windows(exe)
        cmd = f'"{exe_w}" {args}'.strip()
        proc = subprocess.run(["wine", str(LKRUN), to_windows(result_file), str(int(timeout * 1000)), cmd],
                              env=self.env, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=timeout + 60)
        if not result_file.exists():
            raise RuntimeError(f"lkrun failed: rc={proc.returncode} {proc.stderr!r}")
        res = self._parse(result_file.read_text(encoding="utf-8"))
        res.output = proc.stderr.decode("utf-8", "replace")
        result_file.unlink()
        if silent:
            assert not res.windows, f"a silent run showed windows: {res.windows}"
        return res

    @staticmethod
    def _parse(text: str) -> RunResult:
        values, windows = {}, []
        for line in text.splitlines():
            key, _, rest = line.partition("=")
            if key == "window":
                pid, cls, title = (rest.split("\t") + ["", ""])[:3]
                windows.append((int(pid), cls, title))
            else:
                values[key] = rest
        return RunResult(exit_code=int(values.get("exit", "0")), timed_out=values.get("timed_out") == "1",
                         windows=windows, processes=int(values.get("processes", "0")))

    def wine(self, *args, timeout=60, check=True) -> subprocess.CompletedProcess:
        self.start()
        return subprocess.run(["wine", *args], env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=timeout, check=check)

    # Registry ------------------------------------------------------------
    def reg_add(self, key: str, name: str, kind: str, data: str, view64: bool = False):
        args = ["reg", "add", key, "/v", name, "/t", kind, "/d", data, "/f"]
        if view64:
            args.append("/reg:64")
        self.wine(*args)

    def reg_query(self, key: str, name: str):
        """The value's data as reg.exe prints it, or None when it is missing."""
        proc = self.wine("reg", "query", key, "/v", name, check=False)
        if proc.returncode != 0:
            return None
        for line in proc.stdout.decode("utf-8", "replace").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[0].lower() == name.lower():
                return parts[2] if len(parts) == 3 else ""
        return None

    def pending_file_renames(self) -> list:
        """PendingFileRenameOperations as Windows paths: each entry's source
        (the "\\??\\" prefix removed) and its target ("" for a deletion)."""
        proc = self.wine("reg", "query", r"HKLM\System\CurrentControlSet\Control\Session Manager", "/v",
                         "PendingFileRenameOperations", check=False)
        if proc.returncode != 0:
            return []
        for line in proc.stdout.decode("utf-8", "replace").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[0] == "PendingFileRenameOperations":
                items = (parts[2] if len(parts) == 3 else "").split("\\0")
                items = [i[4:] if i.startswith("\\??\\") else i for i in items]
                return list(zip(items[0::2], items[1::2]))
        return []

    def restart(self):
        """A restart of the prefix: RunOnce and the pending file renames."""
        self.start()
        _quiet(["wineboot", "-r"], self.env, timeout=120, check=True)
        self.stop()

    def reg_key_exists(self, key: str) -> bool:
        return self.wine("reg", "query", key, check=False).returncode == 0


def start_xvfb(screen: str = "1280x1024x24"):
    """A private Xvfb on a free display: (process, ":N").

    Xvfb writes its display number and the line end in two writes and dies
    of the broken pipe when the reader has closed the pipe in between; the
    number is then free for the next Xvfb, and the tests meant for this
    display meet another test's windows or none. So the answer is read up
    to its line end."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen, "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    answer = b""
    with os.fdopen(read_fd, "rb") as pipe:
        while not answer.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            answer += chunk
    if not answer.endswith(b"\n"):
        xvfb.kill()
        raise RuntimeError(f"Xvfb gave no display number (exit {xvfb.wait()})")
    return xvfb, ":" + answer.decode().strip()


def _mapped_top_windows(display: str) -> list:
    """(X window id, x, y) of the root's children larger than 1x1, bottom first."""
    out = subprocess.run(["xwininfo", "-root", "-children", "-display", display], capture_output=True,
                         text=True).stdout
    found = []
    for line in out.splitlines():
        m = re.match(r"\s+(0x[0-9a-f]+) .*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)\s*$", line)
        if m and int(m.group(2)) > 1 and int(m.group(3)) > 1:
            found.append((m.group(1), int(m.group(6)), int(m.group(7))))
    return list(reversed(found))  # xwininfo lists the topmost first


def screenshot(out_dir: Path, name: str, caption: str = "") -> Path:
    """A PNG of the whole X display; the gallery shows it with the test's
    name, this name and the caption (kept beside it in NAME.caption.txt).

    Without a window manager, a window Wine maps over another one (a message
    box over its owner) can read black in the root window's image although
    its own image is whole, so every mapped top-level window is laid over the
    root's image in stacking order."""
    out_dir.mkdir(parents=True, exist_ok=True)
    target = out_dir / f"{name}.png"
    display = os.environ["DISPLAY"]
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp) / "root.xwd"
        root.write_bytes(subprocess.run(["xwd", "-root", "-silent", "-display", display], capture_output=True,
                                        check=True).stdout)
        layers = [str(root)]
        for n, (wid, x, y) in enumerate(_mapped_top_windows(display)):
            image = subprocess.run(["xwd", "-id", wid, "-silent", "-display", display], capture_output=True)
            if image.returncode != 0 or not image.stdout:
                continue  # unmapped (hidden) windows have no image
            layer = Path(tmp) / f"w{n}.xwd"
            layer.write_bytes(image.stdout)
            layers += [f"xwd:{layer}", "-geometry", f"+{x}+{y}", "-composite"]
        subprocess.run(["convert", f"xwd:{layers[0]}", *layers[1:], str(target)], check=True)
    caption_file = out_dir / f"{name}.caption.txt"
    if caption:
        caption_file.write_text(caption, encoding="utf-8")
    elif caption_file.exists():
        caption_file.unlink()
    return target


def run_gui_driver(prefix: WinePrefix, *args, timeout=60):
    """Runs the GUI driver in the prefix: (exit code, output, errors).

    Its output goes through files, not pipes: the first program that needs
    the display starts Wine's desktop process, which would keep a pipe it
    inherited open for the prefix's whole life and hold the call until its
    time-out."""
    prefix.start()
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        proc = subprocess.run(["wine", str(LKGUI), *[str(a) for a in args]], env=prefix.env, stdin=subprocess.DEVNULL,
                              stdout=out, stderr=err, timeout=timeout)
        out.seek(0)
        err.seek(0)
        return proc.returncode, out.read().decode("utf-8", "replace"), err.read().decode("utf-8", "replace")


def gui(prefix: WinePrefix, *args, timeout=30) -> str:
    """Runs the GUI driver in the prefix and returns its output."""
    return run_gui_driver(prefix, *args, timeout=timeout)[1]


@dataclass
class Control:
    """One window or control as the GUI driver reports it."""
    kind: str
    handle: str
    pid: int
    id: int
    cls: str
    text: str
    rect: tuple  # screen left, top, right, bottom
    enabled: bool
    visible: bool
    checked: int  # -1 when not a check box or radio button
    style: int
    exstyle: int
    font: str
    points: int
    weight: int
    focused: bool
    parent: str
    client: tuple  # width, height

    @property
    def mirrored(self) -> bool:
        return bool(self.exstyle & 0x00400000)  # WS_EX_LAYOUTRTL

    @property
    def plain_text(self) -> str:
        """The text without the '&' that marks a mnemonic."""
        return self.text.replace("&&", "\0").replace("&", "").replace("\0", "&")

    @classmethod
    def parse(cls, line: str) -> "Control":
        f = line.split("\t")
        ints = lambda t: tuple(int(v) for v in t.split(","))
        return cls(f[0], f[1], int(f[2]), int(f[3]), f[4], f[5], ints(f[6]), f[7] == "1", f[8] == "1", int(f[9]),
                   int(f[10], 16), int(f[11], 16), f[12], int(f[13]), int(f[14]), f[15] == "1", f[16], ints(f[17]))


@dataclass
class Row:
    index: int
    selected: bool
    data: int
    texts: list


class GuiError(AssertionError):
    pass


class Gui:
    """The GUI driver bound to one prefix: drives windows with real keys and
    reads their state back. WINDOW is part of a title, "@" for the
    foreground window or a handle "0x..."; CONTROL is "#id" or its text."""

    def __init__(self, prefix: WinePrefix):
        self.prefix = prefix

    def _run(self, *args, timeout=60):
        return run_gui_driver(self.prefix, *args, timeout=timeout)

    def _must(self, *args, timeout=60) -> str:
        rc, out, err = self._run(*args, timeout=timeout)
        if rc != 0:
            raise GuiError(f"lkgui {' '.join(map(str, args))}: {err.strip() or rc}")
        return out

    # Waiting ------------------------------------------------------------
    def wait(self, window: str, timeout: float = 20) -> Control:
        out = self._must("wait", window, int(timeout * 1000), timeout=timeout + 30)
        return Control.parse(out.splitlines()[0])

    def wait_gone(self, window: str, timeout: float = 20):
        self._must("waitgone", window, int(timeout * 1000), timeout=timeout + 30)

    def wait_text(self, window: str, text: str, timeout: float = 20):
        self._must("waittext", window, text, int(timeout * 1000), timeout=timeout + 30)

    def wait_no_text(self, window: str, text: str, timeout: float = 20):
        self._must("waitnotext", window, text, int(timeout * 1000), timeout=timeout + 30)

    def wait_until(self, check, timeout: float = 10, what: str = ""):
        """Polls check() (which may raise GuiError while a window changes)
        until it is true; fails with the last value it gave."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = check()
            except GuiError as e:
                value = e
            if value is True:
                return
            if time.monotonic() > deadline:
                raise GuiError(f"{what or 'condition'} not reached: last {value!r}")
            time.sleep(0.1)

    def exists(self, window: str) -> bool:
        return self._run("wait", window, 0)[0] == 0

    # Input ----------------------------------------------------------------
    def keys(self, window: str, *words: str):
        """Real key presses: "tab", "shift+tab", "down", "space", "enter",
        "escape", "alt+n", "text:typed text"... WINDOW is brought to the
        foreground first ("@" keeps the current one)."""
        self._must("keys", window, *words)

    def type(self, window: str, text: str):
        self.keys(window, "text:" + text)

    def click(self, window: str, control: str):
        self._must("click", window, control)

    def set_text(self, window: str, control: str, text: str):
        self._must("settext", window, control, text)

    def close(self, window: str):
        self._must("close", window)

    def screenshot(self, out_dir: Path, name: str, caption: str = "") -> Path:
        """winenv.screenshot once every visible window has painted itself."""
        self._must("paint")
        time.sleep(0.2)  # the X server draws what Wine sent it
        return screenshot(out_dir, name, caption)

    # State ------------------------------------------------------------------
    def window(self, window: str) -> Control:
        return self.controls(window)[0]

    def controls(self, window: str) -> list:
        """The window first, then every control inside it (all levels)."""
        return [Control.parse(l) for l in self._must("list", window).splitlines() if l]

    def windows(self) -> list:
        """Every visible top-level window."""
        return [Control.parse(l) for l in self._must("list").splitlines() if l.startswith("window\t")]

    def control(self, window: str, control: str) -> Control:
        return Control.parse(self._must("state", window, control).splitlines()[0])

    def focus(self, window: str = "") -> Control:
        args = ("focus", window) if window else ("focus",)
        return Control.parse(self._must(*args).splitlines()[0])

    def foreground(self) -> Control:
        return Control.parse(self._must("foreground").splitlines()[0])

    def rows(self, window: str, control: str) -> list:
        rows = []
        for line in self._must("rows", window, control).splitlines():
            f = line.split("\t")
            rows.append(Row(int(f[1]), f[2] == "1", int(f[3]), f[4:]))
        return rows

    def progress(self, window: str, control: str) -> tuple:
        """(position, low, high) of a progress bar."""
        f = self._must("progress", window, control).split()
        return int(f[1]), int(f[2]), int(f[3])

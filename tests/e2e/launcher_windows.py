"""Helpers of the tests that drive the launcher's own windows: a package
with the settings and string files a test needs, a launcher run in the
background while the test drives its windows, and the engine's command
line as the engine received it."""
import threading
from pathlib import Path

import packages
import winenv

TITLE = "Larkspan Sample - Larkspan Wizard"
CANCELLED = 0x80042000


def write_package_settings(package: Path, startup: dict = None, languages: dict = None):
    """Rewrites setup.ini with the sample's product and the given sections."""
    lines = ["[Startup]", "Product=Larkspan Sample", "ProductGUID={6F1C3E2A-9B7D-4C11-8E55-0A1B2C3D4E5F}"]
    lines += [f"{k}={v}" for k, v in (startup or {}).items()]
    if languages:
        lines.append("[Languages]")
        lines += [f"{k}={v}" for k, v in languages.items()]
    (package / "setup.ini").write_text("\r\n".join(lines) + "\r\n", encoding="utf-8")


def write_string_file(package: Path, language: int, strings: dict = None, properties: dict = None,
                      names: dict = None):
    """The string file 0x%04x.ini of a language: translated texts by id,
    [Properties] (FontName, FontSize) and the [Languages] names."""
    section = f"0x{language:04x}"
    lines = [f"[{section}]"] + [f"{k}={v}" for k, v in (strings or {}).items()]
    if properties:
        lines += ["[Properties]"] + [f"{k}={v}" for k, v in properties.items()]
    if names:
        lines += ["[Languages]"] + [f"0x{k:04x}={v}" for k, v in names.items()]
    # UTF-16 with its mark: the string files' own encoding for every script.
    (package / f"{section}.ini").write_bytes("\r\n".join(lines).encode("utf-16") + "\r\n".encode("utf-16-le"))


def build(tmp_path: Path, startup: dict = None, languages: dict = None, **engine) -> Path:
    """The sample package with the reference engine (its test directives in
    `engine`) and setup.ini made of `startup` and `languages`."""
    package = packages.build_package(tmp_path / "package", **engine)
    write_package_settings(package, startup, languages)
    return package


class BackgroundRun:
    """setup.exe running in the prefix while the test drives its windows."""

    def __init__(self, prefix, package: Path, args: str = "", timeout: float = 120):
        self._out = {}
        self._thread = threading.Thread(
            target=lambda: self._out.update(res=prefix.run(package / "setup.exe", args, timeout=timeout)))
        self._thread.start()

    def alive(self) -> bool:
        return self._thread.is_alive()

    def result(self, timeout: float = 120) -> winenv.RunResult:
        self._thread.join(timeout)
        assert not self._thread.is_alive(), "the launcher did not end"
        res = self._out["res"]
        assert not res.timed_out, res
        return res


def through_engine_pages(gui, window: str = TITLE):
    """Completes the reference engine's own pages with keys, in whatever
    language they speak: Enter on the ready page (Install), then Enter on
    the finished page (Finish)."""
    for page_control in (711, 731):  # the product's name; the finished page's hint
        gui.wait_until(lambda: any(c.id == page_control and c.visible for c in gui.controls(window)),
                       timeout=60, what=f"engine page with control {page_control}")
        gui.wait_until(lambda: gui.focus(window).id == 1, what="the engine page's forward button has the focus")
        gui.keys(window, "enter")


def engine_command_line(call_log: Path) -> str:
    """The command line the engine was given (its commands.9 call)."""
    entry = next((e for e in packages.read_call_log(call_log) if e[0] == "commands.9"), None)
    assert entry, f"the engine was given no command line: {packages.read_call_log(call_log)}"
    return entry[1]


def by_id(controls) -> dict:
    """The visible controls of a window listing by id (a page's controls win
    over the frame's hidden ones)."""
    found = {}
    for c in controls:
        if c.kind == "control" and (c.id not in found or (c.visible and not found[c.id].visible)):
            found[c.id] = c
    return found

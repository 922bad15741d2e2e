"""The compact start-up as a user meets it: the language dialog, the
initialization dialog whose bar only moves forward and which stays for the
package's minimum display time, Cancel on it; and silent runs, which show
none of these windows whatever the package asks for."""
import subprocess
import threading
import time

import winenv
from launcher_windows import (CANCELLED, TITLE, BackgroundRun, build, engine_command_line,
                              write_string_file)

STAGE_POSITIONS = [5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 75, 80, 85, 90, 95, 100]


class ProgressWatch:
    """The GUI driver following the initialization dialog's bar from its
    appearance until it goes: [(position, ms since the first)], gone ms."""

    def __init__(self, prefix, timeout_s=90):
        self.positions, self.gone_ms = [], None
        self._proc = subprocess.Popen(["wine", str(winenv.LKGUI), "watchprogress", TITLE, "#301",
                                       str(int(timeout_s * 1000))], env=prefix.env, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self._thread = threading.Thread(target=self._read)
        self._thread.start()

    def _read(self):
        for line in self._proc.stdout:
            f = line.split()
            if f[0] == "progress":
                self.positions.append((int(f[1]), int(f[2])))
            elif f[0] == "gone":
                self.gone_ms = int(f[1])

    def finish(self):
        self._thread.join(120)
        self._proc.wait(30)


def test_initialization_dialog_moves_forward_and_stays_for_the_splash_time(prefix, gui, tmp_path, output_dir):
    # Every engine call from the header on takes 150 ms, long enough for the
    # driver to see where the bar stands between them; the steps take less
    # than the eight seconds the package asks the dialog to stay.
    log = tmp_path / "calls.log"
    package = build(tmp_path, {"SmallProgress": 1, "SplashTime": 8}, call_delays="*:150", call_log=log)
    prefix.start()
    watch = ProgressWatch(prefix)
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "Larkspan Sample Setup is preparing the Larkspan Wizard")
    winenv.screenshot(output_dir, "initialization-dialog", "Initialization dialog of the compact start-up")
    dialog = gui.controls(TITLE)
    cancel = next(c for c in dialog if c.id == 2)
    assert cancel.plain_text == "Cancel"
    res = run.result()
    watch.finish()
    assert res.exit_code == 0, res
    seen = [p for p, _ in watch.positions]
    assert seen == sorted(set(seen)), f"the bar moved back: {seen}"
    assert set(seen) <= set(STAGE_POSITIONS) | {0}, seen
    # The positions the bar holds while the engine works are all seen.
    assert {40, 50, 80, 90, 100} <= set(seen), seen
    # The minimum display time counts from the first position (stage 3).
    first_ms = next(ms for p, ms in watch.positions if p >= 5)
    assert watch.gone_ms is not None and watch.gone_ms - first_ms >= 8000 - 250, watch.positions
    assert watch.gone_ms - first_ms < 20000, "no more than the splash time and the steps"


def test_cancel_on_the_initialization_dialog_ends_the_run_as_cancelled(prefix, gui, tmp_path):
    package = build(tmp_path, {"SmallProgress": 1, "SplashTime": 60})
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "is preparing the Larkspan Wizard")
    deadline = time.monotonic() + 30
    while not gui.control(TITLE, "#2").enabled:
        assert time.monotonic() < deadline, "Cancel stayed disabled"
        time.sleep(0.2)
    # Keys alone: Escape is the dialog's Cancel.
    gui.keys(TITLE, "escape")
    res = run.result(30)
    assert res.exit_code_unsigned == CANCELLED, res


def test_language_dialog_of_the_compact_start_up(prefix, gui, tmp_path, output_dir):
    log = tmp_path / "calls.log"
    # English is not offered: the first entry of the sorted list is chosen.
    package = build(tmp_path, {"SmallProgress": 1, "EnableLangDlg": 1, "SplashTime": 0},
                    {"Supported": "0x040c,0x0407,0x0410", "Default": "0x0413"}, call_log=log)
    for language in (0x0407, 0x040c, 0x0410):
        write_string_file(package, language)
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "Select the language for the installation")
    rows = gui.rows(TITLE, "#306")
    names = [r.texts[0] for r in rows]
    assert names == sorted(names) and len(names) == 3, rows
    assert [r.selected for r in rows] == [True, False, False], rows
    assert gui.control(TITLE, "#1").plain_text == "OK"
    winenv.screenshot(output_dir, "language-dialog", "Language dialog: the current language is missing")
    # Keys alone: the arrow picks the next language, Enter is OK.
    gui.keys(TITLE, "down")
    chosen = next(r for r in gui.rows(TITLE, "#306") if r.selected)
    assert chosen.index == 1, chosen
    gui.keys(TITLE, "enter")
    res = run.result()
    assert res.exit_code == 0, res
    assert engine_command_line(log).endswith(f" -sel_lang{chosen.data:04x}"), engine_command_line(log)


def test_silent_runs_show_no_window_whatever_the_package_asks(prefix, tmp_path):
    package = build(tmp_path, {"EnableLangDlg": 1, "SplashTime": 30, "ScriptDriven": 4, "LogMode": 4},
                    {"Supported": "0x0409,0x0407"})
    for language in (0x0409, 0x0407):
        write_string_file(package, language)
    for option in ("/s", "/auto"):
        started = time.monotonic()
        res = prefix.run(package / "setup.exe", option, silent=True, timeout=60)
        assert res.exit_code == 0, (option, res)
        assert time.monotonic() - started < 25, "the minimum display time is not waited for"

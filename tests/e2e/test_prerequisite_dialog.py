"""The prerequisite dialog as a user meets it (GUI driver on Xvfb): the list
of what will be installed, Install moving the rows to Succeeded with the
marquee or the installer's own progress on the bar, the optional question,
a failure's question, and Cancel during a download and during a program."""
import subprocess
import threading
import time

import pytest

import install_helpers as ih
import prereq_packages as pp
import winenv
from prereq_packages import child_prq, logs, mark  # noqa: F401 (logs is a fixture)
from launcher_windows import CANCELLED, BackgroundRun

LIST, PROGRESS, INSTALL, CANCEL, STATUS = "#1035", "#301", "#1", "#9", "#1003"


def find_window(gui, with_control=None, text=None, timeout=30):
    """The handle ("0x...") of a dialog that holds control `with_control`
    (an id), or whose controls show `text`."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for w in gui.windows():
            if w.cls != "#32770":
                continue
            handle = "0x" + w.handle
            try:
                controls = gui.controls(handle)
            except winenv.GuiError:
                continue
            if with_control is not None and any(c.id == with_control for c in controls[1:]):
                return handle
            if text is not None and any(text in c.text for c in controls[1:]):
                return handle
        time.sleep(0.2)
    raise AssertionError(f"no dialog with {with_control or text}")


def statuses(gui, dialog):
    return [(r.texts[1], r.texts[0]) for r in gui.rows(dialog, LIST)]


def wait_statuses(gui, dialog, expected, timeout=60):
    end = time.monotonic() + timeout
    seen = None
    while time.monotonic() < end:
        try:
            seen = statuses(gui, dialog)
        except winenv.GuiError:
            pass
        if seen == expected:
            return
        time.sleep(0.2)
    raise AssertionError(f"rows {seen}, expected {expected}")


class BarWatch:
    """Every position the dialog's bar takes until the dialog goes."""

    def __init__(self, prefix, dialog):
        self.positions = []
        self._proc = subprocess.Popen(["wine", str(winenv.LKGUI), "watchprogress", dialog, PROGRESS, "90000"],
                                      env=prefix.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True)
        self._thread = threading.Thread(target=self._read)
        self._thread.start()

    def _read(self):
        for line in self._proc.stdout:
            f = line.split()
            if f and f[0] == "progress":
                self.positions.append(int(f[1]))

    def finish(self):
        self._thread.join(120)
        self._proc.wait(30)



def test_install_moves_the_visible_rows_to_succeeded(prefix, gui, engine_package, tmp_path, output_dir, logs):
    pkg = engine_package()
    pp.add_prerequisites(pkg, [
        ("Alpha Runtime.prq", child_prq("Alpha", "/sleep:2500")),
        ("Hidden.prq", child_prq("Hidden", "", 'Hidden="1"')),
        ("Runtime.prq", pp.runtime_prq("/qn ALLUSERS=1")),
    ], media={"Alpha": [winenv.LKCHILD], "Hidden": [winenv.LKCHILD],
              "Runtime": [pp.build_msi("runtime", tmp_path / "msi")]})
    prefix.start()
    run = BackgroundRun(prefix, pkg)
    dialog = find_window(gui, with_control=1035)
    assert statuses(gui, dialog) == [("Alpha Runtime", "Pending"), ("Runtime", "Pending")], \
        "the hidden prerequisite is never listed"
    assert not gui.control(dialog, PROGRESS).visible, "the bar shows once Install is pressed"
    winenv.screenshot(output_dir, "pending", "The prerequisite dialog lists what it will install")

    watch = BarWatch(prefix, dialog)
    gui.click(dialog, INSTALL)
    wait_statuses(gui, dialog, [("Alpha Runtime", "Installing"), ("Runtime", "Pending")], timeout=20)
    assert not gui.control(dialog, INSTALL).enabled
    assert "Installing Alpha Runtime" in gui.control(dialog, STATUS).text
    winenv.screenshot(output_dir, "installing", "A program runs: the bar shows a marquee")
    res = run.result(180)
    watch.finish()
    assert res.exit_code == 0, res
    assert mark(prefix, "Alpha") == "1" and mark(prefix, "Hidden") == "1"
    assert ih.reg_query32(prefix, "HKLM\\" + pp.RUNTIME_KEY, "Installed") == "0x1"
    # The installer's own progress messages set the bar's range and position:
    # positions beyond the percent scale come from it.
    assert max(watch.positions, default=0) > 100, watch.positions


def test_optional_question_no_skips_it_and_the_next_row_is_used(prefix, gui, engine_package, output_dir):
    pkg = engine_package()
    pp.add_prerequisites(pkg, [
        ("Extras.prq", child_prq("Extras", "", 'Optional="1"')),
        ("Needed.prq", child_prq("Needed", "/sleep:1500")),
    ], media={"Extras": [winenv.LKCHILD], "Needed": [winenv.LKCHILD]})
    prefix.start()
    run = BackgroundRun(prefix, pkg)
    dialog = find_window(gui, with_control=1035)
    gui.click(dialog, INSTALL)
    question = find_window(gui, text="optionally uses Extras")
    winenv.screenshot(output_dir, "optional-question", "An optional prerequisite is asked about")
    gui.click(question, "No")
    wait_statuses(gui, dialog, [("Extras", "Skipped"), ("Needed", "Installing")], timeout=20)
    winenv.screenshot(output_dir, "skipped", "No skips it; the next row installs")
    assert run.result(180).exit_code == 0
    assert mark(prefix, "Extras") is None and mark(prefix, "Needed") == "1"


@pytest.mark.parametrize("answer, next_runs", [("No", False), ("Yes", True)])
def test_failure_question_continues_or_stops(prefix, gui, engine_package, output_dir, answer, next_runs):
    pkg = engine_package()
    # The program runs but writes nothing: its condition still calls for it.
    broken = pp.prq("Broken", pp.missing_value_condition(pp.MARKS, "Broken"), [("lkchild.exe", "")],
                    '<execute file="lkchild.exe" cmdline="/exit:0" cmdlinesilent="/exit:0" forcesilent="1"/>',
                    'Failure="1"')
    pp.add_prerequisites(pkg, [("Broken.prq", broken), ("Next.prq", child_prq("Next"))],
                         media={"Broken": [winenv.LKCHILD], "Next": [winenv.LKCHILD]})
    prefix.start()
    run = BackgroundRun(prefix, pkg)
    dialog = find_window(gui, with_control=1035)
    gui.click(dialog, INSTALL)
    question = find_window(gui, text="appears to have failed")
    assert statuses(gui, dialog)[0] == ("Broken", "Failed")
    winenv.screenshot(output_dir, f"failed-{answer.lower()}", "A prerequisite that did not take asks whether to go on")
    gui.click(question, answer)
    res = run.result(180)
    assert (mark(prefix, "Next") == "1") == next_runs
    assert res.exit_code_unsigned == (0 if next_runs else CANCELLED), res


def test_cancel_during_a_download_stops_at_once(prefix, gui, engine_package, http_server, output_dir):
    base, _ = http_server
    pkg = engine_package()
    # The server stalls before the last part; Cancel takes effect at the next
    # block that arrives, without a question.
    slow = f"{base}/data/4000000?id=slow&amp;stall=3000000&amp;stall_ms=6000"
    pp.add_prerequisites(pkg, [("Slow.prq", child_prq("Slow", files=[("payload.bin", slow)]))])
    prefix.start()
    run = BackgroundRun(prefix, pkg)
    dialog = find_window(gui, with_control=1035)
    gui.click(dialog, INSTALL)
    wait_statuses(gui, dialog, [("Slow", "Downloading")], timeout=20)
    winenv.screenshot(output_dir, "downloading", "A download: time left and transfer texts above the bar")
    started = time.monotonic()
    gui.click(dialog, CANCEL)
    res = run.result(60)
    assert time.monotonic() - started < 20, "no question, no waiting for the rest of the file"
    assert res.exit_code_unsigned == CANCELLED, res
    assert mark(prefix, "Slow") is None


def test_cancel_during_a_program_asks_and_stops_after_it(prefix, gui, engine_package, output_dir):
    pkg = engine_package()
    pp.add_prerequisites(pkg, [("Long.prq", child_prq("Long", "/sleep:4000")), ("Later.prq", child_prq("Later"))],
                         media={"Long": [winenv.LKCHILD], "Later": [winenv.LKCHILD]})
    prefix.start()
    run = BackgroundRun(prefix, pkg)
    dialog = find_window(gui, with_control=1035)
    gui.click(dialog, INSTALL)
    wait_statuses(gui, dialog, [("Long", "Installing"), ("Later", "Pending")], timeout=20)
    gui.click(dialog, CANCEL)
    question = find_window(gui, text="cancel the setup after Long has finished")
    winenv.screenshot(output_dir, "cancel-question", "Cancel while a program runs asks first")
    gui.click(question, "Yes")
    res = run.result(120)
    assert res.exit_code_unsigned == CANCELLED, res
    assert mark(prefix, "Long") == "1", "the running program finished"
    assert mark(prefix, "Later") is None

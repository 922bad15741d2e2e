"""The harness itself: a launcher run in a throwaway prefix reports its exit
code and windows, the silent-run guard catches a window, the GUI driver
drives a dialog by keys alone and reads it back, and the gallery collects
the screenshots."""
import os
import subprocess
import time

import pytest

import gallery
import winenv

LKDIALOG = winenv.WIN / "tools" / "lkdialog.exe"


def test_setup_exe_silent_run_ends_without_windows(prefix, package):
    # What the run returns is the launcher's business (see its own tests);
    # here only that a silent run ends by itself and shows nothing.
    res = prefix.run(package / "setup.exe", "/s", silent=True)
    assert not res.timed_out, res


def test_full_exit_code_and_window_guard(prefix, tmp_path):
    # The exit code arrives whole, beyond the 8 bits of a Unix exit status.
    res = prefix.run(winenv.LKCHILD, "/exit:-5001", silent=True)
    assert res.exit_code == -5001
    # A program that shows a window trips the silent-run guard.
    with pytest.raises(AssertionError, match="silent run showed windows"):
        prefix.run(winenv.LKCHILD, "/window:1500", silent=True)


def test_prefix_registry_round_trip(prefix):
    prefix.reg_add(r"HKCU\Software\LarkspanTest", "Value", "REG_SZ", "hello")
    assert prefix.reg_query(r"HKCU\Software\LarkspanTest", "Value") == "hello"
    assert prefix.reg_query(r"HKCU\Software\LarkspanTest", "Missing") is None


def test_gui_driver_and_screenshot(prefix, output_dir):
    # A window shown by a child is found by its title and its screen captured.
    child = subprocess.Popen(["wine", str(winenv.LKCHILD), "/window:8000"], env=prefix.env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        found = winenv.gui(prefix, "wait", "lkchild window", "6000")
        assert "lkchild window" in found, found
        listing = winenv.gui(prefix, "list")
        assert any(line.startswith("window\t") and "lkchild window" in line for line in listing.splitlines())
        shot = winenv.screenshot(output_dir, "lkchild-window")
        assert shot.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
        winenv.gui(prefix, "close", "lkchild window")
    finally:
        child.kill()
        child.wait()


@pytest.fixture
def test_dialog(prefix, tmp_path):
    """Starts the driver's test dialog; yields (process, result file)."""
    def start(*args):
        out = tmp_path / "dialog-result.txt"
        proc = subprocess.Popen(["wine", str(LKDIALOG), "/out:" + winenv.to_windows(out), *args], env=prefix.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started.append(proc)
        return proc, out
    started = []
    yield start
    for proc in started:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def _by_id(controls):
    return {c.id: c for c in controls if c.kind == "control" and c.id}


def test_gui_driver_completes_a_dialog_with_keys_alone(gui, test_dialog, output_dir):
    proc, result = test_dialog()
    gui.wait("lkdialog test")
    assert gui.focus("lkdialog test").id == 101, "the first tab stop, the name box, starts with the focus"
    # Typed text, Tab, Space on a check box, an arrow inside a radio group,
    # arrows in a list box, a mnemonic pressing a button, Shift+Tab back.
    gui.keys("lkdialog test", "text:Ada Lovelace", "tab", "space", "tab", "down", "tab", "down", "down")
    assert gui.focus("lkdialog test").id == 105
    gui.keys("lkdialog test", "shift+tab")
    assert gui.focus("lkdialog test").id == 104, "Shift+Tab goes back to the radio group"
    gui.keys("lkdialog test", "alt+s", "alt+s")
    controls = _by_id(gui.controls("lkdialog test"))
    assert controls[101].text == "Ada Lovelace"
    assert (controls[102].checked, controls[103].checked, controls[104].checked) == (1, 0, 1)
    assert controls[1].enabled and controls[108].visible and controls[102].plain_text == "Remember me"
    assert [(r.texts, r.selected) for r in gui.rows("lkdialog test", "#105")] == [
        (["Red"], False), (["Green"], True), (["Blue"], False)]
    rows = gui.rows("lkdialog test", "#106")
    assert [(r.texts, r.data, r.selected) for r in rows] == [
        (["First", "C:\\One"], 10, False), (["Second", "C:\\Two"], 11, False)]
    assert gui.progress("lkdialog test", "#107") == (70, 0, 200)
    # A mnemonic moves the focus to its button; the list view before it is
    # reached with Shift+Tab and a row chosen with an arrow.
    assert gui.focus("lkdialog test").id == 108
    gui.keys("lkdialog test", "shift+tab", "down")
    assert gui.focus("lkdialog test").id == 106
    assert [r.selected for r in gui.rows("lkdialog test", "#106")] == [True, False]
    gui.screenshot(output_dir, "lkdialog-filled", "the test dialog filled in by keys alone")
    # Enter presses the default button, which ends the dialog.
    gui.keys("lkdialog test", "enter")
    assert proc.wait(20) == 1
    assert result.read_text(encoding="utf-8").splitlines() == [
        "name=Ada Lovelace", "remember=1", "size=large", "colour=Green", "row=0", "progress=70"]
    gui.wait_gone("lkdialog test", 5)


def test_gui_driver_reads_geometry_font_and_mirroring(gui, test_dialog, output_dir):
    proc, _ = test_dialog("/rtl")
    window = gui.wait("lkdialog test")
    assert window.mirrored
    controls = _by_id(gui.controls("lkdialog test"))
    ok, cancel = controls[1], controls[2]
    # Mirrored: Cancel, the right-most button of the template, is on the left.
    assert cancel.rect[0] < ok.rect[0]
    assert window.rect[0] <= cancel.rect[0] and cancel.rect[2] <= window.rect[2]
    assert (ok.rect[2] - ok.rect[0], ok.rect[3] - ok.rect[1]) == (cancel.rect[2] - cancel.rect[0],
                                                                  cancel.rect[3] - cancel.rect[1])
    assert (window.font, window.points) == ("Tahoma", 8) and window.weight < 700
    assert (controls[101].font, controls[101].points) == ("Tahoma", 8)
    gui.screenshot(output_dir, "lkdialog-mirrored", "the test dialog with a right-to-left layout")
    # Escape cancels, and waiting for the window to go sees it go.
    gui.keys("lkdialog test", "escape")
    gui.wait_gone("lkdialog test", 10)
    assert proc.wait(20) == 2
    assert not gui.exists("lkdialog test")


def test_gallery_shows_every_screenshot_with_its_caption(tmp_path):
    out = tmp_path / "e2e-output"
    (out / "test_a").mkdir(parents=True)
    (out / "test_b").mkdir()
    (out / "test_a" / "old.png").write_bytes(b"png")
    start = time.time()
    (out / "test_a" / "page <1>.png").write_bytes(b"png")
    (out / "test_a" / "page <1>.caption.txt").write_text("Arabic & mirrored", encoding="utf-8")
    (out / "test_b" / "shot.png").write_bytes(b"png")
    import os
    os.utime(out / "test_a" / "old.png", (start - 100, start - 100))
    page = gallery.write_gallery(out, start).read_text(encoding="utf-8")
    assert page.count("<img ") == 3
    assert "src='test_a/page &lt;1&gt;.png'" in page and "Arabic &amp; mirrored" in page
    assert page.index("test_a") < page.index("test_b")
    assert page.count("from an earlier run") == 1


def test_private_display_survives_a_slow_line_end(tmp_path, monkeypatch):
    # An Xvfb stand-in that writes its number and, a moment later, the line
    # end, as the real one does in two writes; it ends with an error when the
    # reader has already hung up, as the real one does.
    fake = tmp_path / "Xvfb"
    fake.write_text("#!/usr/bin/python3\n"
                    "import os, sys, time\n"
                    "fd = int(sys.argv[sys.argv.index('-displayfd') + 1])\n"
                    "os.write(fd, b'77')\n"
                    "time.sleep(0.5)\n"
                    "try:\n"
                    "    os.write(fd, b'\\n')\n"
                    "except BrokenPipeError:\n"
                    "    sys.exit(1)\n"
                    "time.sleep(30)\n")
    fake.chmod(0o755)
    monkeypatch.setenv("PATH", f"{tmp_path}:{os.environ['PATH']}")
    xvfb, display = winenv.start_xvfb()
    try:
        assert display == ":77"
        time.sleep(0.2)
        assert xvfb.poll() is None, "the server outlives its answer"
    finally:
        xvfb.kill()
        xvfb.wait()

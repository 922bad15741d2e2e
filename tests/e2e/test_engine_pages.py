"""The reference engine's own pages (ready to install, progress, finished),
shown in a wizard frame handed over through the window hand-over chain and
driven with keys alone, in English, German and Arabic (mirrored); cancels
at each step; no window at all when none is handed over."""
import subprocess

import pytest

import winenv

LKENGINEHOST = winenv.WIN / "tools" / "lkenginehost.exe"
FRAME = "lkenginehost wizard"
FOLDER = "C:\\Larkspan\\Pages"
CANCELLED = 0x80042000

LANGUAGES = {
    "english": dict(lang="0409", rtl=False, ready="Ready to Install the Program", install="alt+i",
                    progress="Installing Larkspan Sample", finished="Setup Complete", finish="alt+f",
                    caption="Larkspan Sample Setup"),
    "german": dict(lang="0407", rtl=False, ready="Bereit zur Installation des Programms", install="alt+i",
                   progress="Larkspan Sample wird installiert", finished="Installation abgeschlossen",
                   finish="alt+f", caption="Larkspan Sample-Setup"),
    # Arabic letters are not on the test's keyboard: the default buttons take Enter.
    "arabic": dict(lang="0401", rtl=True, ready="جاهز لتثبيت البرنامج", install="enter",
                   progress="جارٍ تثبيت Larkspan Sample", finished="اكتمل الإعداد", finish="enter",
                   caption="إعداد Larkspan Sample"),
}


@pytest.fixture
def host(prefix, engine_package, tmp_path):
    """Starts lkenginehost on a fresh sample package; yields a starter that
    returns (process, report file)."""
    started = []

    def start(*args, copy_pause_ms=1500):
        pkg = engine_package(install_folder=FOLDER, settings=[f"Test.CopyPause={copy_pause_ms}"], engine_pages=True)
        report = tmp_path / "host-report.txt"
        proc = subprocess.Popen(["wine", str(LKENGINEHOST), winenv.to_windows(pkg), "/report:" + winenv.to_windows(report),
                                 *args], env=prefix.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        started.append(proc)
        return proc, report

    prefix.start()
    yield start
    for proc in started:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def finish(proc, report_file, timeout=60):
    """The host's figures once it ended; result is the engine's full result
    (a Unix exit status would keep only 8 bits of it)."""
    proc.wait(timeout)
    figures = dict(line.split("=", 1) for line in report_file.read_text().splitlines())
    figures["result"] = int(figures["result"], 16)
    return figures


def by_id(controls):
    return {c.id: c for c in controls if c.kind == "control" and c.id}


def installed(prefix):
    return prefix.to_linux(FOLDER) / "readme.txt"


@pytest.mark.parametrize("language", LANGUAGES, ids=list(LANGUAGES))
def test_pages_install_the_sample_with_keys_alone(prefix, gui, host, output_dir, language):
    t = LANGUAGES[language]
    proc, report_file = host("/lang:" + t["lang"], *(["/rtl"] if t["rtl"] else []))
    gui.wait(FRAME)
    gui.wait_text(FRAME, t["ready"])
    controls = by_id(gui.controls(FRAME))
    assert controls[711].text == "Larkspan Sample" and controls[713].text == "1.0.0"
    assert controls[715].text == FOLDER + "\\"
    assert not controls[705].enabled, "Back is shown disabled"
    # The page sets its texts first and its focus right after.
    gui.wait_until(lambda: gui.focus(FRAME).id == 1, what="the forward button starts with the focus")
    assert controls[1].style & 0xF == 1, "Install is the default button"  # BS_DEFPUSHBUTTON
    assert all(c.mirrored == t["rtl"] for c in (controls[1], controls[711]))
    assert (controls[701].font, controls[701].weight) == ("Tahoma", 700), "the title is bold"
    page = next(c for c in gui.controls(FRAME) if c.cls == "#32770" and c.kind == "control")
    frame = gui.window(FRAME)
    assert page.client == frame.client, "the page covers the frame's client area"
    assert not by_id(gui.controls(FRAME))[100].visible, "the frame's own page is hidden under the engine's"
    gui.screenshot(output_dir, "1-ready", f"engine ready page, {language}")

    gui.keys(FRAME, t["install"])
    gui.wait_text(FRAME, t["progress"])
    position, low, high = gui.progress(FRAME, "#721")
    assert (low, high) == (0, 1000) and position in (0, 1000)
    gui.wait_until(lambda: gui.focus(FRAME).id == 2, what="Cancel has the focus while the files are copied")
    gui.screenshot(output_dir, "2-progress", f"engine progress page, {language}")

    gui.wait_text(FRAME, t["finished"], timeout=30)
    gui.wait_until(lambda: gui.focus(FRAME).id == 1, what="Finish has the focus")
    controls = by_id(gui.controls(FRAME))
    assert not controls[2].enabled, "nothing is left to cancel"
    assert installed(prefix).read_text().startswith("Larkspan"), "the files are in place before Finish"
    gui.screenshot(output_dir, "3-finished", f"engine finished page, {language}")
    gui.keys(FRAME, "escape")  # a disabled Cancel does nothing
    assert gui.exists(FRAME) and proc.poll() is None
    gui.keys(FRAME, t["finish"])
    figures = finish(proc, report_file)
    assert figures["result"] == 0
    assert int(figures["progress_events"]) >= 1 and int(figures["bytes"]) == installed(prefix).stat().st_size


def test_escape_asks_first_and_no_goes_back_to_the_page(prefix, gui, host, output_dir):
    proc, report_file = host()
    gui.wait_text(FRAME, "Ready to Install the Program")
    gui.wait_until(lambda: gui.focus(FRAME).id == 1)
    gui.keys(FRAME, "escape")
    box = gui.wait("Larkspan Sample Setup")
    assert box.handle != gui.window(FRAME).handle
    assert gui.foreground().text == "Larkspan Sample Setup"
    assert any("Are you sure you want to cancel the installation?" in c.text for c in gui.controls("@"))
    gui.screenshot(output_dir, "cancel-confirmation", "engine cancel confirmation")
    gui.keys("@", "n")
    gui.wait_gone("Larkspan Sample Setup")
    assert gui.focus(FRAME).id == 1 and proc.poll() is None, "still on the ready page"
    gui.keys(FRAME, "escape")
    gui.wait("Larkspan Sample Setup")
    gui.keys("@", "y")
    assert finish(proc, report_file)["result"] == CANCELLED
    assert not prefix.to_linux(FOLDER).exists(), "a cancel on the ready page leaves nothing behind"


def test_cancel_while_copying_ends_with_the_cancel_code(prefix, gui, host):
    proc, report_file = host(copy_pause_ms=20000)
    gui.wait_text(FRAME, "Ready to Install the Program")
    gui.wait_until(lambda: gui.focus(FRAME).id == 1)
    gui.keys(FRAME, "enter")
    gui.wait_text(FRAME, "Installing Larkspan Sample")
    gui.wait_until(lambda: gui.focus(FRAME).id == 2)
    gui.keys(FRAME, "escape")
    gui.wait("Larkspan Sample Setup")
    gui.keys("@", "y")
    assert finish(proc, report_file, 30)["result"] == CANCELLED
    assert not prefix.to_linux(FOLDER).exists(), "a cancel while copying takes back what was copied"


def test_without_a_window_the_engine_installs_unseen(prefix, engine_package):
    pkg = engine_package(install_folder=FOLDER)
    res = prefix.run(LKENGINEHOST, f'"{winenv.to_windows(pkg)}" /nowindow', silent=True)
    assert res.exit_code == 0, res
    assert installed(prefix).exists()

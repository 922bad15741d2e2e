"""The error dialog a failed run ends with, as a user meets it: the code
text, Detail that grows and shrinks the window, Report that opens the
vendor's page in the browser (a program registered for http in the test
prefix records what it was asked to open) and never anything else, the
disk-space message in place of the vendor paragraph, all by keys alone."""
import time
import urllib.parse

import winenv
from launcher_windows import TITLE, BackgroundRun, build, by_id

REPORT_TEMPLATE = "http://errors.example.com/report?code=%d : 0x%x&info=%s"


def register_recording_browser(prefix, scheme, record):
    """The prefix opens `scheme` addresses with lkchild, which writes its
    command line to `record` (Wine's classes root reads the machine's
    classes only)."""
    command = f'"{winenv.to_windows(winenv.LKCHILD)}" /argsto:{winenv.to_windows(record)} "%1"'
    prefix.reg_add(rf"HKLM\Software\Classes\{scheme}\shell\open\command", "", "REG_SZ", command)
    prefix.reg_add(rf"HKLM\Software\Classes\{scheme}", "URL Protocol", "REG_SZ", "")


def wait_for_file(path, seconds=15):
    deadline = time.monotonic() + seconds
    while not path.exists() or not path.read_bytes():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


def test_failed_engine_step_shows_the_error_dialog_with_detail_and_report(prefix, gui, tmp_path, output_dir):
    opened = tmp_path / "opened.txt"
    register_recording_browser(prefix, "http", opened)
    package = build(tmp_path, {"ScriptDriven": 4, "CompanyName": "Larkspan Samples", "CompanyURL": "larkspan.example",
                               "ErrorReportURL": REPORT_TEMPLATE}, faults="package.8:0x80004005")
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "has occurred while running the setup")
    controls = by_id(gui.controls(TITLE))
    assert controls[1016].text == "An error (-5009 : 0x80004005) has occurred while running the setup."
    assert controls[1015].text.endswith("please contact your vendor: Larkspan Samples (larkspan.example)."), controls[1015]
    assert controls[1011].plain_text == "Detail >>" and not controls[1014].visible
    assert gui.focus(TITLE).id == 1, "OK has the focus"
    winenv.screenshot(output_dir, "error-dialog", "Error dialog of a failed engine step, collapsed")
    height = gui.window(TITLE).rect[3] - gui.window(TITLE).rect[1]

    # Keys alone: Alt+D opens the details, again closes them.
    gui.keys(TITLE, "alt+d")
    grown = gui.window(TITLE)
    assert grown.rect[3] - grown.rect[1] > height + 100, grown.rect
    details = by_id(gui.controls(TITLE))
    assert details[1011].plain_text == "Detail <<" and details[1014].visible
    assert "-5009 : 0x80004005" in details[1014].text and "PAPP:Larkspan Sample" in details[1014].text
    winenv.screenshot(output_dir, "error-dialog-detail", "Error dialog with its details")
    gui.keys(TITLE, "alt+d")
    assert gui.window(TITLE).rect[3] - gui.window(TITLE).rect[1] == height, "the first height again"
    assert gui.control(TITLE, "#1011").plain_text == "Detail >>"

    # Alt+R opens the report page: the template's codes, the text encoded.
    gui.keys(TITLE, "alt+r")
    assert wait_for_file(opened), "the browser was not started"
    url = opened.read_text(encoding="utf-8").split('"')[-2]
    assert url.startswith("http://errors.example.com/report?code=-5009%20:%200x80004005&info="), url
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(url).query)
    info = query["info"][0]
    assert ">setup (861)\r\n" in info and "PAPP:Larkspan Sample\r\n" in info, info
    assert gui.exists(TITLE), "the dialog stays open"
    gui.keys(TITLE, "enter")
    res = run.result(60)
    assert res.exit_code == -5009, res


def test_report_opens_nothing_but_a_web_address(prefix, gui, tmp_path):
    # A template naming a program, or another scheme, must not start it.
    opened = tmp_path / "opened.txt"
    register_recording_browser(prefix, "lkreport", opened)
    program = winenv.to_windows(winenv.LKCHILD)
    for template in (f"{program} /touch:{winenv.to_windows(tmp_path / 'ran.txt')} %d %x %s",
                     "lkreport://errors.example.com/?e=%d"):
        package = build(tmp_path, {"ScriptDriven": 4, "ErrorReportURL": template}, faults="package.8:0x80004005")
        run = BackgroundRun(prefix, package)
        gui.wait_text(TITLE, "has occurred while running the setup")
        gui.keys(TITLE, "alt+r")
        time.sleep(2)
        gui.keys(TITLE, "escape")
        assert run.result(60).exit_code == -5009
        assert not opened.exists() and not (tmp_path / "ran.txt").exists(), template


def test_disk_space_message_replaces_the_vendor_paragraph(prefix, gui, tmp_path, output_dir):
    package = build(tmp_path, {"ScriptDriven": 4, "CompanyName": "Larkspan Samples"},
                    support_size=1 << 50)
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "has occurred while running the setup")
    controls = by_id(gui.controls(TITLE))
    assert controls[1016].text == "An error (-5006 : 0x8004232b) has occurred while running the setup."
    advice = controls[1015].text
    assert advice.startswith("There is not enough space to initialize the setup.") and "contact your vendor" not in advice
    winenv.screenshot(output_dir, "error-dialog-disk-space", "Error dialog after the disk-space test failed")
    gui.keys(TITLE, "escape")
    assert run.result(60).exit_code == -5006


def test_missing_engine_shows_the_error_dialog_with_its_code_and_details(prefix, gui, package, output_dir):
    # The package fixture holds setup.exe and setup.ini but no LKSetup.dll:
    # the copy of the engine into the temporary folder fails (position 240).
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "has occurred while running the setup")
    controls = by_id(gui.controls(TITLE))
    assert controls[1016].text == "An error (-5001 : 0x80070002) has occurred while running the setup.", controls[1016]
    assert controls[1015].text.startswith("Please make sure you have finished any previous setup and closed other "
                                          "applications."), controls[1015]
    gui.keys(TITLE, "alt+d")
    # The driver reads line breaks and tabs as blanks.
    words = by_id(gui.controls(TITLE))[1014].text.split()
    assert words[:10] == ["Error", "Code:", "-5001", ":", "0x80070002", "Error", "Information:", ">setup", "(240)",
                          "PAPP:Larkspan"], words
    winenv.screenshot(output_dir, "error-dialog-missing-engine", "The error dialog of a package without its engine")
    gui.keys(TITLE, "escape")
    res = run.result(60)
    assert res.exit_code == -5001, res
    assert not (package / "setup.log").exists(), "an interactive run writes no result file"

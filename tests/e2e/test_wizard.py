"""The launcher's wizard as a user meets it: the language page, the page
that chooses among installed instances and the progress page, driven with
real keys through the GUI driver, with the choice reaching the engine, the
cancel question, and the close command refused while Cancel is disabled."""
import random
import shutil
import time
import urllib.request

import install_helpers as ih
import packages
import winenv
from launcher_windows import (CANCELLED, TITLE, BackgroundRun, build, by_id, engine_command_line,
                              through_engine_pages, write_package_settings, write_string_file)

LANGUAGE_LIST, INSTANCE_LIST, MAINTAIN, NEW_INSTANCE = "#304", "#1005", 1010, 1011
CONFIRM = "Are you sure you want to cancel the setup?"


def three_language_package(tmp_path, supported="0x0409,0x0407,0x040c", default="0x0409", **startup):
    log = tmp_path / "calls.log"
    package = build(tmp_path, {"EnableLangDlg": 1, "SplashTime": 0, **startup},
                    {"Supported": supported, "Default": default}, call_log=log, engine_pages=True)
    for language in (0x0409, 0x0407, 0x040c):
        write_string_file(package, language, names={0x0409: "English", 0x0407: "German", 0x040c: "French"}
                          if language == 0x0409 else None)
    return package, log


def test_language_page_offers_the_languages_sorted_and_the_choice_reaches_the_engine(prefix, gui, tmp_path,
                                                                                   output_dir):
    package, log = three_language_package(tmp_path)
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "Choose Setup Language")
    rows = gui.rows(TITLE, LANGUAGE_LIST)
    assert [r.texts[0] for r in rows] == ["English", "French", "German"], rows
    assert [r.data for r in rows if r.selected] == [0x0409], "the current language is preselected"
    controls = by_id(gui.controls(TITLE))
    assert controls[52].text == "Choose Setup Language" and controls[52].weight == 700, controls[52]
    assert controls[12].plain_text == "< Back" and not controls[12].enabled
    assert gui.focus(TITLE).id == 304, "the list has the focus"
    winenv.screenshot(output_dir, "language-page", "Language page: three languages, the current one chosen")
    # Keys alone: two rows down to German, then Alt+N for Next.
    gui.keys(TITLE, "down", "down")
    assert [r.texts[0] for r in gui.rows(TITLE, LANGUAGE_LIST) if r.selected] == ["German"]
    gui.keys(TITLE, "alt+n")
    through_engine_pages(gui)
    res = run.result()
    assert res.exit_code == 0, res
    assert engine_command_line(log).endswith(" -sel_lang0407"), engine_command_line(log)


def test_language_page_without_the_current_language_and_the_cancel_question(prefix, gui, tmp_path, output_dir):
    # The system's English is not offered and Italian, the default, is no
    # language of the package: the first entry of the sorted list is chosen.
    package, log = three_language_package(tmp_path, supported="0x0407,0x040c", default="0x0410")
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "Choose Setup Language")
    rows = gui.rows(TITLE, LANGUAGE_LIST)
    assert [r.selected for r in rows] == [True, False], rows
    assert rows[0].texts[0] < rows[1].texts[0], "sorted by name"
    # Escape asks; No leaves the page as it was.
    gui.keys(TITLE, "escape")
    gui.wait_text(TITLE, CONFIRM)
    winenv.screenshot(output_dir, "cancel-question", "Escape on the language page asks before cancelling")
    gui.keys("@", "alt+n")
    gui.wait_no_text(TITLE, CONFIRM)
    assert [r.selected for r in gui.rows(TITLE, LANGUAGE_LIST)] == [True, False]
    # Yes ends the run as cancelled, without an error dialog (which would
    # keep the launcher from ending) and without starting the engine.
    gui.keys(TITLE, "escape")
    gui.wait_text(TITLE, CONFIRM)
    gui.keys("@", "alt+y")
    res = run.result(60)
    assert res.exit_code_unsigned == CANCELLED, res
    assert ih.first_call(packages.read_call_log(log), "commands.9") is None


def add_instance(prefix, name, display_name=None, location=None):
    key = ih.uninstall_key(True, name)
    ih.reg_add32(prefix, key, "ProductGuid", "REG_SZ", ih.PRODUCT_CODE)
    if display_name:
        ih.reg_add32(prefix, key, "DisplayName", "REG_SZ", display_name)
        ih.reg_add32(prefix, key, "InstallLocation", "REG_SZ", location)


def test_instance_page_lists_the_named_instances_and_passes_the_chosen_one(prefix, gui, tmp_path, output_dir):
    add_instance(prefix, "{A0000000-0000-0000-0000-00000000000A}", "Sample Alpha", r"C:\Alpha")
    add_instance(prefix, "{B0000000-0000-0000-0000-00000000000B}", "Sample Beta", r"C:\Beta")
    add_instance(prefix, "{C0000000-0000-0000-0000-00000000000C}")  # no DisplayName: not listed
    log = tmp_path / "calls.log"
    # LogMode 4 gives the new-instance option.
    package = build(tmp_path, {"ScriptDriven": 4, "LogMode": 4, "AllUsers": 1, "SplashTime": 0}, call_log=log,
                    engine_pages=True)
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "Existing Installed Instances Detected")
    rows = gui.rows(TITLE, INSTANCE_LIST)
    assert [r.texts for r in rows] == [["Sample Alpha", r"C:\Alpha"], ["Sample Beta", r"C:\Beta"]], rows
    assert [r.selected for r in rows] == [True, False], "the first row is selected"
    controls = by_id(gui.controls(TITLE))
    assert controls[NEW_INSTANCE].checked == 1 and controls[MAINTAIN].checked == 0
    assert not controls[1005].enabled, "the list waits for the maintain option"
    assert controls[MAINTAIN].plain_text.startswith("Maintain or update the instance")
    winenv.screenshot(output_dir, "instance-page", "Instance page with the new-instance option")
    # Keys alone: the arrow moves to the maintain option, which enables the
    # list and gives it the focus; the arrow then chooses the second row.
    assert gui.focus(TITLE).id == NEW_INSTANCE
    gui.keys(TITLE, "down")
    assert gui.control(TITLE, "#1005").enabled
    assert gui.focus(TITLE).id == 1005
    gui.keys(TITLE, "down")
    assert [r.texts[0] for r in gui.rows(TITLE, INSTANCE_LIST) if r.selected] == ["Sample Beta"]
    winenv.screenshot(output_dir, "instance-page-maintain", "The maintain option chosen, the second instance selected")
    gui.keys(TITLE, "enter")
    through_engine_pages(gui)
    res = run.result()
    assert res.exit_code == 0, res
    opened = ih.first_call(packages.read_call_log(log), "engine.7")
    assert opened[6] == "{B0000000-0000-0000-0000-00000000000B}", opened


def test_progress_page_refuses_the_close_while_cancel_is_disabled_then_asks(prefix, gui, tmp_path, output_dir):
    # Opening the header takes five seconds: Cancel is disabled meanwhile.
    package = build(tmp_path, {"SplashTime": 60}, call_delays="engine.7:5000")
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "Preparing Setup")
    assert not gui.control(TITLE, "#9").enabled
    winenv.screenshot(output_dir, "progress-page", "Progress page while the run prepares; Cancel disabled")
    gui.keys(TITLE, "alt+f4")
    gui.close(TITLE)
    gui.keys(TITLE, "escape")
    time.sleep(1)
    assert gui.control(TITLE, "#9").visible and not gui.control(TITLE, "#9").enabled, "still the same page"
    assert not any(CONFIRM in c.text for c in gui.controls(TITLE)), "nothing asked while Cancel is disabled"
    # Once the run waits out its minimum display time, Cancel works.
    deadline = time.monotonic() + 60
    while gui.progress(TITLE, "#301")[0] < 100:
        assert time.monotonic() < deadline, "the bar did not reach 100"
        time.sleep(0.2)
    assert gui.control(TITLE, "#9").enabled
    gui.keys(TITLE, "escape")
    gui.wait_text(TITLE, CONFIRM)
    gui.keys("@", "alt+n")
    gui.wait_no_text(TITLE, CONFIRM)
    gui.keys(TITLE, "tab", "space")  # Cancel is the page's only tab stop
    gui.wait_text(TITLE, CONFIRM)
    gui.keys("@", "alt+y")
    res = run.result(60)
    assert res.exit_code_unsigned == CANCELLED, res


def test_progress_page_shows_the_rate_and_time_left_of_a_web_install(prefix, gui, tmp_path, output_dir):
    # A package whose cabinet holds a megabyte that does not compress: at the
    # first refresh (one second in) several seconds are still left.
    description = tmp_path / "description"
    shutil.copytree(packages.SAMPLE, description)
    (description / "files" / "big.bin").write_bytes(random.Random(7).randbytes(1024 * 1024))
    with open(description / "package.ini", "a") as ini:
        ini.write("big.bin=files/big.bin\n")
    package = packages.build_package(tmp_path / "package", description, engine_pages=True)
    write_package_settings(package, {"SplashTime": 0})
    stub = tmp_path / "stub"
    stub.mkdir()
    shutil.copy(package / "setup.exe", stub / "setup.exe")
    with ih.http_server(package, tmp_path / "server") as port:
        base = f"http://127.0.0.1:{port}"
        # The cabinet arrives slowly: 32 KB every 300 ms, some five seconds.
        urllib.request.urlopen(f"{base}/fault/web/data1.cab?drip=32768:300").read()
        run = BackgroundRun(prefix, stub, f"-installfromweb:{base}/pkg/web")
        gui.wait_text(TITLE, "Preparing Setup")
        controls = by_id(gui.controls(TITLE))
        assert controls[309].text == "Estimated time left:" and controls[307].text == "Transfer rate: "
        # The time left stays empty while less than a whole second is left.
        deadline = time.monotonic() + 60
        while not (gui.control(TITLE, "#308").text and gui.control(TITLE, "#310").text):
            assert time.monotonic() < deadline, "no rate and time left were shown"
            time.sleep(0.2)
        rate, time_left = gui.control(TITLE, "#308").text, gui.control(TITLE, "#310").text
        assert rate.endswith(" KB/s") and time_left.endswith(" sec"), (rate, time_left)
        winenv.screenshot(output_dir, "progress-page-web", "Progress page while the cabinet comes from the web")
        through_engine_pages(gui)
        res = run.result()
    assert res.exit_code == 0, res

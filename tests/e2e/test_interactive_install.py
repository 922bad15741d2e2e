"""A double-clicked setup.exe installs the sample package through visible
pages with keys alone: the launcher's language page, then the reference
engine's pages in the wizard window the launcher hands over, in English,
German and Arabic (mirrored)."""
import pytest

import install_helpers as ih
from launcher_windows import TITLE, BackgroundRun, build, by_id, write_string_file

FOLDER = "C:\\Larkspan\\Interactive"
NAMES = {0x0409: "English", 0x0407: "German", 0x0401: "Arabic"}

CASES = {
    # Keys on the language page (sorted: Arabic, English, German; English is
    # the current language), then the engine's own texts and keys.
    "english": dict(choose=[], ready="Ready to Install the Program", install="alt+i",
                    progress="Installing Larkspan Sample", finished="Setup Complete", finish="alt+f", rtl=False),
    "german": dict(choose=["down"], ready="Bereit zur Installation des Programms", install="alt+i",
                   progress="Larkspan Sample wird installiert", finished="Installation abgeschlossen",
                   finish="alt+f", rtl=False),
    "arabic": dict(choose=["up"], ready="جاهز لتثبيت البرنامج", install="enter",
                   progress="جارٍ تثبيت Larkspan Sample", finished="اكتمل الإعداد", finish="enter", rtl=True),
}


def package_in_three_languages(tmp_path):
    package = build(tmp_path, {"EnableLangDlg": 1, "SplashTime": 0},
                    {"Supported": "0x0409,0x0407,0x0401", "Default": "0x0409", "RTLLangs": "0x0401"},
                    install_folder=FOLDER, settings=["Test.CopyPause=1000"], engine_pages=True)
    for language in NAMES:
        write_string_file(package, language, names=NAMES if language == 0x0409 else None)
    return package


@pytest.mark.parametrize("language", CASES, ids=list(CASES))
def test_setup_exe_installs_the_sample_through_its_pages_with_keys_alone(prefix, gui, tmp_path, output_dir,
                                                                         language):
    t = CASES[language]
    run = BackgroundRun(prefix, package_in_three_languages(tmp_path))
    gui.wait_text(TITLE, "Choose Setup Language")
    gui.keys(TITLE, *t["choose"], "alt+n")

    gui.wait_text(TITLE, t["ready"])
    gui.wait_until(lambda: gui.focus(TITLE).id == 1, what="Install has the focus")
    controls = by_id(gui.controls(TITLE))
    assert controls[711].text == "Larkspan Sample" and controls[715].text == FOLDER + "\\"
    assert gui.window(TITLE).mirrored == t["rtl"] and controls[1].mirrored == t["rtl"]
    assert not controls[52].visible, "the launcher's page is hidden under the engine's"
    # Tab goes round the enabled buttons: Install, Cancel, and back.
    gui.keys(TITLE, "tab")
    assert gui.focus(TITLE).id == 2
    gui.keys(TITLE, "shift+tab")
    assert gui.focus(TITLE).id == 1
    gui.screenshot(output_dir, "1-ready", f"setup.exe, the engine's ready page, {language}")

    gui.keys(TITLE, t["install"])
    gui.wait_text(TITLE, t["progress"])
    gui.screenshot(output_dir, "2-progress", f"setup.exe, the engine's progress page, {language}")
    gui.wait_text(TITLE, t["finished"], timeout=30)
    gui.wait_until(lambda: gui.focus(TITLE).id == 1, what="Finish has the focus")
    gui.screenshot(output_dir, "3-finished", f"setup.exe, the engine's finished page, {language}")
    gui.keys(TITLE, t["finish"])

    res = run.result()
    assert res.exit_code == 0, res
    assert (prefix.to_linux(FOLDER) / "readme.txt").exists()
    key = ih.uninstall_key(True)
    assert ih.reg_query32(prefix, key, "InstallLocation") == FOLDER + "\\"

"""Every launcher window made from its template with the language's font
and direction, as a user meets them: a string file naming Arial 9 turns
the Tahoma-8 windows into Arial 9, an Arabic string file mirrors the
windows and the message boxes, a 192-DPI screen gets windows twice the
size, and a package with a skin gets the skinned layout. Each layout is
photographed for the gallery."""
import time

import install_helpers as ih
import packages
import winenv
from launcher_windows import TITLE, BackgroundRun, build, by_id, write_string_file

CONFIRM_AR = "\u0647\u0644 \u062a\u0631\u064a\u062f \u0627\u0644\u0625\u0644\u063a\u0627\u0621\u061f"


def language_page_package(tmp_path, properties=None, strings=None, languages="0x0409,0x0407", default="0x0409",
                          rtl="", **engine):
    main = int(default, 16)
    settings = {"Supported": languages, "Default": default}
    if rtl:
        settings["RTLLangs"] = rtl
    package = build(tmp_path, {"EnableLangDlg": 1, "SplashTime": 0, "ScriptDriven": 4}, settings, **engine)
    for language in (int(l, 16) for l in languages.split(",")):
        write_string_file(package, language, strings=strings if language == main else None,
                          properties=properties if language == main else None)
    return package


def test_a_string_file_font_replaces_tahoma_8_in_every_window(prefix, gui, tmp_path, output_dir):
    package = language_page_package(tmp_path, properties={"FontName": "Arial", "FontSize": 9},
                                    faults="package.8:0x80004005")
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "Choose Setup Language")
    fonts = {(c.font, c.points) for c in gui.controls(TITLE) if c.font}
    assert fonts == {("Arial", 9)}, fonts
    assert by_id(gui.controls(TITLE))[52].weight == 700, "the title in the language's face, bold"
    winenv.screenshot(output_dir, "language-page-arial-9", "Language page with a string file naming Arial 9")
    gui.keys(TITLE, "enter")
    gui.wait_text(TITLE, "has occurred while running the setup")
    fonts = {(c.font, c.points) for c in gui.controls(TITLE) if c.font}
    assert fonts == {("Arial", 9)}, fonts
    winenv.screenshot(output_dir, "error-dialog-arial-9", "Error dialog in Arial 9")
    gui.keys(TITLE, "enter")
    assert run.result(60).exit_code == -5009


def test_an_arabic_string_file_mirrors_the_windows_and_message_boxes(prefix, gui, tmp_path, output_dir):
    title = "\u0627\u062e\u062a\u0631 \u0644\u063a\u0629 \u0627\u0644\u0625\u0639\u062f\u0627\u062f"
    package = language_page_package(tmp_path, strings={1804: title, 1889: CONFIRM_AR},
                                    languages="0x0401,0x040c", default="0x0401", rtl="0x0401",
                                    faults="package.8:0x80004005")
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, title)
    frame = gui.window(TITLE)
    page = next(c for c in gui.controls(TITLE) if c.cls == "#32770" and c.kind == "control")
    assert frame.mirrored and page.mirrored, (frame, page)
    winenv.screenshot(output_dir, "language-page-arabic", "Language page in Arabic, mirrored")
    # The question goes out with MB_RTLREADING | MB_RIGHT (the message box's
    # unit test checks the flags; Wine 8 draws such boxes left to right).
    gui.keys(TITLE, "escape")
    gui.wait_text(TITLE, CONFIRM_AR)
    winenv.screenshot(output_dir, "cancel-question-arabic", "The cancel question in Arabic, right to left")
    gui.keys("@", "alt+n", "n")
    gui.wait_no_text(TITLE, CONFIRM_AR)
    gui.keys(TITLE, "enter")
    gui.wait_text(TITLE, "has occurred while running the setup")
    assert gui.window(TITLE).mirrored
    winenv.screenshot(output_dir, "error-dialog-arabic", "Error dialog in Arabic, mirrored")
    gui.keys(TITLE, "enter")
    assert run.result(60).exit_code == -5009


def test_a_192_dpi_screen_gets_windows_twice_the_size(prefix, gui, tmp_path, output_dir):
    sizes = {}
    for dpi in (96, 192):
        for key in (r"HKCU\Control Panel\Desktop", r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"):
            prefix.reg_add(key, "LogPixels", "REG_DWORD", str(dpi))
        prefix.stop()  # the screen's resolution is read when the session starts
        package = language_page_package(tmp_path / f"dpi{dpi}", faults="package.8:0x80004005")
        run = BackgroundRun(prefix, package)
        gui.wait_text(TITLE, "Choose Setup Language")
        sizes[dpi] = gui.window(TITLE).client
        winenv.screenshot(output_dir, f"language-page-{dpi}-dpi", f"Language page at {dpi} DPI")
        gui.keys(TITLE, "enter")
        gui.wait_text(TITLE, "has occurred while running the setup")
        height = gui.window(TITLE).rect[3] - gui.window(TITLE).rect[1]
        gui.keys(TITLE, "alt+d")
        grown = gui.window(TITLE).rect[3] - gui.window(TITLE).rect[1] - height
        # 118 pixels at 96 DPI, as much more as the screen has.
        assert abs(grown - 118 * dpi // 96) <= 1, (dpi, grown)
        winenv.screenshot(output_dir, f"error-dialog-{dpi}-dpi", f"Error dialog with details at {dpi} DPI")
        gui.keys(TITLE, "enter")
        assert run.result(60).exit_code == -5009
    ratio = sizes[192][0] / sizes[96][0], sizes[192][1] / sizes[96][1]
    assert 1.7 < ratio[0] < 2.3 and 1.7 < ratio[1] < 2.3, sizes


def test_a_skinned_package_gets_the_skinned_layout(prefix, gui, tmp_path, output_dir):
    code = "{3B9E27C4-51A0-4D6E-9F12-7C0A5E8B1D42}"
    for n, name in ((1, "Skinned One"), (2, "Skinned Two")):
        # An administrator installs per machine when the package does not say.
        key = ih.uninstall_key(True, "{%08d-0000-0000-0000-000000000000}" % n)
        ih.reg_add32(prefix, key, "ProductGuid", "REG_SZ", code)
        ih.reg_add32(prefix, key, "DisplayName", "REG_SZ", name)
        ih.reg_add32(prefix, key, "InstallLocation", "REG_SZ", rf"C:\Skinned\{n}")
    package = packages.build_package(tmp_path / "skinned", winenv.ROOT / "samples" / "skinned",
                                     call_delays="engine.7:4000")
    title = "Larkspan Sample (skinned) - Larkspan Wizard"
    plain_width = 581  # the small layout's frame at 96 DPI
    run = BackgroundRun(prefix, package)
    gui.wait_text(title, "Existing Installed Instances Detected")
    assert gui.window(title).client[0] > plain_width * 1.3, "the wider skinned frame"
    assert [r.texts[0] for r in gui.rows(title, "#1005")] == ["Skinned One", "Skinned Two"]
    winenv.screenshot(output_dir, "instance-page-skinned", "Instance page in the skinned layout")
    gui.keys(title, "enter")
    gui.wait_text(title, "Choose Setup Language")
    winenv.screenshot(output_dir, "language-page-skinned", "Language page in the skinned layout")
    gui.keys(title, "enter")
    gui.wait_text(title, "Preparing Setup", timeout=30)
    winenv.screenshot(output_dir, "progress-page-skinned", "Progress page in the skinned layout")
    # The engine's own pages, when it shows them in the frame, are gone
    # through with Enter (Install, Finish); the run then ends by itself.
    deadline = time.monotonic() + 120
    while run.alive() and time.monotonic() < deadline:
        try:
            shown = {c.id for c in gui.controls(title) if c.visible}
        except winenv.GuiError:
            shown = set()
        if shown & {711, 731}:  # the ready page's product, the finished page's hint
            gui.keys(title, "enter")
        time.sleep(0.3)
    assert run.result(10).exit_code == 0

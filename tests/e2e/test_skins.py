"""Skins as a user meets them, with the sample skin "Larkspan Dusk": the
background rectangles and pictures where skin.ini puts them, buttons drawn
with their pictures (and the pressed one), label and button text colours,
German taking its own progress section, mirrored Arabic pages, and a skin
package that is damaged or missing leaving the plain look while the run
goes on; and the prerequisite dialog in the same skin."""
import subprocess

import pytest

import install_helpers as ih
import packages
import prereq_packages as pp
import winenv
from test_prerequisite_dialog import find_window
from launcher_windows import TITLE, BackgroundRun, build, by_id, through_engine_pages, write_string_file
from pictures_helpers import colour_count, has_colour, page_of, painted_size, pixel, splash_windows

SKIN = winenv.ROOT / "samples" / "skinned" / "skin"
PAGE_BACKGROUND, BOTTOM_BAR, AMBER_LINE = (22, 50, 74), (14, 34, 52), (232, 163, 61)
BUTTON_UP, BUTTON_DOWN, LARK = (240, 178, 78), (201, 138, 44), (232, 163, 61)
LABEL_TEXT, BUTTON_TEXT, NEXT_TEXT = (242, 239, 230), (27, 39, 51), (255, 255, 255)


def skinned_package(tmp_path, startup: dict, languages: dict = None, skin_bytes=None, **engine):
    """The sample package with the sample skin as dusk.skin (or the given bytes)."""
    package = build(tmp_path, {"Skin": "dusk.skin", "SplashTime": 0, **startup}, languages, **engine)
    skin = package / "dusk.skin"
    subprocess.run([str(packages.build_lkpack()), "skin", str(SKIN), str(skin)], check=True, capture_output=True)
    if skin_bytes is not None:
        skin.write_bytes(skin_bytes(skin.read_bytes()))
    return package


def two_languages(package, extra=()):
    for language in (0x0409, 0x0407, *extra):
        write_string_file(package, language, names={0x0409: "English", 0x0407: "German", 0x0401: "Arabic"})


def inset(rect, dx, dy):
    return rect[0] + dx, rect[1] + dy, rect[2] - dx, rect[3] - dy


def test_sample_skin_on_the_language_and_progress_pages(prefix, gui, tmp_path, output_dir):
    package = skinned_package(tmp_path, {"EnableLangDlg": 1, "SplashTime": 4},
                              {"Supported": "0x0409,0x0407", "Default": "0x0409"}, call_delays="*:100")
    two_languages(package)
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "Choose Setup Language")
    controls = gui.controls(TITLE)
    page, ids = page_of(controls), by_id(controls)
    shot = winenv.screenshot(output_dir, "skinned-language-page", "Language page with the sample skin")
    left, top, right, bottom = page.rect
    list_box = ids[304].rect
    # Rectangle 1 covers the page, rectangle 2 the bottom bar below the line.
    assert pixel(shot, list_box[0] + 40, list_box[3] + 30) == PAGE_BACKGROUND
    assert pixel(shot, (left + right) // 2, bottom - 3) == BOTTOM_BAR
    # The lark sits in the lower-left corner, the band across the top.
    assert has_colour(shot, (left, bottom - 80, left + 200, bottom), LARK)
    assert not has_colour(shot, (right - 200, bottom - 80, right, bottom), LARK)
    assert pixel(shot, (left + right) // 2, top + 2) != PAGE_BACKGROUND
    # Buttons: the up picture with dark text, Next's own white text; labels light.
    cancel, next_button = ids[9], ids[1]
    assert cancel.style & 0xF == 0xB, "owner-drawn"
    assert has_colour(shot, cancel.rect, BUTTON_UP) and has_colour(shot, cancel.rect, BUTTON_TEXT, 30)
    assert has_colour(shot, next_button.rect, NEXT_TEXT, 10)
    assert has_colour(shot, ids[52].rect, LABEL_TEXT, 20), "the title in TEXTCOLOR"
    # Next held down shows the down picture; let go, it goes on.
    gui.keys(TITLE, "tab")
    assert gui.focus(TITLE).id == 1
    gui.keys(TITLE, "hold:space")
    pressed = winenv.screenshot(output_dir, "skinned-button-pressed", "Next held down: the down picture")
    gui.keys(TITLE, "release:space")
    assert has_colour(pressed, next_button.rect, BUTTON_DOWN, 4)
    assert not has_colour(pressed, next_button.rect, BUTTON_UP, 4)
    gui.wait_text(TITLE, "Preparing Setup", 30)
    progress = winenv.screenshot(output_dir, "skinned-progress-page", "Progress page with the sample skin")
    page = page_of(gui.controls(TITLE))
    assert pixel(progress, (page.rect[0] + page.rect[2]) // 2, page.rect[1]) != AMBER_LINE, "English: no German line"
    assert run.result().exit_code == 0


def test_german_takes_its_own_progress_section(prefix, gui, tmp_path, output_dir):
    package = skinned_package(tmp_path, {"SplashTime": 4}, {"Supported": "0x0409,0x0407", "Default": "0x0409"},
                              call_delays="*:100")
    two_languages(package)
    run = BackgroundRun(prefix, package, "/l0x0407")
    gui.wait(TITLE, 30)
    page = None
    for _ in range(100):
        controls = gui.controls(TITLE)
        pages = [c for c in controls if c.kind == "control" and c.cls == "#32770" and c.visible]
        if pages and any(c.id == 301 and c.visible for c in controls):
            page = pages[0]
            break
    assert page, "the progress page"
    controls = gui.controls(TITLE)
    shot = winenv.screenshot(output_dir, "skinned-progress-page-german", "German progress page: progress-0407")
    left, top, right, bottom = page.rect
    line = top + (bottom - top) * 2735 // 3050  # between 271 and 276 of 305 dialog units
    assert pixel(shot, (left + right) // 2, line) == AMBER_LINE, "progress-0407's third rectangle"
    assert has_colour(shot, (right - 320, top, right, top + 90), LABEL_TEXT, 30), "ALL-0407's greeting"
    assert has_colour(shot, by_id(controls)[1008].rect, LABEL_TEXT, 30), "ALL-0407's text colour"
    assert run.result().exit_code == 0


def test_the_skinned_sample_shows_its_splash_and_its_skin_to_the_end(prefix, gui, tmp_path, output_dir):
    package = packages.build_package(tmp_path / "sample", winenv.ROOT / "samples" / "skinned",
                                     call_delays="engine.7:3000", engine_pages=True)
    title = "Larkspan Sample (skinned) - Larkspan Wizard"
    run = BackgroundRun(prefix, package)

    def skinned_page(text, name):
        gui.wait_text(title, text, 30)
        ids = by_id(gui.controls(title))
        assert ids[9].style & 0xF == 0xB, f"the {name} page's Cancel is a picture button"
        winenv.screenshot(output_dir, f"sample-{name}-page", f"The skinned sample's {name} page")

    skinned_page("Choose Setup Language", "language")
    gui.keys(title, "enter")
    # The wizard form shows the splash between the language page and the progress page.
    gui.wait_until(lambda: len(splash_windows(gui)) == 1, timeout=30, what="the splash")
    winenv.screenshot(output_dir, "sample-splash", "The skinned sample's GIF splash")
    skinned_page("Preparing Setup", "progress")
    through_engine_pages(gui, title, output_dir, "the skinned sample")
    assert run.result().exit_code == 0


@pytest.mark.parametrize("what, skin_bytes", [
    ("missing", None),
    ("cut", lambda b: b[:2000]),
    ("not scrambled", lambda b: b"skin.ini\0" + b"5\0" + b"[ALL]"),
])
def test_damaged_or_missing_skin_leaves_the_plain_look_and_the_run_goes_on(prefix, gui, tmp_path, output_dir, what,
                                                                            skin_bytes):
    package = skinned_package(tmp_path, {"EnableLangDlg": 1}, {"Supported": "0x0409,0x0407", "Default": "0x0409"},
                              skin_bytes=skin_bytes)
    two_languages(package)
    if what == "missing":
        (package / "dusk.skin").unlink()
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "Choose Setup Language")
    controls = gui.controls(TITLE)
    ids = by_id(controls)
    assert ids[1].style & 0xF == 1, "Next stays the default push button"
    shot = winenv.screenshot(output_dir, f"unskinned-{what.replace(' ', '-')}",
                             f"Skin package {what}: the skinned layout in its plain look")
    list_box = ids[304].rect
    assert pixel(shot, list_box[0] + 40, list_box[3] + 30) != PAGE_BACKGROUND
    # The etched branding word lies wholly above the bottom line.
    branding, line = ids[217].rect, ids[216].rect
    face = pixel(shot, branding[2] + 40, branding[1] + 2)
    assert painted_size(shot, (branding[0], branding[1], branding[2], line[1]), face)[0] > 20, "the word is drawn"
    assert colour_count(shot, (branding[0], line[3], branding[2], line[3] + 8)) == 1, "nothing of it below the line"
    gui.keys(TITLE, "enter")
    assert run.result().exit_code == 0


def test_mirrored_arabic_pages_keep_the_skin(prefix, gui, tmp_path, output_dir):
    # English, the system's language, is not offered: Arabic, the default, is chosen.
    package = skinned_package(tmp_path, {"EnableLangDlg": 1},
                              {"Supported": "0x0401,0x0407", "Default": "0x0401", "RTLLangs": "0x0401"})
    two_languages(package, (0x0401,))
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "Choose Setup Language")
    controls = gui.controls(TITLE)
    page, ids = page_of(controls), by_id(controls)
    assert page.mirrored
    shot = winenv.screenshot(output_dir, "skinned-language-page-arabic", "Arabic language page, mirrored, skinned")
    list_box = ids[304].rect
    assert pixel(shot, list_box[2] - 40, list_box[3] + 30) == PAGE_BACKGROUND
    assert has_colour(shot, (page.rect[2] - 200, page.rect[3] - 80, page.rect[2], page.rect[3]), LARK), \
        "the lower-left corner is on the right"
    assert has_colour(shot, ids[9].rect, BUTTON_UP)
    gui.keys(TITLE, "escape")
    gui.wait_text(TITLE, "cancel")
    gui.keys(TITLE, "alt+y")
    assert run.result().exit_code_unsigned == 0x80042000


def test_mirrored_arabic_instance_and_progress_pages_keep_the_skin(prefix, gui, tmp_path, output_dir):
    for n, name in ((1, "Dusk One"), (2, "Dusk Two")):
        key = ih.uninstall_key(True, "{%08d-0000-0000-0000-000000000000}" % n)
        ih.reg_add32(prefix, key, "ProductGuid", "REG_SZ", ih.PRODUCT_CODE)
        ih.reg_add32(prefix, key, "DisplayName", "REG_SZ", name)
    package = skinned_package(tmp_path, {"EnableLangDlg": 1},
                              {"Supported": "0x0401,0x0407", "Default": "0x0401", "RTLLangs": "0x0401"},
                              call_delays="*:100")
    two_languages(package, (0x0401,))
    run = BackgroundRun(prefix, package)
    for text, name in (("Existing Installed Instances Detected", "instance"), ("Choose Setup Language", "language"),
                       ("Preparing Setup", "progress")):
        gui.wait_text(TITLE, text, 30)
        controls = gui.controls(TITLE)
        page, ids = page_of(controls), by_id(controls)
        assert page.mirrored, name
        shot = winenv.screenshot(output_dir, f"skinned-{name}-page-arabic", f"Arabic {name} page, mirrored, skinned")
        assert has_colour(shot, (page.rect[2] - 200, page.rect[3] - 80, page.rect[2], page.rect[3]), LARK), name
        assert has_colour(shot, ids[9].rect, BUTTON_UP), name
        if name != "progress":
            gui.keys(TITLE, "enter")
    assert run.result().exit_code == 0


@pytest.mark.parametrize("arabic", [False, True], ids=["english", "arabic"])
def test_sample_skin_on_the_prerequisite_dialog(prefix, gui, engine_package, output_dir, arabic):
    package = engine_package()
    pp.add_prerequisites(package, [("Alpha Runtime.prq", pp.child_prq("Alpha", "/sleep:1500"))],
                         media={"Alpha": [winenv.LKCHILD]})
    settings = (package / "setup.ini").read_text(encoding="utf-8").replace("[Startup]", "[Startup]\r\nSkin=dusk.skin", 1)
    if arabic:
        settings += "\r\n[Languages]\r\nSupported=0x0401\r\nDefault=0x0401\r\nRTLLangs=0x0401\r\n"
        write_string_file(package, 0x0401)
    (package / "setup.ini").write_text(settings, encoding="utf-8")
    subprocess.run([str(packages.build_lkpack()), "skin", str(SKIN), str(package / "dusk.skin")], check=True,
                   capture_output=True)
    prefix.start()
    run = BackgroundRun(prefix, package)
    dialog = find_window(gui, with_control=1035)
    controls = gui.controls(dialog)
    ids = by_id(controls)
    assert controls[0].mirrored == arabic
    assert ids[1].style & 0xF == 0xB and ids[9].style & 0xF == 0xB, "Install and Cancel are picture buttons"
    assert any(c.cls == "LKWndImgCls" and c.visible for c in controls), "the side picture"
    shot = winenv.screenshot(output_dir, "skinned-prerequisite-dialog" + ("-arabic" if arabic else ""),
                             "The prerequisite dialog with the sample skin" + (", Arabic, mirrored" if arabic else ""))
    window = controls[0].rect
    assert pixel(shot, (ids[1035].rect[0] + ids[1035].rect[2]) // 2, ids[1035].rect[1] - 3) == PAGE_BACKGROUND
    assert has_colour(shot, ids[1].rect, BUTTON_UP) and has_colour(shot, ids[1].rect, BUTTON_TEXT, 30)
    corner = (window[2] - 200, window[3] - 80, window[2], window[3]) if arabic else \
        (window[0], window[3] - 80, window[0] + 200, window[3])
    assert has_colour(shot, corner, LARK), "the lark in the lower-left corner (on the right when mirrored)"
    gui.click(dialog, "#1")
    assert run.result(180).exit_code == 0

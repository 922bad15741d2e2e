"""Splash and page pictures as a user meets them: a bitmap and a GIF splash
for the splash time with the initialization dialog in the bottom-right
corner, no splash for a path that names nothing, and the page pictures
sized for 96, 192 and 288 DPI."""

import pytest

import winenv
from launcher_windows import TITLE, BackgroundRun, build, write_string_file
from pictures_helpers import (SCREEN, child_of_class, make_picture, painted_size, pixel, set_dpi,
                              splash_windows)


def compact_package(tmp_path, splash_time=6):
    """The compact start-up (initialization dialog) with slow engine calls,
    so that the dialog stays while the test looks."""
    return build(tmp_path, {"SmallProgress": 1, "SplashTime": splash_time})


def wait_for_init_dialog(gui):
    gui.wait_text(TITLE, "is preparing the Larkspan Wizard")
    return gui.window(TITLE)


def assert_bottom_right(dialog):
    left, top, right, bottom = dialog.rect
    h = bottom - top
    assert abs(SCREEN[0] - right - h // 2) <= 2, dialog.rect
    assert abs(SCREEN[1] - bottom - h // 2) <= 2, dialog.rect


# A bitmap with a yellow square, and a GIF of two images of which the first
# (green) must show.
SPLASHES = [
    ("setup.bmp", ["-size", "320x180", "xc:#2050a0", "-fill", "#f0c040", "-draw", "rectangle 20,20 60,60"], "BMP3:",
     (32, 80, 160)),
    ("setup.gif", ["-delay", "20", "-size", "320x180", "xc:#208040", "-size", "320x180", "xc:#c02020"], "",
     (32, 128, 64)),
]


@pytest.mark.parametrize("name, convert_args, kind, colour", SPLASHES)
def test_splash_shows_its_first_picture_with_the_dialog_in_the_corner(prefix, gui, tmp_path, output_dir, name,
                                                                       convert_args, kind, colour):
    package = compact_package(tmp_path)
    make_picture(kind + str(package / name), *convert_args)
    run = BackgroundRun(prefix, package)
    wait_for_init_dialog(gui)
    splashes = splash_windows(gui)
    assert len(splashes) == 1, gui.windows()
    left, top, right, bottom = splashes[0].rect
    assert (right - left, bottom - top) == (320, 180), "the window takes the picture's size"
    assert abs(left - (SCREEN[0] - 320) // 2) <= 1 and abs(top - (SCREEN[1] - 180) // 2) <= 1, "centered"
    assert_bottom_right(gui.window(TITLE))
    shot = winenv.screenshot(output_dir, "splash-" + name.replace(".", "-"),
                             f"{name} splash with the initialization dialog in the bottom-right corner")
    assert pixel(shot, left + 160, top + 120) == colour, "the first picture of the file"
    res = run.result()
    assert res.exit_code == 0, res
    assert not splash_windows(gui)


def test_splash_path_naming_nothing_shows_none_and_the_dialog_stays_centered(prefix, gui, tmp_path, output_dir):
    package = compact_package(tmp_path, splash_time=3)
    (package / "setup.gif").write_bytes(b"GIF89a broken")  # neither a bitmap nor a readable GIF
    run = BackgroundRun(prefix, package)
    dialog = wait_for_init_dialog(gui)
    assert not splash_windows(gui)
    left, top, right, bottom = dialog.rect
    assert abs(left - (SCREEN[0] - (right - left)) // 2) <= 1, dialog.rect
    winenv.screenshot(output_dir, "no-splash", "No readable splash picture: the initialization dialog stays centered")
    assert run.result().exit_code == 0


def own_display(monkeypatch, screen: str):
    """A display of its own for one test (screenshots are taken of it)."""
    xvfb, display = winenv.start_xvfb(screen)
    monkeypatch.setenv("DISPLAY", display)
    yield display
    xvfb.terminate()
    xvfb.wait()


@pytest.fixture
def large_display(monkeypatch):
    """Large enough for a page at 288 DPI."""
    yield from own_display(monkeypatch, "2600x1800x24")


def language_page(prefix, gui, tmp_path, startup):
    package = build(tmp_path, {"EnableLangDlg": 1, "SplashTime": 0, **startup},
                    {"Supported": "0x0409,0x0407", "Default": "0x0409"})
    for language in (0x0409, 0x0407):
        write_string_file(package, language)
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "Choose Setup Language", 90)
    return run


def leave(gui, run):
    gui.keys(TITLE, "escape")
    gui.wait_text(TITLE, "cancel")
    gui.keys(TITLE, "alt+y")
    run.result()


# The banner "@@10554;200" is 200 x 116 pixels and the side picture
# "@@10652;200" 360 x 780, both drawn for 200 %: half their pixels at 96 DPI,
# all of them from 192 DPI on, never enlarged for the DPI.
@pytest.mark.parametrize("dpi, side", [(96, (180, 390)), (192, (360, 780)), (288, (360, 780))])
def test_page_pictures_are_sized_for_the_screen_dpi(prefix, gui, tmp_path, output_dir, large_display, dpi, side):
    prefix.env["DISPLAY"] = large_display
    set_dpi(prefix, dpi)
    gui.windows()  # Wine's desktop comes up on this display before the launcher starts
    run = language_page(prefix, gui, tmp_path / "small", {})
    controls = gui.controls(TITLE)
    band = next(c for c in controls if c.id == 208).rect
    banner = child_of_class(controls, "LKWndImgCls").rect
    width, height = banner[2] - banner[0], banner[3] - banner[1]
    band_height = band[3] - band[1]
    assert banner[2] == band[2], "right-aligned in the band"
    if dpi == 96:
        # Half size, 100 x 58, and enlarged to the band when that is a pixel higher.
        assert (width, height) in ((100, 58), (100 * band_height // 58, band_height)), banner
    elif band_height <= 116:
        assert width == 200 and height == band_height, "full size, cut at the band"
    else:
        # The band of 288 DPI is higher than the picture: the banner rule
        # enlarges the full-size picture to it, keeping its proportions.
        assert height == band_height and abs(width - 200 * band_height / 116) <= 1, banner
    winenv.screenshot(output_dir, f"banner-{dpi}dpi", f"Language page at {dpi} DPI: the banner")
    leave(gui, run)

    # The skinned layout's side picture, with a skin that cannot be read: the
    # plain look, the picture centered in its place at the DPI's size.
    run = language_page(prefix, gui, tmp_path / "skinned", {"Skin": "none.skin"})
    place = child_of_class(gui.controls(TITLE), "LKWndImgCls").rect
    shot = winenv.screenshot(output_dir, f"side-picture-{dpi}dpi", f"Skinned layout at {dpi} DPI: the side picture")
    background = pixel(shot, place[0], place[1])
    # Centered in its place and cut by it where the place is smaller.
    expected = (min(side[0], place[2] - place[0]), min(side[1], place[3] - place[1]))
    assert painted_size(shot, place, background) == expected, place
    leave(gui, run)

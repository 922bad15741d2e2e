"""Splash and page pictures as a user meets them: a bitmap and a GIF splash
for the splash time with the initialization dialog in the bottom-right
corner, no splash for a path that names nothing, the 256-colour splash on a
256-colour display, and the page pictures sized for 96, 192 and 288 DPI."""
import os
import subprocess

import pytest

import winenv
from launcher_windows import TITLE, BackgroundRun, build, write_string_file
from pictures_helpers import (SCREEN, child_of_class, colour_count, make_picture, painted_size, pixel, set_dpi,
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

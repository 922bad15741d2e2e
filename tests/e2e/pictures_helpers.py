"""Helpers of the picture and skin tests: pictures made with ImageMagick,
pixels and painted areas read from screenshots, the prefix's DPI, and the
launcher's windows found among the top-level windows."""
import subprocess
from pathlib import Path

import winenv

SCREEN = (1280, 1024)


def make_picture(target: str, *convert_args):
    """Runs ImageMagick's convert with the arguments and the target (which
    may carry a format prefix such as "BMP3:") last."""
    subprocess.run(["convert", *map(str, convert_args), target], check=True)


def pixel(png: Path, x: int, y: int) -> tuple:
    """The (red, green, blue) of one pixel of a screenshot."""
    out = subprocess.run(["convert", str(png), "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"], capture_output=True,
                         text=True, check=True).stdout
    values = out.splitlines()[1].split("(")[1].split(")")[0].split(",")
    return tuple(int(float(v)) for v in values[:3])


def painted_size(png: Path, rect: tuple, background: tuple) -> tuple:
    """Width and height of what differs from `background` inside the screen
    rectangle (left, top, right, bottom) of a screenshot."""
    left, top, right, bottom = rect
    colour = "rgb(%d,%d,%d)" % background
    out = subprocess.run(["convert", str(png), "-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage",
                          "-bordercolor", colour, "-border", "1", "-fuzz", "3%", "-trim", "-format", "%w %h", "info:"],
                         capture_output=True, text=True, check=True).stdout.split()
    return int(out[0]), int(out[1])


def colour_count(png: Path, rect: tuple) -> int:
    left, top, right, bottom = rect
    out = subprocess.run(["convert", str(png), "-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage",
                          "-format", "%k", "info:"], capture_output=True, text=True, check=True).stdout
    return int(out.strip())


def set_dpi(prefix, dpi: int):
    """The prefix's logical pixels per inch, where Wine reads them."""
    for key in (r"HKCU\Control Panel\Desktop", r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"):
        prefix.reg_add(key, "LogPixels", "REG_DWORD", str(dpi))


def splash_windows(gui, pid_of=None) -> list:
    """The visible top-level dialog windows without a title: the splash."""
    return [w for w in gui.windows() if w.cls == "#32770" and w.text == "" and w.visible]


def child_of_class(controls, cls: str):
    return next((c for c in controls if c.cls == cls and c.visible), None)


def has_colour(png: Path, rect: tuple, rgb: tuple, tolerance: int = 6) -> bool:
    """Whether some pixel inside the screen rectangle is within `tolerance`
    of `rgb` on every channel."""
    left, top, right, bottom = rect
    out = subprocess.run(["convert", str(png), "-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage",
                          "-depth", "8", "-unique-colors", "txt:-"], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines()[1:]:
        values = tuple(int(float(v)) for v in line.split("(")[1].split(")")[0].split(",")[:3])
        if all(abs(a - b) <= tolerance for a, b in zip(values, rgb)):
            return True
    return False


def page_of(controls):
    """The visible page dialog inside the wizard frame."""
    return next(c for c in controls if c.kind == "control" and c.cls == "#32770" and c.visible)

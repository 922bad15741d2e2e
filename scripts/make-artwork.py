#!/usr/bin/env python3
"""Draws the launcher's own artwork with ImageMagick into resources/art/:
the icon (16, 32 and 48 pixels at 100 %, 32 and 64 at 200 %), the banner
of the small wizard pages and the side picture of the skinned pages, each
at 100 % and 200 %. The motif is a larkspur spike (the product's namesake):
violet blossoms on a green stem. The results are committed; run this again
only to change the pictures (it needs ImageMagick, pngquant and zopfli).

Every byte of them is in setup.exe, so they are stored small: the pictures
with a palette of at most 256 colours (they hold a few hundred: flat
blossoms on gradients), chosen so that no pixel differs visibly, and
compressed as tightly as PNG allows; the icon's images as PNG, which
Windows reads in icons of every size since Vista (the oldest system the
launcher runs on: it needs Vista's kernel functions).

    scripts/make-artwork.py
"""
import struct
import subprocess
import tempfile
from pathlib import Path

ART = Path(__file__).resolve().parents[1] / "resources" / "art"
# No time stamps in the files, so that drawing again gives the same bytes;
# 8 bits per channel, as screens show them (ImageMagick's 16 doubles the
# size that the pictures add to setup.exe).
PNG_OPTS = ["-define", "png:exclude-chunks=date,time,tIME", "+set", "date:create", "+set", "date:modify",
            "-strip", "-depth", "8"]
BLOSSOMS = ["#6a4fd3", "#7b5fe0", "#8d72ea", "#a18af0", "#b7a5f5", "#cdbffa"]


def spike(x, bottom, height, scale):
    """Draw commands of one larkspur spike: a stem and blossoms that get
    smaller and paler towards the top."""
    cmds = [f"stroke #3f7d3a stroke-width {max(1, round(2 * scale))} "
            f"line {x},{bottom} {x},{bottom - height}", "stroke none"]
    n = len(BLOSSOMS)
    for i, colour in enumerate(BLOSSOMS):
        y = bottom - height * (0.18 + 0.8 * i / n)
        r = max(1.0, (5.5 - 0.6 * i) * scale)
        side = -1 if i % 2 else 1
        cx = x + side * r * 0.55
        cmds.append(f"fill {colour} circle {cx:.1f},{y:.1f} {cx + r:.1f},{y:.1f}")
        cmds.append(f"fill #fff6b0 circle {cx:.1f},{y:.1f} {cx + r * 0.3:.1f},{y:.1f}")
    return cmds


def draw(target, width, height, background, commands):
    args = ["convert", "-size", f"{width}x{height}", background]
    for c in commands:
        args += ["-draw", c]
    subprocess.run(args + PNG_OPTS + [str(target)], check=True)


def compress(png, palette):
    """Rewrites a PNG as small as it goes: a palette first when asked
    (pngquant keeps the quality at 90 or above, else leaves it as it is),
    then zopfli's lossless compression."""
    if palette:
        subprocess.run(["pngquant", "--quality", "90-100", "--speed", "1", "--strip", "-f", "--ext", ".png",
                        str(png)], check=True)
    subprocess.run(["zopflipng", "-y", "-m", "--iterations=30", str(png), str(png)], check=True,
                   stdout=subprocess.DEVNULL)


def icon_file(frames, bitmap_sizes, target):
    """Writes an .ico with a bitmap image for each size in bitmap_sizes (as
    ImageMagick writes it) and a PNG image for the others."""
    with tempfile.TemporaryDirectory() as tmp:
        images = []
        for size, frame in frames:
            if size in bitmap_sizes:
                single = Path(tmp) / f"{size}.ico"
                subprocess.run(["convert", str(frame), str(single)], check=True)
                data = single.read_bytes()
                _, _, _, _, planes, bits, length, offset = struct.unpack_from("<BBBBHHII", data, 6)
                images.append((size, planes, bits, data[offset:offset + length]))
            else:
                compress(frame, palette=False)
                images.append((size, 1, 32, frame.read_bytes()))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, body = b"", b""
    for size, planes, bits, data in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, planes, bits, len(data), offset + len(body))
        body += data
    target.write_bytes(header + entries + body)


def icon_frame(size, target):
    s = size / 32
    cmds = [f"fill #2d1f66 roundrectangle 0,0 {size - 1},{size - 1} {4 * s:.1f},{4 * s:.1f}",
            f"fill #4b3aa8 circle {size / 2:.1f},{size * 0.62:.1f} {size / 2:.1f},{size * 0.22:.1f}"]
    cmds += spike(round(size * 0.5), round(size * 0.94), size * 0.8, s)
    draw(target, size, size, "xc:none", cmds)


def banner(scale, target):
    # The header band of a small page is about 58 pixels high at 100 %.
    w, h = 100 * scale, 58 * scale
    cmds = []
    for i, x in enumerate((0.35, 0.55, 0.75, 0.9)):
        cmds += spike(round(w * x), h - 2 * scale, h * (0.62 + 0.09 * (i % 3)), scale * 0.9)
    draw(target, w, h, "gradient:white-#ece6ff", ["fill none"] + cmds)


def side(scale, target):
    # The side picture of the skinned pages is 120 x 240 dialog units:
    # about 180 x 390 pixels at 100 %.
    w, h = 180 * scale, 390 * scale
    cmds = [f"fill #ffffff18 circle {w * 0.3:.0f},{h * 0.25:.0f} {w * 0.3 + 60 * scale:.0f},{h * 0.25:.0f}"]
    for i, x in enumerate((0.22, 0.42, 0.62, 0.8)):
        cmds += spike(round(w * x), h - 10 * scale, h * (0.45 + 0.1 * (i % 3)), scale * 2.2)
    cmds.append(f"fill #3f7d3a rectangle 0,{h - 10 * scale} {w},{h}")
    draw(target, w, h, "gradient:#2d1f66-#6f8de8", cmds)


def main():
    ART.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        frames = []
        for size in (16, 32, 48, 64):
            frame = Path(tmp) / f"icon{size}.png"
            icon_frame(size, frame)
            frames.append((size, frame))
        icon_file(frames, (), ART / "setup.ico")
    for scale in (1, 2):
        for make, name in ((banner, "banner"), (side, "side")):
            target = ART / f"{name}_{scale * 100}.png"
            make(scale, target)
            compress(target, palette=True)


if __name__ == "__main__":
    main()

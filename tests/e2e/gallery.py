"""The screenshot gallery: one HTML page that shows every PNG under
build/e2e-output/ with its test's name, the screenshot's name and the
caption that winenv.screenshot kept beside it. Pictures older than the
current test session are marked as left from an earlier run."""
import html
import os
import time
from pathlib import Path


def _caption(png: Path) -> str:
    sidecar = png.with_name(png.stem + ".caption.txt")
    return sidecar.read_text(encoding="utf-8").strip() if sidecar.exists() else ""


def write_gallery(output: Path, session_start: float) -> Path:
    """Writes output/gallery.html and returns its path."""
    shots = sorted(p for p in output.rglob("*.png") if p.is_file())
    groups = {}
    for png in shots:
        groups.setdefault(png.parent.relative_to(output).as_posix(), []).append(png)
    parts = ["<!DOCTYPE html><html><head><meta charset='utf-8'><title>Larkspan e2e screenshots</title>",
             "<style>body{font-family:sans-serif;margin:1em}figure{display:inline-block;margin:0 1em 1em 0;"
             "vertical-align:top;max-width:660px}img{max-width:640px;border:1px solid #999}"
             "figcaption{font-size:90%}.old{color:#a00}</style></head><body>",
             f"<h1>End-to-end screenshots</h1><p>{len(shots)} screenshots, written "
             f"{html.escape(time.strftime('%Y-%m-%d %H:%M:%S'))}.</p>"]
    for test, pngs in groups.items():
        parts.append(f"<h2 id='{html.escape(test, quote=True)}'>{html.escape(test)}</h2>")
        for png in pngs:
            rel = png.relative_to(output).as_posix()
            caption = _caption(png)
            old = png.stat().st_mtime < session_start
            text = f"<b>{html.escape(test)}</b> &middot; {html.escape(png.stem)}"
            if caption:
                text += f"<br>{html.escape(caption)}"
            if old:
                text += "<br><span class='old'>(from an earlier run)</span>"
            parts.append(f"<figure><a href='{html.escape(rel, quote=True)}'><img src='{html.escape(rel, quote=True)}' "
                         f"alt='{html.escape(png.stem, quote=True)}' loading='lazy'></a>"
                         f"<figcaption>{text}</figcaption></figure>")
    parts.append("</body></html>")
    output.mkdir(parents=True, exist_ok=True)
    target = output / "gallery.html"
    tmp = target.with_suffix(".tmp")
    tmp.write_text("\n".join(parts), encoding="utf-8")
    os.replace(tmp, target)
    return target

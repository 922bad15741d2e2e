import shutil, time
import packages, winenv
from launcher_windows import TITLE, BackgroundRun

def test_explore(prefix, gui, tmp_path, output_dir):
    pkg = packages.build_package(tmp_path / "pkg", winenv.ROOT / "samples" / "skinned")
    run = BackgroundRun(prefix, pkg)
    title = "Larkspan Sample (skinned) - Larkspan Wizard"
    gui.wait_text(title, "Choose Setup Language", 30)
    time.sleep(1)
    winenv.screenshot(output_dir, "language")
    for c in gui.controls(title):
        print(c.kind, c.id, c.cls, c.text[:20], c.rect, c.visible, hex(c.style))
    gui.keys(title, "enter")
    time.sleep(4)
    winenv.screenshot(output_dir, "after")
    res = run.result()
    print(res)

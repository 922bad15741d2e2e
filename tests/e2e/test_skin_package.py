"""The package tool's skin packages: `lkpack skin` builds one from a folder
(refusing a skin.ini that names a picture the folder lacks or one the
launcher could not draw), `--list` shows what a package holds and where a
damaged one breaks, and build-package includes the skin setup.ini names."""
import shutil
import subprocess

import pytest

import packages
import winenv

SKIN = winenv.ROOT / "samples" / "skinned" / "skin"


def run(lkpack, *args):
    return subprocess.run([str(lkpack), *map(str, args)], capture_output=True, text=True)


def test_sample_skin_builds_and_lists(lkpack, tmp_path):
    package = tmp_path / "dusk.skin"
    built = run(lkpack, "skin", SKIN, package)
    assert built.returncode == 0, built.stderr
    listed = run(lkpack, "skin", "--list", package)
    assert listed.returncode == 0, listed.stderr
    names = [line.split()[1] for line in listed.stdout.splitlines()]
    assert names[0] == "skin.ini"
    assert sorted(names[1:]) == ["band.gif", "button_down.bmp", "button_up.gif", "greeting-de.gif", "lark.gif"]
    sizes = {line.split()[1]: int(line.split()[0]) for line in listed.stdout.splitlines()}
    assert sizes["band.gif"] == (SKIN / "band.gif").stat().st_size
    assert b"[ALL]" not in package.read_bytes(), "the package is scrambled"


@pytest.mark.parametrize("change, message", [
    (lambda d: (d / "lark.gif").unlink(), "skin.ini names lark.gif, which"),
    (lambda d: (d / "band.gif").write_bytes(b"GIF89a\x01"), "band.gif is not a GIF file the launcher can read"),
    (lambda d: (d / "button_down.bmp").write_bytes(b"BM" + b"\0" * 40), "button_down.bmp is not an uncompressed bitmap"),
    (lambda d: (d / "skin.ini").write_text("[ALL]\nIMAGES=1\nIMAGE1=side.png\n"), "side.png is neither a .gif nor a .bmp"),
    (lambda d: (d / "skin.ini").unlink(), "holds no skin.ini"),
])
def test_skin_folders_the_launcher_could_not_draw_are_refused(lkpack, tmp_path, change, message):
    folder = tmp_path / "skin"
    shutil.copytree(SKIN, folder)
    (folder / "side.png").write_bytes(b"\x89PNG")
    change(folder)
    result = run(lkpack, "skin", folder, tmp_path / "out.skin")
    assert result.returncode == 1
    assert message in result.stderr
    assert not (tmp_path / "out.skin").exists()


def test_damaged_package_is_listed_up_to_the_damage(lkpack, tmp_path):
    package = tmp_path / "dusk.skin"
    assert run(lkpack, "skin", SKIN, package).returncode == 0
    cut = tmp_path / "cut.skin"
    cut.write_bytes(package.read_bytes()[:3000])
    listed = run(lkpack, "skin", "--list", cut)
    assert listed.returncode == 1
    assert listed.stdout.split()[1] == "skin.ini", "entries before the damage are shown"
    assert "damaged at offset" in listed.stderr and "past the end" in listed.stderr
    assert run(lkpack, "skin", "--list", tmp_path / "none.skin").returncode == 1
    assert run(lkpack, "skin", "only-one-argument").returncode == 2


def test_build_package_includes_the_skin_setup_ini_names(tmp_path):
    output = packages.build_package(tmp_path / "pkg", winenv.ROOT / "samples" / "skinned")
    assert (output / "dusk.skin").is_file()
    assert (output / "setup.gif").is_file()
    assert (output / "0x0407.ini").is_file()

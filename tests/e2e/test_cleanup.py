"""The clean-up at the end of a run, in a throwaway prefix: the temporary
files go at once, and the copy of the launcher in the temporary folder is
deleted by Windows at the next restart."""
import shutil
import subprocess

import winenv

LKCLEANUP = winenv.WIN / "tools" / "lkcleanup.exe"


def _temp_copy(prefix):
    """A private temporary folder holding the probe and one package file."""
    folder = prefix.drive_c / "lktemp" / "{5E1F}"
    folder.mkdir(parents=True)
    exe = folder / "setup.exe"
    shutil.copy(LKCLEANUP, exe)
    (folder / "setup.ini").write_text("[Startup]\r\n")
    return folder, exe


def _restart(prefix):
    prefix.start()
    subprocess.run(["wineboot", "-r"], env=prefix.env, stdin=subprocess.DEVNULL, capture_output=True,
                   timeout=120, check=True)
    prefix.stop()


def test_temporary_copy_deletes_itself_at_restart(prefix):
    folder, exe = _temp_copy(prefix)
    args = f'"/file:{winenv.to_windows(folder / "setup.ini")}" "/folder:{winenv.to_windows(folder)}" /selfdelete'
    res = prefix.run(exe, args, silent=True)
    assert res.exit_code == 0, res
    assert not (folder / "setup.ini").exists(), "the listed file goes at the end of the run"
    assert exe.exists(), "the running copy cannot delete itself before the restart"

    _restart(prefix)
    assert not exe.exists(), "Windows deleted the copy at the restart"


def test_keep_files_leaves_the_copy_after_restart(prefix):
    folder, exe = _temp_copy(prefix)
    args = f'"/file:{winenv.to_windows(folder / "setup.ini")}" /selfdelete /keep'
    res = prefix.run(exe, args, silent=True)
    assert res.exit_code == 0, res
    _restart(prefix)
    assert exe.exists() and (folder / "setup.ini").exists()

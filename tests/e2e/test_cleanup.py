"""The clean-up at the end of a run, in a throwaway prefix: the temporary
files go at once, and the copy of the launcher in the temporary folder is
deleted by Windows at the next restart."""
import shutil
import subprocess
import threading
import time

import pytest

import install_helpers as ih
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


# --- what failing runs leave in the user's temporary folder -------------------

def _temp_listing(prefix, *ignored):
    """Everything in the user's temporary folder but the named entries and
    the engine's support folder (named by the product code)."""
    temp = prefix.user_temp()
    return sorted(str(p.relative_to(temp)) for p in temp.rglob("*")
                  if p.relative_to(temp).parts[0] not in ignored and ih.PRODUCT_CODE not in str(p))


def _web_stub(pkg, tmp_path):
    stub = tmp_path / "stub"
    stub.mkdir()
    shutil.copy(pkg / "setup.exe", stub / "setup.exe")
    return stub


# Each first-disk file fetched over HTTP may fail; whatever its copy had
# created goes with the rest, and an optional file that failed leaves no
# empty stand-in for the engine to read.
WEB_FAULTS = [
    # file, fault, exit code
    ("setup.inx", ("status", 404), 0),
    ("data1.cab", ("status", 404), -5001),
    ("layout.bin", ("status", 500), -5001),
    ("data1.hdr", ("longer", 1000), -5001),
    ("LKSetup.dll", ("longer", 50000), -5001),
]


@pytest.mark.parametrize("name,fault,exit_code", WEB_FAULTS, ids=[f"{f[0]}-{f[1][0]}{f[1][1]}" for f in WEB_FAULTS])
def test_a_failed_web_file_leaves_nothing_in_the_temporary_folder(prefix, engine_package, tmp_path, name, fault,
                                                                 exit_code):
    pkg = engine_package(install_folder="C:\\Larkspan\\WebFault")
    stub = _web_stub(pkg, tmp_path)
    with ih.faulty_file_server(pkg, {name: fault}) as base:
        res = prefix.run(stub / "setup.exe", f"/s -installfromweb:{base}", silent=True, timeout=120)
    assert res.exit_code == exit_code, res
    left = _temp_listing(prefix, "setup.log")
    assert left == [], f"left behind: {left}"
    if exit_code:
        code, _ = ih_result(prefix.user_temp() / "setup.log")
        assert code == exit_code


def ih_result(path):
    facts = ih.read_result_file(path)
    return int(facts["ResponseResult"]["ResultCode"]), facts["ExtendedError"]["ErrorInfo"]


# A full disk, for real: a small tmpfs is the user's temporary folder.
# "half": setup.ini fits, the launcher's copy does not; "none": nothing
# fits, not even the result file, which then goes beside the launcher.
FULL_DISKS = [
    # web, room left, exit code, where the result is
    (False, "half", -5017, "started"),
    (True, "half", -5017, "temp"),
    (True, "none", -5001, "started"),
]


@pytest.mark.parametrize("web,room,exit_code,result_at", FULL_DISKS,
                         ids=[f"{'web' if f[0] else 'folder'}-{f[1]}" for f in FULL_DISKS])
def test_a_full_temporary_disk_leaves_no_partial_file_and_a_result(prefix, engine_package, tmp_path, web, room,
                                                                   exit_code, result_at):
    pkg = engine_package(install_folder="C:\\Larkspan\\Full")
    started = _web_stub(pkg, tmp_path) if web else pkg
    with ih.small_volume(prefix.user_temp(), 512) as temp:
        filler = ih.fill_volume(temp, leave_bytes=winenv.SETUP_EXE.stat().st_size // 2 if room == "half" else 0)
        if web:
            with ih.faulty_file_server(pkg, {}) as base:
                res = prefix.run(started / "setup.exe", f"/s -installfromweb:{base}", silent=True, timeout=120)
        else:
            res = prefix.run(started / "setup.exe", "/s", silent=True, timeout=120)
        left = sorted(p.name for p in temp.rglob("*") if p != filler)
        assert left == (["setup.log"] if result_at == "temp" else []), f"left behind: {left}"
        result = (temp if result_at == "temp" else started) / "setup.log"
        assert result.exists() and result.stat().st_size > 0, "the caller gets a result, never an empty file"
        code, _ = ih_result(result)
    assert res.exit_code == exit_code, res
    assert code == exit_code


# --- files held at the end, and folders of runs that were killed --------------

STANDIN = winenv.WIN / "tools" / "engine" / "LKSetup.dll"


@pytest.fixture
def standin(package):
    """The sample package with the stand-in engine, which can hold the run
    at its load (/lkengine_signal, /lkengine_waitfor) and end it there."""
    (package / "LKSetup.dll").write_bytes(STANDIN.read_bytes())
    return package


def _start_held(prefix, package, tmp_path, tag):
    """Starts a run that stops at the engine's load until released; returns
    (thread, release file, its private folder)."""
    held, release = tmp_path / f"{tag}.held", tmp_path / f"{tag}.release"
    before = ih.private_temp_folders(prefix.user_temp())
    runner = threading.Thread(target=prefix.run, args=(
        package / "setup.exe", f"/s /lkengine_signal:{winenv.to_windows(held)} "
        f"/lkengine_waitfor:{winenv.to_windows(release)} /lkengine_exit:0"), kwargs={"timeout": 90})
    runner.start()
    assert ih.wait_for(held.exists, 30), "the run reached the engine"
    folders = ih.private_temp_folders(prefix.user_temp()) - before
    assert len(folders) == 1, folders
    return runner, release, prefix.user_temp() / folders.pop()


def test_a_file_held_at_the_end_goes_at_the_restart(prefix, standin, tmp_path):
    runner, release, folder = _start_held(prefix, standin, tmp_path, "run")
    held_file = folder / "setup.ini"
    child = subprocess.Popen(["wine", str(winenv.LKCHILD), f"/hold:{winenv.to_windows(held_file)}|40000"],
                             env=prefix.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    time.sleep(2)  # the child has the file
    release.write_text("")
    runner.join(120)
    assert held_file.exists(), "held through every attempt"
    pending = prefix.pending_file_renames()
    windows_file = winenv.to_windows(held_file).replace(winenv.to_windows(prefix.drive_c), "C:")
    assert any(src.lower() == windows_file.lower() and dst == "" for src, dst in pending), pending
    child.kill()
    child.wait()
    prefix.restart()
    assert not folder.exists(), "the file and then its folder went at the restart"


def test_a_later_run_removes_the_folders_of_killed_runs_and_no_folder_in_use(prefix, standin, tmp_path):
    temp = prefix.user_temp()
    # A run killed midway: its folder and lock file stay, nobody holds them.
    runner, _, killed = _start_held(prefix, standin, tmp_path, "killed")
    prefix.wine("taskkill", "/f", "/im", "setup.exe", check=False)
    runner.join(60)
    assert killed.exists() and any(killed.iterdir()), "the killed run left its folder"
    # A folder without a lock file may be someone else's: it stays.
    foreign = temp / "{0A1B2C3D-0000-4000-8000-000000000001}"
    foreign.mkdir()
    (foreign / "keep.txt").write_text("mine")
    # A run still in progress holds its folder.
    busy_runner, busy_release, busy = _start_held(prefix, standin, tmp_path, "busy")

    later = prefix.run(standin / "setup.exe", "/s /lkengine_exit:7", silent=True)
    assert later.exit_code in (0, 7), later  # 0: it gave way to the run in progress
    assert not killed.exists(), "the killed run's folder is gone"
    assert busy.exists() and (busy / "setup.ini").exists(), "the folder in use is untouched"
    assert (foreign / "keep.txt").read_text() == "mine"

    busy_release.write_text("")
    busy_runner.join(90)
    assert not busy.exists(), "the run in progress cleaned up after itself"

"""The harness itself: a launcher run in a throwaway prefix reports its exit
code and windows, and the silent-run guard catches a window."""
import pytest

import winenv


def test_setup_exe_silent_run_ends_without_windows(prefix, package):
    # What the run returns is the launcher's business (see its own tests);
    # here only that a silent run ends by itself and shows nothing.
    res = prefix.run(package / "setup.exe", "/s", silent=True)
    assert not res.timed_out, res


def test_full_exit_code_and_window_guard(prefix, tmp_path):
    # The exit code arrives whole, beyond the 8 bits of a Unix exit status.
    res = prefix.run(winenv.LKCHILD, "/exit:-5001", silent=True)
    assert res.exit_code == -5001
    # A program that shows a window trips the silent-run guard.
    with pytest.raises(AssertionError, match="silent run showed windows"):
        prefix.run(winenv.LKCHILD, "/window:1500", silent=True)


def test_prefix_registry_round_trip(prefix):
    prefix.reg_add(r"HKCU\Software\LarkspanTest", "Value", "REG_SZ", "hello")
    assert prefix.reg_query(r"HKCU\Software\LarkspanTest", "Value") == "hello"
    assert prefix.reg_query(r"HKCU\Software\LarkspanTest", "Missing") is None


def test_gui_driver_and_screenshot(prefix, output_dir):
    # A window shown by a child is found by its title and its screen captured.
    import subprocess
    child = subprocess.Popen(["wine", str(winenv.LKCHILD), "/window:8000"], env=prefix.env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        found = winenv.gui(prefix, "wait", "lkchild window", "6000")
        assert "lkchild window" in found, found
        listing = winenv.gui(prefix, "list")
        assert any(line.startswith("window\t") and "lkchild window" in line for line in listing.splitlines())
        shot = winenv.screenshot(output_dir, "lkchild-window")
        assert shot.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
        winenv.gui(prefix, "close", "lkchild window")
    finally:
        child.kill()
        child.wait()

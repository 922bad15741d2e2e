"""The prerequisite phase end to end: the real setup.exe installs the
prerequisites of a package (the switch-driven child program and Windows
Installer packages built with wixl, installed in-process by Wine's msi.dll)
before the reference engine runs; downloads come from the loopback server."""
import hashlib
import shutil
import urllib.request

import pytest

import install_helpers as ih
import prereq_packages as pp
import winenv
from prereq_packages import child_prq, logs, mark, runtime_prq  # noqa: F401 (logs is a fixture)

SAMPLE_FILE = winenv.ROOT / "samples" / "basic" / "files" / "readme.txt"
SAMPLE_FOLDER = "C:\\Program Files (x86)\\Larkspan\\Sample\\"


def engine_installed(prefix) -> bool:
    return (prefix.to_linux(SAMPLE_FOLDER) / "readme.txt").exists()




def test_silent_run_installs_missing_prerequisites_in_order_then_the_engine(prefix, engine_package, http_server,
                                                                           tmp_path, logs):
    base, served = http_server
    shutil.copy(winenv.LKCHILD, served / "lkchild.exe")
    pkg = engine_package()
    prefix.reg_add("HKLM\\" + pp.MARKS, "Present", "REG_SZ", "1")  # already on the machine
    pp.add_prerequisites(pkg, [
        ("Present.prq", child_prq("Present", files=[("lkchild.exe", f"{base}/file/lkchild.exe")])),
        ("Runtime.prq", runtime_prq()),
        ("Tool.prq", child_prq("Tool", files=[("lkchild.exe", f"{base}/file/lkchild.exe",
                                         pp.md5(winenv.LKCHILD).upper())])),
    ], media={"Runtime": [pp.build_msi("runtime", tmp_path / "msi")]})

    res = prefix.run(pkg / "setup.exe", "/s", silent=True, timeout=180)
    assert res.exit_code == 0, res
    assert ih.reg_query32(prefix, "HKLM\\" + pp.RUNTIME_KEY, "Installed") == "0x1", "the media package installed"
    assert mark(prefix, "Tool") == "1", "the downloaded and verified program ran"
    assert engine_installed(prefix)
    log = pp.verbose_log(logs)
    assert "Skipping prerequisite 'Present.prq'" in log
    runtime_at = log.index("Launching MSI prerequisite runtime.msi")
    tool_at = log.index("Launching: ")
    assert runtime_at < tool_at, "index order"
    assert "Data File Location: " + winenv.to_windows(pkg) + "\\LKSetupPrerequisites\\Runtime" in log, \
        "the media copy is used in place"
    assert pp.reg_value(prefix, pp.CURRENT_VERSION, pp.RESUME_VALUE) is None
    assert pp.reg_value(prefix, pp.RUN_ONCE, pp.RUN_ONCE_VALUE) is None


def test_wrong_checksum_stops_the_silent_run_before_anything_runs(prefix, engine_package, http_server, logs):
    base, served = http_server
    shutil.copy(winenv.LKCHILD, served / "lkchild.exe")
    pkg = engine_package()
    pp.add_prerequisites(pkg, [
        ("Tool.prq", child_prq("Tool", files=[("lkchild.exe", f"{base}/file/lkchild.exe", "0" * 32)])),
    ])

    res = prefix.run(pkg / "setup.exe", "/s", silent=True)
    assert res.exit_code == -6008, "a stopped phase ends the silent run with the start-up stage's failure"
    assert mark(prefix, "Tool") is None, "the unverified program never ran"
    assert not engine_installed(prefix), "the engine does not install over a failed phase"
    code, info = (lambda f: (int(f["ResponseResult"]["ResultCode"]), f["ExtendedError"]["ErrorInfo"]))(
        ih.read_result_file(pkg / "setup.log"))
    assert code == -6008, info
    log = pp.verbose_log(logs)
    assert f"checksum mismatch for {base}/file/lkchild.exe ({winenv.LKCHILD.stat().st_size} bytes): expected " \
           f"{'0' * 32}, computed {pp.md5(winenv.LKCHILD).upper()}" in log, log


def test_download_cut_twice_still_ends_with_a_verified_file(prefix, engine_package, http_server, logs):
    base, served = http_server
    shutil.copy(winenv.LKCHILD, served / "lkchild.exe")
    size = 300000
    data = b"".join(j.to_bytes(4, "little") for j in range(size // 4))
    pkg = engine_package()
    pp.add_prerequisites(pkg, [
        ("Tool.prq", child_prq("Tool", files=[
            ("lkchild.exe", f"{base}/file/lkchild.exe"),
            ("payload.bin", f"{base}/data/{size}?id=cut&amp;cut=70000,200000",
             hashlib.sha256(data).hexdigest()),
        ])),
    ])

    res = prefix.run(pkg / "setup.exe", "/s", silent=True)
    assert res.exit_code == 0, res
    assert mark(prefix, "Tool") == "1"
    ranges = urllib.request.urlopen(f"{base}/log/cut").read().decode()
    assert ranges.count("range: ") >= 3, f"two cuts, each followed by a new request: {ranges}"
    assert "has no checksum and came over plain http; it was not verified" in pp.verbose_log(logs)


def test_restart_due_ends_with_3010_and_the_logon_resumes(prefix, engine_package, tmp_path, logs):
    pkg = engine_package()
    reboot_name = "LarkspanE2EReboot"
    run_once_hklm = r"HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce"
    pp.add_prerequisites(pkg, [
        ("Reboot.prq", child_prq("Reboot", files=[("lkchild.exe", "")],
                                 extra=f"/regwrite:{run_once_hklm}|{reboot_name}|cmd /c exit")),
        ("Runtime.prq", runtime_prq()),
    ], media={"Reboot": [winenv.LKCHILD], "Runtime": [pp.build_msi("runtime", tmp_path / "msi")]})

    res = prefix.run(pkg / "setup.exe", "/s -e:keep", silent=True, timeout=180)
    assert res.exit_code == 3010, res
    assert mark(prefix, "Reboot") == "1"
    assert ih.reg_query32(prefix, "HKLM\\" + pp.RUNTIME_KEY, "Installed") is None, "the phase ended at the restart"
    assert not engine_installed(prefix)
    assert "Reboot required - RunOnce key added" in pp.verbose_log(logs)
    assert pp.reg_value(prefix, pp.CURRENT_VERSION, pp.RESUME_VALUE) == "0"
    command = pp.reg_value(prefix, pp.RUN_ONCE, pp.RUN_ONCE_VALUE)
    assert command.startswith(f'"{winenv.to_windows(pkg)}\\setup.exe"'), "names the launcher the user started"
    assert "/s" in command and "-e:keep" in command, command
    assert "tempdisk1folder" not in command and "LK_temp" not in command, command

    # The restart, then the logon: Windows runs and deletes HKCU's RunOnce commands.
    prefix.restart()
    prefix.wine("reg", "delete", pp.RUN_ONCE, "/v", pp.RUN_ONCE_VALUE, "/f")
    res = pp.run_command_line(prefix, command, timeout=180)
    assert res.exit_code == 0, res
    assert not res.windows, "a silent run resumes silently"
    log = pp.verbose_log(logs)
    assert "Skipping prerequisite 'Reboot.prq' because it was installed before the reboot" in log
    assert ih.reg_query32(prefix, "HKLM\\" + pp.RUNTIME_KEY, "Installed") == "0x1"
    assert engine_installed(prefix)
    assert pp.reg_value(prefix, pp.CURRENT_VERSION, pp.RESUME_VALUE) is None
    assert pp.reg_value(prefix, pp.RUN_ONCE, pp.RUN_ONCE_VALUE) is None


def test_elevated_copy_runs_the_prerequisites_alone(prefix, engine_package, tmp_path):
    """What the prerequisite dialog starts with "runas" when rights are
    missing: the phase, then the exit code that the waiting launcher takes."""
    pkg = engine_package()
    pp.add_prerequisites(pkg, [("Runtime.prq", runtime_prq())],
                         media={"Runtime": [pp.build_msi("runtime", tmp_path / "msi")]})
    res = prefix.run(pkg / "setup.exe", '/s /runprerequisites""', silent=True, timeout=120)
    assert res.exit_code == 0, res
    assert ih.reg_query32(prefix, "HKLM\\" + pp.RUNTIME_KEY, "Installed") == "0x1"
    assert not engine_installed(prefix), "the engine is the waiting launcher's to run"

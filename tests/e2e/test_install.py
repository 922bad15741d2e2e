"""Installations end to end: the real setup.exe drives the reference engine
(LKSetup.dll) under Wine, from a package folder, from a single-file packaged
launcher and from the loopback web server. The state after the run (install
folder, uninstall entry, temporary folders, setup.log, exit code) and the
engine's call log are what the tests look at."""
import shutil
import subprocess
import urllib.request

import pytest

import install_helpers as ih
import nginx_server
import packages
import winenv

SAMPLE_FILE = packages.SAMPLE / "files" / "readme.txt"
ERROR_SUCCESS_REBOOT_REQUIRED = 3010


@pytest.fixture
def call_log(prefix, tmp_path):
    """The engine's call log from its first call on (the header's own CallLog
    only counts once the header is open)."""
    log = tmp_path / "calls.log"
    prefix.env["LKSETUP_CALL_LOG"] = winenv.to_windows(log)
    return log


def calls(log):
    return packages.read_call_log(log)


def property_set(log, name):
    entry = next((e for e in calls(log) if e[0] == "properties.8" and e[1] == name), None)
    return entry[2] if entry else None


def installed_file(prefix, folder_windows):
    return prefix.to_linux(folder_windows) / "readme.txt"


# --- a silent installation and the run after it ------------------------------

@pytest.mark.parametrize("all_users", [False, True], ids=["per-user", "per-machine"])
def test_silent_install_then_second_run_finds_the_instance(prefix, engine_package, call_log, all_users):
    pkg = engine_package(transfer_events=(4096, 8192))
    ih.add_startup_values(pkg, AllUsers=int(all_users))
    temp = prefix.user_temp()
    before = ih.private_temp_folders(temp)

    res = prefix.run(pkg / "setup.exe", "/s", silent=True)
    assert res.exit_code == 0, res
    log = calls(call_log)
    assert ["outcome", "0x00000000"] in log, "the exit code is the engine's result"
    assert not [e for e in log if e[0] == "events.7.answer"], "every transfer event was answered S_OK"

    # The sample installs into <ProgramFilesFolder>: the 32-bit one under WoW64.
    key = ih.uninstall_key(all_users)
    location = ih.reg_query32(prefix, key, "InstallLocation")
    assert location == "C:\\Program Files (x86)\\Larkspan\\Sample\\", location
    assert installed_file(prefix, location).read_bytes() == SAMPLE_FILE.read_bytes()
    assert ih.reg_query32(prefix, key, "ProductGuid") == ih.PRODUCT_CODE
    assert not ih.reg_key_exists32(prefix, ih.uninstall_key(not all_users)), "only the root AllUsers chooses"
    assert ih.private_temp_folders(temp) == before, "the private temporary folder is gone"
    assert property_set(call_log, "MULTI_INSTANCE_COUNT") == "0"

    call_log.unlink()
    res = prefix.run(pkg / "setup.exe", "/s", silent=True)
    assert res.exit_code == 0, res
    assert property_set(call_log, "MULTI_INSTANCE_COUNT") == "1"
    open_header = next(e for e in calls(call_log) if e[0] == "engine.7")
    assert open_header[6] == ih.PRODUCT_CODE, "the single instance is the one maintained"
    assert ["registered", ih.PRODUCT_CODE, "HKLM" if all_users else "HKCU"] in calls(call_log)
    assert ih.private_temp_folders(temp) == before


# --- three ways to deliver the package ---------------------------------------

def deliver_folder(prefix, pkg, tmp_path):
    return prefix.run(pkg / "setup.exe", "/s", silent=True), None


def deliver_packaged(prefix, pkg, tmp_path):
    exe = ih.packaged_launcher(pkg, tmp_path / "single" / "setup.exe")
    return prefix.run(exe, "/s", silent=True), None


def deliver_web(prefix, pkg, tmp_path):
    # Only the launcher lies on the user's disk; the package is on the server.
    stub = tmp_path / "stub"
    stub.mkdir()
    shutil.copy(pkg / "setup.exe", stub / "setup.exe")
    with ih.http_server(pkg, tmp_path / "server") as port:
        res = prefix.run(stub / "setup.exe", f"/s -installfromweb:http://127.0.0.1:{port}/pkg/web", silent=True)
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/log/web") as answer:
            requests = answer.read().decode().splitlines()
    return res, [r.replace("get: ", "", 1) for r in requests if r.startswith("get: ")]


def deliver_web_nginx(prefix, pkg, tmp_path):
    # The same from Debian's nginx, each file reached through a 302.
    stub = tmp_path / "stub"
    stub.mkdir()
    shutil.copy(pkg / "setup.exe", stub / "setup.exe")
    with nginx_server.nginx(pkg, tmp_path / "nginx") as (port, requests):
        res = prefix.run(stub / "setup.exe", f"/s -installfromweb:http://127.0.0.1:{port}/moved", silent=True)
        log = requests()
    moved = [status for _, status, uri in log if uri.startswith("/moved/")]
    assert moved and set(moved) == {"302"}, log
    connections = [connection for connection, _, _ in log]
    assert len(set(connections)) < len(connections), "kept-alive connections serve several requests"
    return res, [uri[len("/pkg/web/"):] for _, status, uri in log if uri.startswith("/pkg/web/")]


@pytest.mark.parametrize("deliver", [deliver_folder, deliver_packaged, deliver_web, deliver_web_nginx],
                         ids=["folder", "packaged", "web", "web-nginx"])
def test_each_delivery_installs_and_returns_the_engine_result(prefix, engine_package, call_log, tmp_path, deliver):
    folder = "C:\\Larkspan\\Delivered"
    pkg = engine_package(pending_reboot=True, install_folder=folder)
    temp = prefix.user_temp()
    before = ih.private_temp_folders(temp)

    res, requests = deliver(prefix, pkg, tmp_path)

    # A pending restart: the engine is told so (state 100) and reports 3010.
    assert res.exit_code == ERROR_SUCCESS_REBOOT_REQUIRED, res
    log = calls(call_log)
    assert ["outcome", hex_code(ERROR_SUCCESS_REBOOT_REQUIRED)] in log
    assert next(e for e in log if e[0] == "events.11")[3] == "100"
    assert installed_file(prefix, folder).read_bytes() == SAMPLE_FILE.read_bytes()
    assert ih.reg_query32(prefix, ih.uninstall_key(True), "InstallLocation") == folder + "\\"
    assert ih.private_temp_folders(temp) == before, "the private temporary folder is gone"

    open_header = next(e for e in log if e[0] == "engine.7")
    command_line = next(e for e in log if e[0] == "commands.9")[1]
    if deliver in (deliver_web, deliver_web_nginx):
        # The clone already is the launcher in the temporary folder, so the
        # launcher's own file is not fetched again (an existing copy stays).
        assert requests == ["setup.ini", "LKSetup.dll", "layout.bin", "data1.hdr", "data1.cab", "setup.inx"]
        assert command_line.endswith(" -internet"), command_line
        extract_folder = open_header[8]
        assert extract_folder.startswith("C:\\") and ih.GUID_FOLDER.match(extract_folder.rstrip("\\").split("\\")[-1])
        assert open_header[1].startswith("http://127.0.0.1:")
    else:
        assert "-internet" not in command_line
        assert open_header[8] == "", "no extract folder without the internet"


def test_web_install_ends_without_retrying_its_own_running_file(prefix, engine_package, tmp_path):
    # The copy lists its own file (the launcher in the temporary folder) for
    # deletion; it cannot go while the copy runs from it, and 101 attempts
    # 100 ms apart ended every web install ten seconds late. Wine's relay log
    # of the deletion calls shows each attempt.
    prefix.reg_add(r"HKCU\Software\Wine\Debug", "RelayInclude", "REG_SZ",
                   "kernel32.DeleteFileW;kernelbase.DeleteFileW")
    prefix.env["WINEDEBUG"] = "+relay"
    res, _ = deliver_web(prefix, engine_package(), tmp_path)
    assert res.exit_code == 0, res
    own = [line for line in res.output.splitlines()
           if ":Call " in line and "DeleteFileW(" in line and '\\setup.exe"' in line]
    assert len(own) == 1, "only the first launcher deletes the copy, once it has ended:\n" + "\n".join(own)
    assert prefix.pending_file_renames() == [], "nothing is left for a restart"


def hex_code(value):
    return f"0x{value & 0xFFFFFFFF:08X}"


# --- failures of the engine steps ---------------------------------------------

def result_file(path):
    facts = ih.read_result_file(path)
    return int(facts["ResponseResult"]["ResultCode"]), facts["ExtendedError"]["ErrorInfo"]


def test_engine_without_type_library_export_stops_at_516(prefix, engine_package, call_log):
    pkg = engine_package(without_typelib_export=True)
    res = prefix.run(pkg / "setup.exe", "/s", silent=True)
    # The step sets -5003 before the error report would set -5001.
    assert res.exit_code == -5003, res
    code, info = result_file(pkg / "setup.log")
    assert code == -5003
    assert info.startswith(">setup (516)\r\n"), info
    assert "DllGetClassObject" not in ih.call_names(calls(call_log)), "nothing runs after the failed step"


# One injected fault per engine step, through a single-file launcher: its
# payload puts data1.hdr beside the engine, so the faults rule from the
# engine's first call on. The failure path stops the engine once it has a
# support component and notifies it once it has the control interface.
STEP_FAULTS = [
    # fault, exit code, position, engine stopped, engine notified
    ("InstallEngineTypelib", -5003, 520, False, False),
    ("DllGetClassObject", -5004, 776, False, False),
    ("factory.3", -5004, 777, False, False),
    ("engine.7", -5005, 841, False, False),
    ("package.11#2", -5006, 543, False, False),
    ("collection.8#2", -5006, 745, True, False),
    ("properties.8#3", -5006, 818, True, False),
    ("commands.9", -5008, 897, True, False),
    ("package.8", -5009, 861, True, False),
    ("control.3", -5011, 479, True, True),
    ("item.42", -5012, 663, True, True),
]


@pytest.mark.parametrize("fault,exit_code,position,stopped,notified", STEP_FAULTS, ids=[f[0] for f in STEP_FAULTS])
def test_each_engine_step_fails_with_its_code_and_position(prefix, engine_package, call_log, tmp_path, fault,
                                                           exit_code, position, stopped, notified):
    pkg = engine_package(faults=f"{fault}:0x80004005")
    exe = ih.packaged_launcher(pkg, tmp_path / "single" / "setup.exe")
    result = tmp_path / "result.log"
    res = prefix.run(exe, f'/s -f2"{winenv.to_windows(result)}"', silent=True)
    assert res.exit_code == exit_code, res
    code, info = result_file(result)
    assert code == exit_code
    assert info.startswith(f">setup ({position})\r\n"), info
    names = ih.call_names(calls(call_log))
    assert ("item.45" in names) == stopped, names
    assert ("notify.4" in names) == notified, names
    assert "result.57" not in names, "a failed run's exit code is the step's, not the engine's result"


# --- free space of the support folder -----------------------------------------

@pytest.mark.parametrize("extra_kb", [1, 0], ids=["one-kb-short", "equal"])
def test_support_folder_space_one_kb_short_fails_and_equal_passes(prefix, engine_package, tmp_path, extra_kb,
                                                                  lkpack_trace):
    # The engine's support folder (%TEMP%\<product code>) lies on a quiet
    # tmpfs, so its free space holds still between measuring and the run.
    quiet = ih.quiet_volume_folder("lkinstall-space")
    if quiet is None:
        pytest.skip("no tmpfs at /dev/shm to hold the free space still")
    try:
        support = prefix.user_temp() / ih.PRODUCT_CODE
        support.symlink_to(quiet, target_is_directory=True)
        trace = lkpack_trace.switch_on(prefix, tmp_path / "trace.bin")
        for _ in range(5):
            free = ih.free_kb(quiet)
            pkg = engine_package(support_size=(free + extra_kb) * 1024, install_folder="C:\\Larkspan\\Space")
            res = prefix.run(pkg / "setup.exe", "/s", silent=True)
            if ih.free_kb(quiet) == free:
                break
            shutil.rmtree(pkg)  # someone else wrote there: measure again
        else:
            pytest.fail("the free space never held still")
        if extra_kb:
            assert res.exit_code == -5006, res
            code, info = result_file(pkg / "setup.log")
            assert code == -5006 and info.startswith(">setup (715)\r\n"), info
            assert "ErrorCode=-5006\tException=0x8004232b" in lkpack_trace.decode(trace), "the first error code"
        else:
            assert res.exit_code == 0, res
            assert not (pkg / "setup.log").exists()
    finally:
        shutil.rmtree(quiet, ignore_errors=True)


class TraceSwitch:
    def __init__(self, lkpack):
        self.lkpack = lkpack

    @staticmethod
    def switch_on(prefix, trace):
        prefix.reg_add(r"HKCU\LKlogit", "FileNamePath", "REG_SZ", winenv.to_windows(trace))
        return trace

    def decode(self, trace):
        out = trace.with_suffix(".txt")
        subprocess.run([str(self.lkpack), "trace-decode", str(trace), "--output", str(out)], check=True,
                       capture_output=True)
        return out.read_bytes().decode("latin-1")


@pytest.fixture
def lkpack_trace(lkpack):
    return TraceSwitch(lkpack)


# --- resuming after a restart --------------------------------------------------

def test_reboot_option_runs_pending_operations_then_the_engine_without_windows(prefix, engine_package, call_log,
                                                                              tmp_path):
    pkg = engine_package(install_folder="C:\\Larkspan\\Resumed")
    # The pending move lands on the call log itself: had the engine written
    # first, the move would have replaced its lines.
    moved = tmp_path / "moved.txt"
    moved.write_bytes(b"pending|moved\r\n")
    doomed = tmp_path / "doomed.txt"
    doomed.write_text("x")
    key = r"HKLM\Software\LarkspanPendingOperation"  # the launcher runs as an administrator
    ih.reg_add32(prefix, key, "Count", "REG_DWORD", "2")
    ih.reg_add32(prefix, key, "source1", "REG_SZ", winenv.to_windows(moved))
    ih.reg_add32(prefix, key, "dest1", "REG_SZ", winenv.to_windows(call_log))
    ih.reg_add32(prefix, key, "source2", "REG_SZ", winenv.to_windows(doomed))
    ih.reg_add32(prefix, key, "dest2", "REG_SZ", "")

    res = prefix.run(pkg / "setup.exe", "/reboot", timeout=60)
    assert res.exit_code == 0, res
    assert not res.windows, f"the resume stages show no window: {res.windows}"
    assert not moved.exists() and not doomed.exists()
    assert not ih.reg_key_exists32(prefix, key), "the list goes once it is done"

    names = ih.call_names(calls(call_log))
    assert names[0] == "pending", names
    steps = ["InstallEngineTypelib", "DllGetClassObject", "commands.10", "commands.9", "engine.7", "item.44",
             "properties.8", "package.8", "control.4", "item.42"]
    at = [names.index(s) for s in steps]
    assert at == sorted(at), list(zip(steps, at))
    assert "control.3" not in names, "a resumed run has no second preparation"
    assert "window.22" not in names and "window_service.7" not in names, "no window is handed over"
    assert installed_file(prefix, "C:\\Larkspan\\Resumed").exists()


# --- credentials of a web source ----------------------------------------------

SECRET = "S3cretPw0rd"


def every_output(prefix, lkpack_trace, trace, verbose_folder, call_log, extra=()):
    """Name and text of every file a run leaves that a person may read later:
    the decoded trace, setup.log, the verbose log, the engine's call log and
    the prefix's registry (written out when its session ends)."""
    prefix.stop()
    texts = {"trace": lkpack_trace.decode(trace)}
    for path in [call_log, *verbose_folder.glob("*"), *extra]:
        if path.is_file():
            texts[str(path)] = path.read_bytes().decode("utf-16" if path.read_bytes()[:2] == b"\xff\xfe" else "latin-1")
    for hive in ("system.reg", "user.reg", "userdef.reg"):
        texts[hive] = (prefix.path / hive).read_bytes().decode("latin-1")
    return texts


def test_a_web_sources_password_is_in_no_output(prefix, engine_package, call_log, tmp_path, lkpack_trace):
    pkg = engine_package(install_folder="C:\\Larkspan\\Web")
    stub = tmp_path / "stub"
    stub.mkdir()
    shutil.copy(pkg / "setup.exe", stub / "setup.exe")
    trace = lkpack_trace.switch_on(prefix, tmp_path / "trace.bin")
    verbose = tmp_path / "verbose"
    verbose.mkdir()
    settings = r"HKCU\SOFTWARE\Larkspan\23.0\Professional"
    prefix.reg_add(settings, "DoVerboseLogging", "REG_DWORD", "1")
    prefix.reg_add(settings, "VerboseLogPath", "REG_SZ", winenv.to_windows(verbose))
    with ih.http_server(pkg, tmp_path / "server") as port:
        source = f"http://ann:{SECRET}@127.0.0.1:{port}/pkg/web"
        res = prefix.run(stub / "setup.exe", f"/s -installfromweb:{source}", silent=True)
        assert res.exit_code == 0, res
        # A second run that fails on a first-disk file leaves its setup.log.
        (pkg / "data1.cab").rename(pkg / "data1.cab.away")
        failed = prefix.run(stub / "setup.exe", f"/s -installfromweb:{source}", silent=True)
        assert failed.exit_code == -5001, failed
    location = ih.reg_query32(prefix, ih.uninstall_key(True), "UninstallString")
    assert location and location.startswith(f'"http://127.0.0.1:{port}/pkg/web'), location

    outputs = every_output(prefix, lkpack_trace, trace, verbose, call_log, [prefix.user_temp() / "setup.log"])
    assert (prefix.user_temp() / "setup.log").exists()
    assert "http://ann:********@127.0.0.1" in outputs["trace"], "the trace shows the user and a masked password"
    assert "|OpenCABBegin|" in outputs["trace"] and "CopyDisk1FileToTempEnd|Result=Failure" in outputs["trace"]
    assert f"http://ann:" in outputs[str(call_log)], "the call log names the source"
    leaks = [name for name, text in outputs.items() if SECRET in text]
    assert leaks == [], f"the password is written in clear in {leaks}"

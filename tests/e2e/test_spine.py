"""The launcher's spine end to end: the real setup.exe in a throwaway prefix,
from a package folder, from a packaged single file and from the web. The
engine is a stand-in LKSetup.dll (tests/tools/lkengine.cpp) that reports the
command line the copy was started with and ends it with a chosen code while
it is being loaded, so these tests do not depend on what follows the load."""
import re
import subprocess
import threading
import urllib.request

import pytest

import winenv
from install_helpers import wait_for

ENGINE = winenv.WIN / "tools" / "engine" / "LKSetup.dll"
PLANTED = winenv.WIN / "tools" / "planted" / "version.dll"
LKLOADPROBE = winenv.WIN / "tools" / "lkloadprobe.exe"
PRODUCT_GUID = "{6F1C3E2A-9B7D-4C11-8E55-0A1B2C3D4E5F}"
GUID_FOLDER = r"\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}"


# Helpers ---------------------------------------------------------------------

def win(path) -> str:
    return winenv.to_windows(path)


def temp_entries(prefix) -> list:
    """What the launchers left in the user's temporary folder (the stand-in
    engine parks itself there as lkengine-*.dll when it ends a run)."""
    temp = prefix.user_temp()
    return sorted(str(p.relative_to(temp)) for p in temp.rglob("*") if not p.name.startswith("lkengine-"))


def read_report(path) -> dict:
    """module= and command= of the stand-in engine's report."""
    return dict(line.split("=", 1) for line in path.read_text(encoding="utf-8").splitlines())


def result_log(path):
    """(ResultCode, the ErrorInfo text) of a setup.log."""
    text = path.read_bytes().decode("latin-1")
    code = re.search(r"^ResultCode=(-?\d+)\r$", text, re.M)
    info = text.split("ErrorInfo=", 1)
    assert code and len(info) == 2, text
    return int(code.group(1)), info[1]


def failed_at(path) -> int:
    """The source position that the error text of setup.log names."""
    code, info = result_log(path)
    assert code == -5001, info
    where = re.match(r">setup \((\d+)\)\r\n", info)
    assert where, info
    return int(where.group(1))


def write_ini(path, text, encoding="latin-1", bom=b""):
    path.write_bytes(bom + text.replace("\n", "\r\n").encode(encoding))


def trace_on(prefix, trace):
    prefix.reg_add(r"HKCU\LKlogit", "FileNamePath", "REG_SZ", win(trace))


def trace_lines(lkpack, trace) -> list:
    proc = subprocess.run([str(lkpack), "trace-decode", str(trace)], capture_output=True)
    assert proc.returncode == 0, proc.stderr
    return proc.stdout.decode("latin-1").splitlines()


def copies_traced(lines) -> list:
    """(source, result) of every CopyDisk1FileToTempEnd, in order."""
    out = []
    for line in lines:
        if "|CopyDisk1FileToTempEnd|" in line:
            fields = dict(f.split("=", 1) for f in line.split("|", 2)[2].split("\t") if "=" in f)
            out.append((fields["SourceFile"], fields["Result"]))
    return out


def make_packaged(lkpack, payload_dir, out):
    subprocess.run([str(lkpack), "payload", str(winenv.SETUP_EXE), str(out), "--folder", str(payload_dir)],
                   check=True, capture_output=True)
    return out


@pytest.fixture
def standin_package(package):
    """The sample package with the stand-in engine beside the launcher."""
    (package / "LKSetup.dll").write_bytes(ENGINE.read_bytes())
    return package


# Relaunch from the temporary folder -----------------------------------------

@pytest.mark.parametrize("extra, appended", [
    ("", " -no_selfdeleter -LK_temp"),
    ("-runfromtemp", ""),
    # Already present anywhere, even inside another word: nothing is added.
    ("-xno_selfdeleterx", ""),
])
def test_copy_runs_from_a_new_guid_folder_with_the_relaunch_options(prefix, standin_package, tmp_path, extra,
                                                                    appended):
    report = tmp_path / "report.txt"
    user = f"/s {extra} /lkengine_report:{win(report)} /lkengine_exit:0".replace("  ", " ")
    res = prefix.run(standin_package / "setup.exe", user + (" -clone_wait" if extra == "-runfromtemp" else ""),
                     silent=True)
    assert res.exit_code == 0, res
    assert res.processes == 2, "the launcher and its copy"
    r = read_report(report)
    temp = win(prefix.user_temp()).replace(win(prefix.drive_c), "C:")
    folder = re.fullmatch(re.escape(temp) + r"\\(" + GUID_FOLDER + r")\\LKSetup\.dll", r["module"], re.I)
    assert folder, r["module"]
    copy = f"{temp}\\{folder.group(1)}"
    pkg = win(standin_package)
    user_line = user + (" -clone_wait" if extra == "-runfromtemp" else "")
    assert r["command"] == (f'"{copy}\\setup.exe" {user_line}{appended} -media_path:"{pkg}\\" '
                            f'-tempdisk1folder:"{copy}\\" -LK_OriginalLauncher:"{pkg}\\setup.exe"')


@pytest.mark.parametrize("args, expected", [
    ("/lkengine_exit:0", 0),
    ("/lkengine_exit:3010", 3010),
    ("/lkengine_exit:-5005", -5005),
    ("-runfromtemp -clone_wait /lkengine_exit:3010", 3010),
    ("-runfromtemp /lkengine_exit:3010", 0),
])
def test_first_launcher_returns_the_exit_code_of_its_copy(prefix, standin_package, args, expected):
    res = prefix.run(standin_package / "setup.exe", "/s " + args, silent=True)
    assert res.exit_code == expected, res
    if "runfromtemp" not in args:
        assert temp_entries(prefix) == [], "the first launcher removed the folder"


def test_missing_engine_in_the_copy_passes_minus_5001_through(prefix, package):
    res = prefix.run(package / "setup.exe", "/s", silent=True)
    assert res.exit_code == -5001, res
    assert failed_at(package / "setup.log") == 240, "the copy into the temporary folder"
    code, info = result_log(package / "setup.log")
    assert f"PAPP:Larkspan Sample\r\nPVENDOR:\r\nPGUID:{PRODUCT_GUID}\r\n" in info
    assert "PAK" not in info and "WEB" not in info
    assert temp_entries(prefix) == [], "files and folder are gone"
    assert prefix.pending_file_renames() == [], "the first launcher deleted the copy itself"


def test_no_deleter_keeps_the_temporary_folder(prefix, package):
    res = prefix.run(package / "setup.exe", "/s -no_deleter", silent=True)
    assert res.exit_code == -5001, res
    left = temp_entries(prefix)
    assert len(left) == 3 and re.fullmatch(GUID_FOLDER, left[0]), left
    assert [name.split("/")[-1] for name in left[1:]] == ["setup.exe", "setup.ini"]
    assert prefix.pending_file_renames() == []


def test_runfromtemp_returns_at_once_and_the_copy_deletes_itself_at_restart(prefix, standin_package, tmp_path):
    release, report = tmp_path / "release", tmp_path / "report.txt"
    prefix.start()
    # Started by wine directly: it returns when the first launcher ends, and
    # the copy holds on in its engine load until the test releases it.
    first = subprocess.run(["wine", str(standin_package / "setup.exe"), "/s", "-runfromtemp",
                            f"/lkengine_report:{win(report)}", f"/lkengine_waitfor:{win(release)}"],
                           env=prefix.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=25)
    assert first.returncode == 0
    assert wait_for(report.exists), "the copy runs on"
    copy = prefix.to_linux(read_report(report)["module"]).parent
    release.write_text("")
    assert wait_for(lambda: sorted(p.name for p in copy.iterdir()) == ["setup.exe"]), list(copy.iterdir())
    own = win(copy / "setup.exe").replace(win(prefix.drive_c), "C:")
    assert wait_for(lambda: (own, "") in prefix.pending_file_renames()), prefix.pending_file_renames()
    assert prefix.pending_file_renames().count((own, "")) == 1, "scheduled once"
    prefix.restart()
    assert not (copy / "setup.exe").exists(), "Windows deleted the copy at the restart"


# Packaged single-file launcher -----------------------------------------------

@pytest.mark.parametrize("disk1", [True, False])
def test_packaged_launcher_runs_from_its_payload_without_relaunch(prefix, lkpack, tmp_path, disk1):
    payload = tmp_path / "payload"
    folder = payload / "Disk1" if disk1 else payload
    folder.mkdir(parents=True)
    (payload / "readme.txt").write_text("outside Disk1")
    write_ini(folder / "setup.ini", f"[Startup]\nProduct=Packed\nProductGUID={PRODUCT_GUID}\n")
    (folder / "LKSetup.dll").write_bytes(ENGINE.read_bytes())
    (tmp_path / "out").mkdir()
    exe = make_packaged(lkpack, payload, tmp_path / "out" / "setup.exe")
    report = tmp_path / "report.txt"
    res = prefix.run(exe, f"/s /lkengine_report:{win(report)} /lkengine_exit:7", silent=True)
    assert res.exit_code == 7, res
    assert res.processes == 1, "a packaged launcher does not relaunch"
    module = read_report(report)["module"]
    expected = GUID_FOLDER + (r"\\Disk1" if disk1 else "") + r"\\LKSetup\.dll"
    assert re.search(r"\\Temp\\" + expected + "$", module), module


def test_packaged_launcher_without_engine_fails_at_the_load_and_cleans_up(prefix, lkpack, tmp_path):
    payload = tmp_path / "payload" / "Disk1"
    payload.mkdir(parents=True)
    write_ini(payload / "setup.ini", f"[Startup]\nProduct=Packed\nProductGUID={PRODUCT_GUID}\n")
    (tmp_path / "out").mkdir()
    exe = make_packaged(lkpack, payload.parent, tmp_path / "out" / "setup.exe")
    log = tmp_path / "result.log"
    res = prefix.run(exe, f"/s -f2{win(log)}", silent=True)
    assert res.exit_code == -5001, res
    assert failed_at(log) == 244, "the load of the engine"
    assert "$PAK\r\n" in result_log(log)[1], "the launcher passed -package: on to itself"
    assert temp_entries(prefix) == [], "extracted files and folders are gone"


def test_extract_all_extracts_everything_keeps_it_and_reads_no_setup_ini(prefix, lkpack, tmp_path):
    payload = tmp_path / "payload"
    (payload / "Disk1" / "sub").mkdir(parents=True)
    (payload / "Disk1" / "sub" / "b.txt").write_text("b")
    (payload / "a.txt").write_text("a")
    (tmp_path / "out").mkdir()
    exe = make_packaged(lkpack, payload, tmp_path / "out" / "setup.exe")
    target = tmp_path / "extracted"
    res = prefix.run(exe, f'-extract_all:"{win(target)}"', silent=True)
    assert res.exit_code == 0, res
    assert (target / "a.txt").read_text() == "a"
    assert (target / "Disk1" / "sub" / "b.txt").read_text() == "b"
    assert temp_entries(prefix) == [], "no temporary folder of its own"


@pytest.mark.parametrize("exists", [False, True])
def test_extract_all_without_a_payload_runs_with_that_folder_as_its_temporary_folder(prefix, standin_package,
                                                                                      tmp_path, exists):
    target = tmp_path / "chosen"
    if exists:
        target.mkdir()
        (target / "mine.txt").write_text("kept")
    report = tmp_path / "report.txt"
    res = prefix.run(standin_package / "setup.exe",
                     f'/s -extract_all:"{win(target)}" /lkengine_report:{win(report)} /lkengine_exit:6', silent=True)
    assert res.exit_code == 6, "the run went on to the engine"
    assert res.processes == 2, "relaunched like any folder package"
    assert read_report(report)["module"].lower() == (win(target) + "\\LKSetup.dll").lower()
    assert temp_entries(prefix) == [], "no GUID folder of its own"
    # What the run put there is gone; what was there before stays.
    left = sorted(p.name for p in target.iterdir()) if target.exists() else []
    assert left == (["mine.txt"] if exists else []), left
    if exists:
        assert (target / "mine.txt").read_text() == "kept"


def test_signed_launcher_without_payload_is_not_packaged(prefix, package, tmp_path):
    """The certificate table follows the image, yet it is no payload."""
    key, cert = tmp_path / "key.pem", tmp_path / "cert.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(key), "-out",
                    str(cert), "-subj", "/CN=Larkspan Test", "-days", "2"], check=True, capture_output=True)
    signed = tmp_path / "signed.exe"
    subprocess.run(["osslsigncode", "sign", "-certs", str(cert), "-key", str(key), "-in", str(winenv.SETUP_EXE),
                    "-out", str(signed)], check=True, capture_output=True)
    assert signed.stat().st_size > winenv.SETUP_EXE.stat().st_size
    (package / "setup.exe").write_bytes(signed.read_bytes())
    res = prefix.run(package / "setup.exe", "/s", silent=True)
    assert res.exit_code == -5001, res
    assert failed_at(package / "setup.log") == 240, "relaunched like any folder package"
    assert "PAK" not in result_log(package / "setup.log")[1]


# Single-instance guard ---------------------------------------------------------

def test_second_launcher_for_the_same_product_gives_way(prefix, standin_package, tmp_path):
    held, release = tmp_path / "held", tmp_path / "release"
    first = {}
    runner = threading.Thread(target=lambda: first.update(res=prefix.run(
        standin_package / "setup.exe", f"/s /lkengine_signal:{win(held)} /lkengine_waitfor:{win(release)} "
        "/lkengine_exit:0", silent=True)))
    runner.start()
    try:
        assert wait_for(held.exists), "the first launcher's copy holds the mutex"
        # Were the guard passed, the stand-in engine would end the run with 9.
        second = prefix.run(standin_package / "setup.exe", "/s /lkengine_exit:9", silent=True)
        assert second.exit_code == 0, second

        shown = {}
        gui_runner = threading.Thread(target=lambda: shown.update(res=prefix.run(
            standin_package / "setup.exe", "/lkengine_exit:9", timeout=30)))
        gui_runner.start()
        title = "Larkspan Sample - Larkspan Wizard"
        winenv.gui(prefix, "wait", title, "15000")
        listing = winenv.gui(prefix, "list")
        winenv.gui(prefix, "click", title, "OK")
        gui_runner.join(30)
        assert shown["res"].exit_code == 0, shown["res"]
        assert [w for w in shown["res"].windows if w[2] == title], shown["res"].windows
        assert ("Another instance of this setup is already running. Please wait for the other instance to finish "
                "and then try again.") in listing, listing
    finally:
        release.write_text("")
        runner.join(40)
    assert first["res"].exit_code == 0, first["res"]


# Missing engine and string files ----------------------------------------------

def test_missing_string_file_stops_at_the_first_one(prefix, package, tmp_path, lkpack):
    write_ini(package / "setup.ini", f"[Startup]\nProduct=Larkspan Sample\nProductGUID={PRODUCT_GUID}\n"
                                     "[Languages]\nSupported=0x040c,0x0409,0x0407\n")
    write_ini(package / "0x0407.ini", "[Strings]\n")
    trace = tmp_path / "trace.bin"
    trace_on(prefix, trace)
    res = prefix.run(package / "setup.exe", "/s", silent=True)
    assert res.exit_code == -5001, res
    assert failed_at(package / "setup.log") == 1244
    copies = [(src.rsplit("\\", 1)[1], result) for src, result in copies_traced(trace_lines(lkpack, trace))]
    # The first launcher copies setup.ini and itself; its copy then the
    # string files in ascending order, up to the first that is missing.
    assert copies == [("setup.ini", "Success"), ("setup.exe", "Success"), ("setup.ini", "Success"),
                      ("0x0407.ini", "Success"), ("0x0409.ini", "Failure")], copies


# Internet sources ------------------------------------------------------------

def test_installfromweb_fetches_the_first_files_over_http(prefix, package, http_server, tmp_path):
    base, files = http_server
    write_ini(files / "setup.ini", f"[Startup]\nProduct=Web\nProductGUID={PRODUCT_GUID}\n"
                                   "[Languages]\nSupported=0x0409\n")
    write_ini(files / "0x0409.ini", "[Strings]\n")
    (files / "LKSetup.dll").write_bytes(ENGINE.read_bytes())
    (package / "setup.ini").unlink()  # nothing may come from the launcher's folder
    report = tmp_path / "report.txt"
    # The engine refuses its load, so the copy's own failure path follows.
    res = prefix.run(package / "setup.exe", f"/s -installfromweb:{base}/pkg/web1 /lkengine_report:{win(report)} "
                                            "/lkengine_refuse", silent=True)
    assert res.exit_code == -5001, res
    log = urllib.request.urlopen(f"{base}/log/web1").read().decode().split("\n")
    assert log == ["get: setup.ini", "get: 0x0409.ini", "get: LKSetup.dll", ""]
    assert re.search(r"\\Temp\\" + GUID_FOLDER + r"\\LKSetup\.dll$", read_report(report)["module"])
    result = prefix.user_temp() / "setup.log"
    assert failed_at(result) == 244, "the engine came down and was loaded from the temporary folder"
    assert "PAPP:Web\r\n" in result_log(result)[1] and "$WEB\r\n" in result_log(result)[1]
    assert temp_entries(prefix) == ["setup.log"], "the fetched files are gone"


def test_installfromweb_file_url_reads_the_unc_share(prefix, package, tmp_path, lkpack):
    trace = tmp_path / "trace.bin"
    trace_on(prefix, trace)
    res = prefix.run(package / "setup.exe", "/s -installfromweb:file://server/share/disk1", silent=True)
    assert res.exit_code == -5001, res
    copies = copies_traced(trace_lines(lkpack, trace))
    assert copies == [(r"\\server\share\disk1\setup.ini", "Failure")], copies
    # A failing internet run reports in the user's temporary folder.
    log = prefix.user_temp() / "setup.log"
    assert failed_at(log) == 150
    assert "$WEB\r\n" in result_log(log)[1]
    assert not (package / "setup.log").exists()


# Library planting ------------------------------------------------------------

def test_first_launcher_starts_its_copy_before_user32_and_never_opens_the_display(prefix, engine_package):
    # Starting user32 costs a Wine process tens of milliseconds and the
    # display more; the launcher that only relaunches its copy needs neither
    # before the copy runs, and no display at all.
    pkg = engine_package()
    prefix.env["WINEDEBUG"] = "+pid,+loaddll,+process"
    res = prefix.run(pkg / "setup.exe", "/s", silent=True)
    assert res.exit_code == 0, res
    # Wine writes each backslash of a name twice. The first process's own
    # lines come in its order; the copy's interleave with them as they come.
    events = [(m.group(1), m.group(2).replace("\\\\", "\\").lower() if m.group(2) else None) for m in
              re.finditer(r'^([0-9a-f]+):[0-9a-f]+:trace:(?:loaddll:build_module Loaded L"([^"]+)"'
                          r'|process:CreateProcessInternalW started process)', res.output, re.M)]
    first = next(pid for pid, name in events if name == win(pkg / "setup.exe").lower())
    mine = [name.rsplit("\\", 1)[-1] if name else "(copy started)" for pid, name in events if pid == first]
    copy_at = mine.index("(copy started)")
    assert not [name for name in mine[:copy_at] if name in ("user32.dll", "gdi32.dll")], mine
    assert not [name for name in mine if name in ("winex11.drv", "uxtheme.dll", "comctl32.dll")], mine


def _prefer_native(prefix, exe, library):
    """Wine prefers its builtin for a system name; this makes it honour a
    native file the way Windows does, so that a plant is a real threat."""
    prefix.reg_add(rf"HKCU\Software\Wine\AppDefaults\{exe}\DllOverrides", library, "REG_SZ", "native,builtin")


# What the launcher's two processes load under Wine (WINEDEBUG=+loaddll) in
# a silent install from a package folder and in the failure path without
# setup.ini (whose error text asks msi for the product name), besides the
# libraries it binds late or delays for its windows. The launcher loads all
# of these itself, from the system folder only (or the manifest's assembly of
# the common controls), and msi, shell32 and the rest find their own imports
# there too: a copy planted beside setup.exe, which is also the current
# folder, never runs.
LOADED_BY_THE_LAUNCHER = [
    "cabinet", "comctl32", "comdlg32", "gdiplus", "lz32", "msi", "msimg32", "oleaut32", "psapi", "shcore",
    "shell32", "shlwapi", "uxtheme", "wininet",
    # what msi loads in turn
    "bcrypt", "crypt32", "dbghelp", "imagehlp", "mpr", "mspatcha", "odbccp32", "sxs", "urlmon", "wintrust", "ws2_32",
]  # VERSION, which the launcher binds late too, Wine's user32 imports: see WINE_ALONE

# Wine's loader binds setup.exe's own imports (kernel32, msvcrt, advapi32,
# ole32, rpcrt4, user32) and theirs before any of the launcher's code runs,
# and Wine has no known DLLs, so with a native-first order it takes these
# from beside the launcher. Windows takes each from the system folder by
# itself. (ntdll, kernel32, kernelbase and msvcrt are not planted: a plant,
# itself built on them, stops the process before anything is loaded.)
WINE_ALONE = {
    "advapi32": "a known DLL of Windows",
    "combase": "a known DLL of Windows",
    "gdi32": "a known DLL of Windows",
    "imm32": "a known DLL of Windows",
    "ole32": "a known DLL of Windows",
    "rpcrt4": "a known DLL of Windows",
    "sechost": "a known DLL of Windows",
    "user32": "a known DLL of Windows",
    "ucrtbase": "an import of known DLLs, which Windows 10 maps with them",
    "win32u": "an import of known DLLs, which Windows 10 maps with them",
    "version": "Wine's user32 imports it; Windows' does not (the launcher binds VERSION late)",
    "zlib1": "Wine's own; Windows has no such library",
}


def _plant(prefix, package, libraries):
    for library in libraries:
        (package / f"{library}.dll").write_bytes(PLANTED.read_bytes())
        _prefer_native(prefix, "setup.exe", library)


def _ran(package) -> list:
    return sorted(p.name for p in package.glob("planted_*_loaded.txt"))


@pytest.mark.parametrize("run", ["install", "failure"])
def test_libraries_the_launcher_loads_are_never_taken_from_beside_it(prefix, package, engine_package, run):
    if run == "install":
        package = engine_package()
    else:
        (package / "setup.ini").unlink()
    # Control: the default search takes a plant of these names.
    probe = package / "lkloadprobe.exe"
    probe.write_bytes(LKLOADPROBE.read_bytes())
    _plant(prefix, package, ["shlwapi"])
    _prefer_native(prefix, "lkloadprobe.exe", "shlwapi")
    assert prefix.run(probe, f'"/out:{win(package / "probe.txt")}" /default:shlwapi.dll', silent=True).exit_code == 0
    assert _ran(package) == ["planted_shlwapi_loaded.txt"], "control: the default search takes the plant"
    (package / "planted_shlwapi_loaded.txt").unlink()
    probe.unlink()

    _plant(prefix, package, LOADED_BY_THE_LAUNCHER)
    res = prefix.run(package / "setup.exe", "/s", silent=True, cwd=package)
    if run == "install":
        assert res.exit_code == 0, res
    else:
        assert res.exit_code == -5001, res
        assert failed_at(package / "setup.log") == 150
    assert _ran(package) == [], "planted libraries ran"


@pytest.mark.parametrize("library", sorted(WINE_ALONE))
def test_libraries_wine_alone_takes_from_beside_the_launcher(prefix, package, request, library):
    request.applymarker(pytest.mark.xfail(strict=True, reason=f"Wine loads a planted {library}.dll for "
                                          f"setup.exe's imports; on Windows it is {WINE_ALONE[library]}"))
    _plant(prefix, package, [library])
    (package / "setup.ini").unlink()
    # A plant without the library's functions may leave the launcher hanging
    # (ole32's and rpcrt4's did): wait for it or for the marker, then end it.
    prefix.start()
    launcher = subprocess.Popen(["wine", str(package / "setup.exe"), "/s"], env=prefix.env, cwd=package,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 60
    while launcher.poll() is None and not _ran(package) and time.monotonic() < deadline:
        time.sleep(0.05)
    prefix.stop()
    launcher.wait(timeout=60)
    assert _ran(package) == [], "the planted library ran"


# Bad input -------------------------------------------------------------------

BAD_INI = {
    "utf16_without_bom": (f"[Startup]\nProduct=Wide\nProductGUID={PRODUCT_GUID}\n[Languages]\nSupported=0x0407\n"
                          .replace("\n", "\r\n").encode("utf-16-le"), 240, "PAPP:\r\nPVENDOR:\r\nPGUID:\r\n"),
    "binary": (bytes(range(256)) * 8, 240, "PAPP:\r\nPVENDOR:\r\nPGUID:\r\n"),
    "malformed_numbers": (("[Startup]\r\nScriptDriven=4x\r\nProduct=Odd\r\nProductGUID=G\r\nSplashTime="
                           "99999999999999999999999\r\nLogMode=-\r\nMediaFormat=0x\r\nAllUsers=maybe\r\n"
                           "[Languages]\r\nDefault=0xZZZZ\r\nRTLLangs=,,,\r\n").encode(), 240,
                          "PAPP:Odd\r\nPVENDOR:\r\nPGUID:G\r\n"),
    # Elements that are no numbers read as language 0, whose file is missing.
    "malformed_languages": (b"[Startup]\r\nProduct=Odd\r\n[Languages]\r\nSupported=0x,zz, 0x0409\r\n", 1244,
                            "PAPP:Odd\r\n"),
}


@pytest.mark.parametrize("case", sorted(BAD_INI))
def test_bad_setup_ini_gives_the_defaults(prefix, package, case):
    data, position, text = BAD_INI[case]
    (package / "setup.ini").write_bytes(data)
    res = prefix.run(package / "setup.exe", "/s", silent=True)
    assert res.exit_code == -5001, res
    assert failed_at(package / "setup.log") == position
    assert text in result_log(package / "setup.log")[1]


@pytest.mark.parametrize("case", ["missing", "folder"])
def test_setup_ini_that_cannot_be_copied_fails_at_its_copy(prefix, package, case):
    (package / "setup.ini").unlink()
    if case == "folder":
        (package / "setup.ini").mkdir()
    res = prefix.run(package / "setup.exe", "/s", silent=True)
    assert res.exit_code == -5001, res
    assert failed_at(package / "setup.log") == 150
    assert temp_entries(prefix) == []


def test_command_line_of_32_kb_reaches_the_copy(prefix, package):
    res = prefix.run(package / "setup.exe", "/s -x" + "a" * 32000, silent=True)
    assert res.exit_code == -5001, res
    assert failed_at(package / "setup.log") == 240, "the copy ran as usual"
    assert temp_entries(prefix) == []


def test_unbalanced_quote_does_not_swallow_the_relaunch_options(prefix, standin_package, tmp_path):
    report = tmp_path / "report.txt"
    res = prefix.run(standin_package / "setup.exe", f'/s /lkengine_report:{win(report)} /lkengine_exit:5 "-open',
                     silent=True, timeout=30)
    assert not res.timed_out
    assert res.exit_code == 5, res
    assert res.processes == 2, "one copy, not a chain of copies"
    assert '"-open" -no_selfdeleter -LK_temp -media_path:' in read_report(report)["command"]
    assert temp_entries(prefix) == []


def test_repeated_options_take_the_first(prefix, package, tmp_path):
    first, second = tmp_path / "first", tmp_path / "second"
    for folder in (first, second):
        folder.mkdir()
        (folder / "setup.ini").write_bytes((package / "setup.ini").read_bytes())
    res = prefix.run(package / "setup.exe", f'/s /s -no_deleter -no_deleter -media_path:"{win(first)}" '
                                            f'-media_path:"{win(second)}"', silent=True)
    assert res.exit_code == -5001, res
    assert failed_at(first / "setup.log") == 240
    assert not (second / "setup.log").exists() and not (package / "setup.log").exists()


def _pe_debug_entry(data: bytes) -> int:
    pe = int.from_bytes(data[0x3C:0x40], "little")
    opt = pe + 24
    assert data[opt:opt + 2] == b"\x0b\x01", "PE32"
    return opt + 96 + 6 * 8


@pytest.mark.parametrize("rva, size", [(0x7FFFFFF0, 28), (0x1000, 0xFFFFFFFC)])
def test_launcher_with_a_damaged_debug_directory_still_relaunches(prefix, package, rva, size):
    """A debug directory that points outside the file, or whose size runs
    far past it: the loader ignores it, and the measurement of the image
    must neither read outside the file nor take the launcher for packaged."""
    data = bytearray(winenv.SETUP_EXE.read_bytes())
    at = _pe_debug_entry(data)
    data[at:at + 8] = rva.to_bytes(4, "little") + size.to_bytes(4, "little")
    (package / "setup.exe").write_bytes(bytes(data))
    res = prefix.run(package / "setup.exe", "/s", silent=True)
    assert res.exit_code == -5001, res
    assert failed_at(package / "setup.log") == 240

"""Web installs (-installfromweb) from servers that misbehave on purpose
(the project's loopback server with its fault modes) and from a real one
(Debian's nginx): a redirect loop, answers cut inside their headers, a
cabinet cut short by a wrong Content-Length. What the run leaves (exit
code, setup.log, install folder, trace) is what the tests look at."""
import os
import re
import shutil
import subprocess
import time
import urllib.request

import pytest

import install_helpers as ih
import packages
import winenv

INSTALL_FOLDER = "C:\\Larkspan\\Web"


def stub(pkg, tmp_path):
    """Only the launcher lies on the user's disk; the package is on the server."""
    folder = tmp_path / "stub"
    folder.mkdir(exist_ok=True)
    shutil.copy(pkg / "setup.exe", folder / "setup.exe")
    return folder / "setup.exe"


def web_install(prefix, pkg, tmp_path, faults=(), args=""):
    """Runs the web install with the faults {file name: query}; returns the
    run's result, its duration in seconds and the files the server was asked for."""
    with ih.http_server(pkg, tmp_path / "server") as port:
        base = f"http://127.0.0.1:{port}"
        for name, query in dict(faults).items():
            urllib.request.urlopen(f"{base}/fault/web/{name}?{query}").read()
        start = time.monotonic()
        res = prefix.run(stub(pkg, tmp_path), f"/s -installfromweb:{base}/pkg/web {args}".strip(), silent=True)
        seconds = time.monotonic() - start
        log = urllib.request.urlopen(f"{base}/log/web").read().decode().splitlines()
    return res, seconds, [line[5:] for line in log if line.startswith("get: ")]


def failure_of(prefix):
    """(ResultCode, source position) of the setup.log of a failed web install."""
    facts = ih.read_result_file(prefix.user_temp() / "setup.log")
    where = re.match(r">setup \((\d+)\)", facts["ExtendedError"]["ErrorInfo"])
    return int(facts["ResponseResult"]["ResultCode"]), int(where.group(1)) if where else None


@pytest.mark.parametrize("name", ["setup.ini", "data1.cab"])
def test_redirect_loop_fails_promptly_like_a_missing_file(prefix, engine_package, tmp_path, name):
    pkg = engine_package(install_folder=INSTALL_FOLDER)
    missing = tmp_path / "missing"
    shutil.copytree(pkg, missing)
    (missing / name).unlink()
    res, _, _ = web_install(prefix, missing, tmp_path / "a")
    expected = (res.exit_code, failure_of(prefix))
    assert res.exit_code != 0, res
    (prefix.user_temp() / "setup.log").unlink()

    res, seconds, asked = web_install(prefix, pkg, tmp_path / "b", {name: "loop=1"})
    assert (res.exit_code, failure_of(prefix)) == expected, res
    # The copy's size query and its read each make six sends at most, each
    # giving up after its bound of redirects.
    assert 0 < asked.count(name) <= 2 * 6 * 11, asked.count(name)
    assert seconds < 30, seconds


@pytest.mark.parametrize("times", [1, None], ids=["once", "always"])
def test_setup_ini_cut_inside_its_headers_is_retried_never_taken_as_empty(prefix, engine_package, tmp_path, times):
    pkg = engine_package(install_folder=INSTALL_FOLDER)
    query = "headcut=17" + (f"&headcut_times={times}" if times else "")  # right after the status line
    res, _, asked = web_install(prefix, pkg, tmp_path, {"setup.ini": query})
    if times:
        assert res.exit_code == 0, res
        assert asked.count("setup.ini") == 2, asked
    else:
        assert res.exit_code == -5001, res
        assert failure_of(prefix) == (-5001, 150), "the setup.ini copy failed"
        assert asked.count("setup.ini") == 6, asked


def test_cabinet_cut_short_by_its_content_length_leaves_nothing_installed(prefix, tmp_path, lkpack):
    description = tmp_path / "description"
    shutil.copytree(packages.SAMPLE, description)
    (description / "files" / "big.bin").write_bytes(os.urandom(300 * 1024))
    with open(description / "package.ini", "a") as f:
        f.write("big.bin=files/big.bin\n")
    pkg = packages.build_package(tmp_path / "pkg", description, install_folder=INSTALL_FOLDER)
    trace = tmp_path / "trace.bin"
    prefix.reg_add(r"HKCU\LKlogit", "FileNamePath", "REG_SZ", winenv.to_windows(trace))

    res, _, _ = web_install(prefix, pkg, tmp_path, {"data1.cab": "short=1000"})
    assert res.exit_code != 0, res
    folder = prefix.to_linux(INSTALL_FOLDER)
    left = sorted(p.name for p in folder.rglob("*")) if folder.exists() else []
    assert left == [], "a failed run removes what it installed"
    assert ih.reg_query32(prefix, ih.uninstall_key(True), "InstallLocation") is None
    lines = subprocess.run([str(lkpack), "trace-decode", str(trace)], capture_output=True, check=True).stdout
    sizes = dict((m.group(2), int(m.group(1))) for m in
                 re.finditer(rb"\|CopyDisk1FileToTempSize\|Size=(\d+)\tTargetFile=[^\r\n]*\\([^\\\r\n]+)", lines))
    cabinet = (pkg / "data1.cab").stat().st_size
    assert sizes.get(b"data1.cab") == cabinet - 1000, sizes
    assert sizes.get(b"setup.ini") == (pkg / "setup.ini").stat().st_size, sizes

"""The package tool as its users meet it: help and argument errors, outputs
that are whole or absent, progress on a terminal, `verify` against the
launcher's own extractor, signing with a throwaway certificate, and the
Windows build under Wine making the same files as the native one."""
import os
import pty
import select
import shutil
import struct
import subprocess
from pathlib import Path

import pytest

import install_helpers as ih
import packages
import winenv

LKPACK_EXE = winenv.WIN / "tools" / "lkpack.exe"
LKEXTRACT = winenv.WIN / "tools" / "lkextract.exe"
PASSWORD = "correct horse 42"


def run(lkpack, *args, **kw):
    return subprocess.run([str(lkpack), *map(str, args)], capture_output=True, text=True, **kw)


def leftovers(folder: Path):
    """Temporary names the tool uses while it writes."""
    return sorted(p.name for p in folder.rglob("*") if ".lkpack-" in p.name)


# --- help and argument errors -------------------------------------------------

def test_every_command_has_help_listing_its_options(lkpack):
    tool = run(lkpack, "--help")
    assert tool.returncode == 0 and tool.stderr == ""
    commands = [line.split()[0] for line in tool.stdout.split("commands:\n")[1].split("\n\n")[0].splitlines()]
    assert {"build-package", "payload", "sign", "verify", "trace-decode", "skin"} <= set(commands), commands
    for command in commands:
        text = run(lkpack, command, "--help")
        assert text.returncode == 0 and text.stderr == "", command
        assert text.stdout.startswith(f"usage: lkpack {command} "), text.stdout
        assert run(lkpack, "help", command).stdout == text.stdout
    payload = run(lkpack, "payload", "--help").stdout
    for option in ("--folder", "--entry", "--list", "--replace", "--no-pad", "--sign", "--cert", "--key",
                   "--pkcs12", "--password-file", "--password-env"):
        assert f"\n  {option}" in payload, option


@pytest.mark.parametrize("args, named", [
    (["frobnicate"], "'frobnicate'"),
    (["payload", "setup.exe"], "OUTPUT"),
    (["payload", "setup.exe", "out.exe", "--bogus"], "'--bogus'"),
    (["payload", "setup.exe", "out.exe", "--replace=yes"], "'--replace'"),
    (["payload", "setup.exe", "out.exe", "--entry", "only-a-source"], "'only-a-source'"),
    (["payload", "setup.exe", "out.exe", "--cert", "c.pem", "--key", "k.pem"], "'--sign'"),
    (["build-package", "desc", "out", "--engine"], "'--engine'"),
    (["build-package", "desc", "out", "--set", "no-dot=1"], "'no-dot=1'"),
    (["build-package", "desc", "out", "--launcher", "a", "--launcher", "b"], "'--launcher'"),
    (["verify", "a.exe", "b.exe"], "'b.exe'"),
    (["sign", "a.exe", "--cert", "c.pem"], "'--key'"),
    (["sign", "a.exe", "--pkcs12", "p.pfx", "--key", "k.pem"], "'--pkcs12'"),
    (["sign", "a.exe", "--cert", "c", "--key", "k", "--password-file", "f", "--password-env", "E"],
     "'--password-env'"),
    (["trace-decode"], "TRACE"),
    (["skin", "folder-only"], "OUTPUT"),
], ids=lambda v: " ".join(v) if isinstance(v, list) else None)
def test_bad_arguments_give_one_line_naming_them_and_exit_2(lkpack, tmp_path, args, named):
    proc = run(lkpack, *args, cwd=tmp_path)
    assert proc.returncode == 2, proc
    assert proc.stdout == ""
    assert proc.stderr.count("\n") == 1 and named in proc.stderr, proc.stderr
    assert list(tmp_path.iterdir()) == [], "nothing was written"


# --- outputs are whole or absent ----------------------------------------------

def test_failed_builds_leave_the_earlier_output_as_it_was(lkpack, tmp_path, signing_key):
    pkg = packages.build_package(tmp_path / "pkg")
    before = {p.name: p.read_bytes() for p in pkg.iterdir()}
    (pkg / "notes.txt").write_text("the author's own file")

    # The engine is copied last: the header and cabinet are already written.
    proc = run(lkpack, "build-package", packages.SAMPLE, pkg, "--engine", tmp_path / "missing.dll",
               "--set", "Package.ProductName=Changed")
    assert proc.returncode == 1 and "missing.dll" in proc.stderr, proc
    assert {p.name: p.read_bytes() for p in pkg.iterdir() if p.name != "notes.txt"} == before
    assert leftovers(tmp_path) == []

    # A rebuild replaces the package's own files and keeps the author's.
    proc = run(lkpack, "build-package", packages.SAMPLE, pkg, "--set", "Package.ProductName=Changed")
    assert proc.returncode == 0, proc
    assert "ProductName=Changed" in (pkg / "data1.hdr").read_bytes().decode("utf-16")
    assert (pkg / "notes.txt").read_text() == "the author's own file"

    # Signing fails after the payload was written: the older single file stays.
    single = ih.packaged_launcher(pkg, tmp_path / "single" / "setup.exe")
    old = single.read_bytes()
    (tmp_path / "wrong.txt").write_text("not the password\n")
    proc = run(lkpack, "payload", winenv.SETUP_EXE, single, "--folder", tmp_path / "single" / "setup-payload", "--sign",
               "--cert", signing_key.cert, "--key", signing_key.key, "--password-file", tmp_path / "wrong.txt")
    assert proc.returncode == 1 and "osslsigncode failed" in proc.stderr, proc
    assert single.read_bytes() == old
    proc = run(lkpack, "sign", single, "--cert", signing_key.cert, "--key", signing_key.key,
               "--password-file", tmp_path / "wrong.txt")
    assert proc.returncode == 1 and single.read_bytes() == old
    assert leftovers(tmp_path) == []


# --- progress -----------------------------------------------------------------

def on_terminal(args, cwd):
    """Runs with standard error on a pseudo-terminal; returns (exit code, what it showed)."""
    master, slave = pty.openpty()
    proc = subprocess.Popen([str(a) for a in args], stdout=subprocess.DEVNULL, stderr=slave, cwd=cwd)
    os.close(slave)
    shown = b""
    while True:
        ready, _, _ = select.select([master], [], [], 60)
        try:
            chunk = os.read(master, 65536) if ready else b""
        except OSError:
            chunk = b""
        if not chunk:
            break
        shown += chunk
    os.close(master)
    return proc.wait(timeout=60), shown.decode("utf-8", "replace")


def test_long_work_shows_progress_on_a_terminal_and_nothing_otherwise(lkpack, tmp_path):
    desc = tmp_path / "desc"
    shutil.copytree(packages.SAMPLE, desc)
    (desc / "files" / "big.bin").write_bytes(os.urandom(3 << 20))
    with open(desc / "package.ini", "a") as f:
        f.write("big.bin=files/big.bin\n")
    build = [lkpack, "build-package", desc, tmp_path / "pkg"]
    append = [lkpack, "payload", winenv.SETUP_EXE, tmp_path / "single.exe", "--folder", desc]

    rc, shown = on_terminal(build, tmp_path)
    assert rc == 0 and "cabinet 100% (3.0 of 3.0 MB)" in shown, shown
    rc, shown = on_terminal(append, tmp_path)
    assert rc == 0 and "payload 100%" in shown, shown

    for args in (build, append):
        proc = run(*args, cwd=tmp_path)
        assert proc.returncode == 0 and proc.stderr == "", proc


# --- verify: the launcher's own reading ---------------------------------------

def utf16z(text):
    return text.encode("utf-16-le") + b"\0\0"


def entry(name, path, data, size=None):
    return utf16z(name) + utf16z(path) + utf16z("") + utf16z(str(len(data) if size is None else size)) + data


def crafted(tmp_path, name, count, body, pad=60000):
    exe = tmp_path / f"{name}.exe"
    exe.write_bytes(winenv.SETUP_EXE.read_bytes() + struct.pack("<I", count) + body + b"\0" * pad)
    return exe


# Each: the payload's count and bytes, and the words verify's refusal holds.
REFUSALS = {
    "climbs": (1, entry("evil.txt", "..\\evil.txt", b"x"), "outside the destination folder"),
    "drive": (1, entry("x.txt", "C:\\x.txt", b"x"), "outside the destination folder"),
    "stream": (1, entry("a.txt", "a.txt:hidden", b"x"), "outside the destination folder"),
    "past-the-end": (1, entry("a.txt", "a.txt", b"x", size=99999999), "claims more data than the file holds"),
    "no-end": (1, ("n" * 300).encode("utf-16-le"), "a name has no end"),
}


@pytest.mark.parametrize("case", ["good", *REFUSALS])
def test_verify_refuses_exactly_what_the_extractor_refuses(prefix, lkpack, tmp_path, case):
    if case == "good":
        exe = crafted(tmp_path, case, 2, entry("a.txt", "Disk1\\a.txt", b"hello") +
                      entry("data2.cab", "Disk1\\data2.cab", b"cab"))
        words = None
    else:
        count, body, words = REFUSALS[case]
        exe = crafted(tmp_path, case, count, body)
    proc = run(lkpack, "verify", exe)
    extracted = prefix.run(LKEXTRACT, f'"{winenv.to_windows(exe)}" "{winenv.to_windows(tmp_path / "out")}"')
    assert (proc.returncode == 0) == (extracted.exit_code == 0), (proc, extracted)
    assert "packaged: yes" in proc.stdout
    if words:
        assert extracted.exit_code in (-807, -808), extracted
        assert f"refused: entry 1 of {REFUSALS[case][0]}" in proc.stdout and words in proc.stdout, proc.stdout
        assert "extractor refuses" in proc.stderr
    else:
        assert "           5  Disk1\\a.txt\n" in proc.stdout, proc.stdout
        assert "Disk1\\data2.cab  (left in the package; extracted only with -extract_all:)" in proc.stdout
        assert (tmp_path / "out" / "Disk1" / "a.txt").read_bytes() == b"hello"
        assert not (tmp_path / "out" / "Disk1" / "data2.cab").exists()


def test_verify_tells_a_plain_launcher_from_one_whose_payload_is_too_small(lkpack, tmp_path):
    plain = run(lkpack, "verify", winenv.SETUP_EXE)
    assert plain.returncode == 0, plain
    assert "packaged: no" in plain.stdout and "signature: none" in plain.stdout
    (tmp_path / "files").mkdir()
    (tmp_path / "files" / "setup.ini").write_text("[Startup]\n")
    small = tmp_path / "small.exe"
    assert run(lkpack, "payload", winenv.SETUP_EXE, small, "--folder", tmp_path / "files", "--no-pad").returncode == 0
    proc = run(lkpack, "verify", small)
    assert proc.returncode == 1 and "packaged: no" in proc.stdout
    assert "too few for the launcher to count as packaged" in proc.stderr, proc.stderr
    assert run(lkpack, "verify", tmp_path / "files" / "setup.ini").returncode == 1


# --- signing -------------------------------------------------------------------

class Key:
    def __init__(self, folder: Path):
        self.cert, self.key, self.password_file = folder / "cert.pem", folder / "key.pem", folder / "password.txt"
        self.password_file.write_text(PASSWORD + "\n")
        self.password_file.chmod(0o600)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-days", "2", "-subj",
                        "/CN=Larkspan Throwaway Test Signer", "-keyout", str(self.key), "-out", str(self.cert),
                        "-passout", f"file:{self.password_file}"], check=True, capture_output=True)


@pytest.fixture(scope="session")
def signing_key(tmp_path_factory):
    """A throwaway certificate and password-protected key made by openssl now."""
    return Key(tmp_path_factory.mktemp("signing"))


def osslsigncode_verify(signing_key, exe):
    return subprocess.run(["osslsigncode", "verify", "-CAfile", str(signing_key.cert), "-in", str(exe)],
                          capture_output=True, text=True)


def recording_signer(tmp_path):
    """osslsigncode itself, behind a script that keeps its arguments."""
    script = tmp_path / "osslsigncode-recording"
    script.write_text(f'#!/bin/sh\nprintf "%s\\n" "$@" > "{tmp_path}/argv.txt"\nexec osslsigncode "$@"\n')
    script.chmod(0o755)
    return script


SIGNINGS = {
    "sign-password-file": lambda k: ["--password-file", k.password_file],
    "sign-password-env": lambda k: ["--password-env", "LK_TEST_SIGNING_PASSWORD"],
    "payload-sign": lambda k: ["--password-env", "LK_TEST_SIGNING_PASSWORD"],
}


@pytest.mark.parametrize("how", list(SIGNINGS))
def test_signed_launcher_verifies_covers_its_payload_and_keeps_the_password_off_command_lines(
        lkpack, tmp_path, signing_key, how):
    pkg = packages.build_package(tmp_path / "pkg")
    single = ih.packaged_launcher(pkg, tmp_path / "single" / "setup.exe")
    key = ["--cert", signing_key.cert, "--key", signing_key.key, "--osslsigncode", recording_signer(tmp_path),
           *SIGNINGS[how](signing_key)]
    env = dict(os.environ, LK_TEST_SIGNING_PASSWORD=PASSWORD)
    if how == "payload-sign":
        proc = run(lkpack, "payload", winenv.SETUP_EXE, single, "--folder", tmp_path / "single" / "setup-payload",
                   "--replace", "--sign", *key, env=env)
    else:
        proc = run(lkpack, "sign", single, *key, env=env)
    assert proc.returncode == 0, proc
    argv = (tmp_path / "argv.txt").read_text()
    assert PASSWORD not in argv and "-readpass" in argv, argv

    assert osslsigncode_verify(signing_key, single).returncode == 0
    report = run(lkpack, "verify", single)
    assert report.returncode == 0 and "signature: Authenticode" in report.stdout, report
    assert "entries: 7" in report.stdout

    # One changed byte of the payload's data breaks the signature.
    data = bytearray(single.read_bytes())
    offset = data.index(b"Larkspan Sample", data.index(utf16z("Disk1\\setup.ini")))
    data[offset] ^= 0x20
    single.write_bytes(bytes(data))
    broken = osslsigncode_verify(signing_key, single)
    assert broken.returncode != 0 and "MISMATCH" in broken.stdout, broken.stdout


def test_a_new_payload_for_a_signed_launcher_drops_the_signature_from_its_headers(lkpack, tmp_path, signing_key):
    signed = tmp_path / "signed.exe"
    assert run(lkpack, "sign", winenv.SETUP_EXE, signed, "--cert", signing_key.cert, "--key", signing_key.key,
               "--password-file", signing_key.password_file).returncode == 0
    assert "signature: Authenticode" in run(lkpack, "verify", signed).stdout
    (tmp_path / "files").mkdir()
    (tmp_path / "files" / "setup.ini").write_text("[Startup]\n")
    single = tmp_path / "single.exe"
    proc = run(lkpack, "payload", signed, single, "--folder", tmp_path / "files", "--replace")
    assert proc.returncode == 0, proc
    report = run(lkpack, "verify", single)
    assert report.returncode == 0 and "signature: none" in report.stdout, report


def test_signed_single_file_launcher_extracts_and_installs(prefix, lkpack, engine_package, tmp_path, signing_key):
    folder = "C:\\Larkspan\\Signed"
    pkg = engine_package(install_folder=folder)
    single = ih.packaged_launcher(pkg, tmp_path / "single" / "setup.exe")
    proc = run(lkpack, "sign", single, "--cert", signing_key.cert, "--key", signing_key.key, "--password-file",
               signing_key.password_file, "--description", "Larkspan Sample")
    assert proc.returncode == 0, proc
    assert osslsigncode_verify(signing_key, single).returncode == 0
    res = prefix.run(single, "/s", silent=True)
    assert res.exit_code == 0, res
    installed = prefix.to_linux(folder) / "readme.txt"
    assert installed.read_bytes() == (packages.SAMPLE / "files" / "readme.txt").read_bytes()


# --- the Windows build ---------------------------------------------------------

def test_windows_lkpack_makes_the_same_package_and_single_file_launcher(prefix, lkpack, tmp_path):
    def windows_lkpack(*args):
        prefix.start()
        return subprocess.run(["wine", str(LKPACK_EXE), *map(str, args)], env=prefix.env, cwd=tmp_path,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=120)

    w = winenv.to_windows
    engine = packages.ENGINE
    for tool, out in ((lambda *a: run(lkpack, *a, cwd=tmp_path), "native"), (windows_lkpack, "windows")):
        proc = tool("build-package", w(packages.SAMPLE) if tool is windows_lkpack else packages.SAMPLE, f"{out}-pkg",
                    "--engine", w(engine) if tool is windows_lkpack else engine,
                    "--launcher", w(winenv.SETUP_EXE) if tool is windows_lkpack else winenv.SETUP_EXE)
        assert proc.returncode == 0, proc
        shutil.copytree(tmp_path / f"{out}-pkg", tmp_path / f"{out}-payload" / "Disk1")
        proc = tool("payload", w(winenv.SETUP_EXE) if tool is windows_lkpack else winenv.SETUP_EXE,
                    f"{out}.exe", "--folder", f"{out}-payload")
        assert proc.returncode == 0, proc

    native = {p.name: p.read_bytes() for p in (tmp_path / "native-pkg").iterdir()}
    assert {p.name: p.read_bytes() for p in (tmp_path / "windows-pkg").iterdir()} == native
    assert (tmp_path / "windows.exe").read_bytes() == (tmp_path / "native.exe").read_bytes()

    # Its verify reads the file as the native one does; its errors exit alike.
    verified = windows_lkpack("verify", "windows.exe")
    assert verified.returncode == 0, verified
    assert verified.stdout.decode().replace("\r\n", "\n").replace("windows.exe", "native.exe") == \
        run(lkpack, "verify", "native.exe", cwd=tmp_path).stdout
    assert windows_lkpack("payload", "windows.exe").returncode == 2

    res = prefix.run(tmp_path / "windows.exe", "/s", silent=True)
    assert res.exit_code == 0, res

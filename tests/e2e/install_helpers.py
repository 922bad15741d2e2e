"""Helpers of the installation tests: a package's product facts, the state
an installation leaves (install folder, uninstall entry, temporary folders),
the silent result file, single-file packaged launchers, the loopback HTTP
server and a volume whose free space holds still."""
import configparser
import contextlib
import os
import re
import shutil
import subprocess
import time
from pathlib import Path

import packages
import winenv

PRODUCT_CODE = "{6F1C3E2A-9B7D-4C11-8E55-0A1B2C3D4E5F}"
UNINSTALL = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
SERVER = winenv.ROOT / "tests" / "servers" / "http_server.py"
GUID_FOLDER = re.compile(r"^\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}$")


def uninstall_key(all_users: bool, instance: str = PRODUCT_CODE) -> str:
    return ("HKLM" if all_users else "HKCU") + "\\" + UNINSTALL + "\\" + instance


def reg_query32(prefix, key: str, name: str):
    """A value as the 32-bit launcher and engine see it (WoW64 view), or None."""
    proc = prefix.wine("reg", "query", key, "/v", name, "/reg:32", check=False)
    if proc.returncode != 0:
        return None
    for line in proc.stdout.decode("utf-8", "replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[0].lower() == name.lower():
            return parts[2] if len(parts) == 3 else ""
    return None


def reg_add32(prefix, key: str, name: str, kind: str, data: str):
    prefix.wine("reg", "add", key, "/v", name, "/t", kind, "/d", data, "/f", "/reg:32")


def reg_key_exists32(prefix, key: str) -> bool:
    return prefix.wine("reg", "query", key, "/reg:32", check=False).returncode == 0


def private_temp_folders(temp: Path):
    """The launcher's private folders ({GUID}) in the user's temporary folder;
    the engine's support folder, named by the product code, is not one."""
    if not temp.exists():
        return set()
    return {p.name for p in temp.iterdir()
            if p.is_dir() and GUID_FOLDER.match(p.name) and p.name.upper() != PRODUCT_CODE}


def read_result_file(path: Path) -> dict:
    """setup.log as {section: {key: value}}; ErrorInfo keeps its following lines."""
    text = path.read_bytes().decode("mbcs" if os.name == "nt" else "latin-1")
    result, section, key = {}, None, None
    for line in text.split("\r\n"):
        m = re.match(r"^\[(.+)\]$", line)
        if m:
            section, key = m.group(1), None
            result[section] = {}
        elif section and "=" in line and key != "ErrorInfo":
            key, _, value = line.partition("=")
            result[section][key] = value
        elif section and key == "ErrorInfo" and line:
            result[section][key] += "\r\n" + line
    return result


def packaged_launcher(package: Path, output: Path) -> Path:
    """A single-file setup.exe: the launcher with the package folder as its payload."""
    staging = output.parent / (output.stem + "-payload")
    shutil.rmtree(staging, ignore_errors=True)
    shutil.copytree(package, staging / "Disk1", ignore=shutil.ignore_patterns("setup.log"))
    subprocess.run([str(packages.build_lkpack()), "payload", str(winenv.SETUP_EXE), str(output), "--folder",
                    str(staging)], check=True, capture_output=True)
    return output


@contextlib.contextmanager
def http_server(files: Path, state: Path):
    """The loopback server serving files (at /file/<name>); yields its port."""
    proc = subprocess.run(["/usr/bin/python3", str(SERVER), "--start", "--lifetime", "300", "--files", str(files),
                           "--state-dir", str(state)], capture_output=True, text=True, check=True)
    try:
        yield int(proc.stdout.strip())
    finally:
        subprocess.run(["/usr/bin/python3", str(SERVER), "--stop", "--state-dir", str(state)], capture_output=True)


def quiet_volume_folder(name: str):
    """A folder on /dev/shm, a tmpfs that builds do not write to, so that its
    free space holds still during a run; None when there is none."""
    shm = Path("/dev/shm")
    if not shm.is_dir():
        return None
    folder = shm / f"{name}-{os.getpid()}-{time.monotonic_ns()}"
    folder.mkdir()
    return folder


def free_kb(folder: Path) -> int:
    """Free space as Windows reports it to the launcher: available bytes / 1024."""
    st = os.statvfs(folder)
    return st.f_bavail * st.f_frsize // 1024


def call_names(log):
    return [entry[0] for entry in log]


def first_call(log, name):
    return next((entry for entry in log if entry[0] == name), None)


def add_startup_values(package: Path, **values):
    """Adds keys to setup.ini's [Startup] section (the sample's only section)."""
    ini = package / "setup.ini"
    text = ini.read_text()
    assert text.strip().splitlines()[-1] and text.count("[") == 1, "setup.ini holds more than [Startup]"
    ini.write_text(text.rstrip("\r\n") + "\r\n" + "".join(f"{k}={v}\r\n" for k, v in values.items()))


@contextlib.contextmanager
def faulty_file_server(files: Path, faults: dict):
    """A loopback server of the files of a folder (any path ending in the
    file's name) whose answers for some names are faults: ("status", code)
    answers that status with an empty body, ("longer", n) announces n bytes
    more than it sends and closes the connection. Yields the base URL."""
    import http.server
    import threading

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, fmt, *args):
            pass

        def do_GET(self):
            name = self.path.rsplit("/", 1)[-1]
            kind, value = faults.get(name, (None, 0))
            path = files / name
            if kind == "status" or not path.is_file():
                self.send_response(value if kind == "status" else 404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            body = path.read_bytes()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body) + (value if kind == "longer" else 0)))
            if kind == "longer":
                self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
            if kind == "longer":
                self.close_connection = True

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/pkg"
    finally:
        server.shutdown()
        server.server_close()


@contextlib.contextmanager
def small_volume(folder: Path, kilobytes: int):
    """A tmpfs of that size mounted over folder (its contents hidden while it
    is mounted), so that a run meets a full disk for real; skips the test
    where mounting is not allowed."""
    import pytest
    folder.mkdir(parents=True, exist_ok=True)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={kilobytes}k", "tmpfs", str(folder)],
                             capture_output=True)
    if mounted.returncode != 0:
        pytest.skip(f"cannot mount a small tmpfs here: {mounted.stderr.decode().strip()}")
    try:
        yield folder
    finally:
        subprocess.run(["umount", "-l", str(folder)], capture_output=True)


def fill_volume(folder: Path, leave_bytes: int = 0) -> Path:
    """Fills the volume of folder up to leave_bytes with one file."""
    filler = folder / "filler.bin"
    free = os.statvfs(folder).f_bavail * os.statvfs(folder).f_frsize
    with open(filler, "wb") as f:
        try:
            f.write(b"\0" * max(free - leave_bytes, 0))
        except OSError:
            pass
    return filler


def wait_for(condition, seconds=20):
    """Polls condition every 0.1 s; its last answer after that many seconds."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.1)
    return condition()

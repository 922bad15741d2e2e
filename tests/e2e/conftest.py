import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).parent))
import winenv  # noqa: E402
import packages  # noqa: E402
import gallery  # noqa: E402

_SESSION_START = time.time()


def pytest_sessionfinish(session, exitstatus):
    """Every run ends by writing build/e2e-output/gallery.html (once, by the
    controlling process when the tests run in parallel workers)."""
    if not hasattr(session.config, "workerinput"):
        gallery.write_gallery(winenv.BUILD / "e2e-output", _SESSION_START)


@pytest.fixture(scope="session", autouse=True)
def display():
    """A private X display unless the caller gave one. Parallel workers each
    get their own, so that one test's keys and screenshots never meet another's
    windows."""
    if os.environ.get("DISPLAY") and not os.environ.get("PYTEST_XDIST_WORKER"):
        yield os.environ["DISPLAY"]
        return
    xvfb, os.environ["DISPLAY"] = winenv.start_xvfb()
    yield os.environ["DISPLAY"]
    xvfb.terminate()


@pytest.fixture
def output_dir(request) -> Path:
    """Where a test writes screenshots and other artefacts."""
    d = winenv.BUILD / "e2e-output" / request.node.name
    d.mkdir(parents=True, exist_ok=True)
    return d


def _prefix(tmp_path, kind):
    prefix = winenv.WinePrefix.fresh(tmp_path / f"prefix-{kind}", kind)
    yield prefix
    prefix.stop()
    shutil.rmtree(prefix.path, ignore_errors=True)
    winenv.check_shared_files(prefix.template)


@pytest.fixture
def gui(prefix, request):
    """The GUI driver bound to the test's prefix. Its first call brings up
    Wine's desktop process before the test starts a program: two programs
    that both find no desktop yet race to start it, and the loser can wait
    long for its first window. A test that moves the prefix to a display of
    its own (large_display) brings the desktop up there itself."""
    driver = winenv.Gui(prefix)
    if "large_display" not in request.fixturenames:
        driver.windows()
    return driver


@pytest.fixture
def prefix(tmp_path):
    """A throwaway default (WoW64) prefix."""
    yield from _prefix(tmp_path, "win64")


@pytest.fixture
def prefix32(tmp_path):
    """A throwaway 32-bit prefix."""
    yield from _prefix(tmp_path, "win32")


@pytest.fixture
def package(tmp_path) -> Path:
    """A copy of the bundled sample package with the freshly built launcher."""
    pkg = tmp_path / "package"
    shutil.copytree(winenv.ROOT / "samples" / "basic", pkg)
    shutil.copy(winenv.SETUP_EXE, pkg / "setup.exe")
    return pkg


@pytest.fixture(scope="session")
def lkpack():
    """The native package tool, built (or brought up to date) in the host build."""
    return packages.build_lkpack()


@pytest.fixture
def http_server(tmp_path):
    """The loopback test server over a folder of files; yields (base URL, folder)."""
    state, files = tmp_path / "http-state", tmp_path / "http-files"
    state.mkdir()
    files.mkdir()
    script = winenv.ROOT / "tests" / "servers" / "http_server.py"
    port = subprocess.run(["/usr/bin/python3", str(script), "--start", "--state-dir", str(state), "--files",
                           str(files), "--lifetime", "120"], capture_output=True, text=True, check=True).stdout.strip()
    yield f"http://127.0.0.1:{port}", files
    subprocess.run(["/usr/bin/python3", str(script), "--stop", "--state-dir", str(state)], capture_output=True)


@pytest.fixture
def engine_package(tmp_path):
    """A builder of package folders from samples/basic (packages.build_package),
    with the launcher and the reference engine; call it with the engine's test
    directives, e.g. engine_package(faults="item.44:5", call_log=tmp_path / "calls.log")."""
    def build(**kw):
        return packages.build_package(tmp_path / "built-package", **kw)
    return build

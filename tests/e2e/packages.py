"""Package folders for end-to-end tests, built by the package tool.

build_package() runs `lkpack build-package` on a description folder (by
default samples/basic) with the freshly built launcher and reference engine.
Test directives for the reference engine go into the header's [Test] section:
faults ("package.8:0x80004005;item.44:5"), a pending reboot, transfer events,
delays of calls ("engine.7:3000", "*:150": for tests that watch the
launcher's windows meanwhile)
and the call log, which the engine also takes from LKSETUP_CALL_LOG.
"""
import subprocess
from pathlib import Path

import winenv

LKPACK = winenv.BUILD / "host" / "tools" / "lkpack"
ENGINE = winenv.WIN / "engine" / "LKSetup" / "LKSetup.dll"
ENGINE_WITHOUT_TYPELIB = winenv.WIN / "engine" / "LKSetup_no_typelib" / "LKSetup.dll"
SAMPLE = winenv.ROOT / "samples" / "basic"


def build_lkpack() -> Path:
    """The native package tool, built (or brought up to date) in the host build."""
    script = ('source "$0/scripts/env.sh" && mkdir -p "$LK_BUILD" && '
              '{ [ -f "$LK_BUILD/host/CMakeCache.txt" ] || '
              'CC=clang CXX=clang++ cmake -S "$LK_ROOT" -B "$LK_BUILD/host" -DLK_HOST_BUILD=ON >/dev/null; } && '
              'cmake --build "$LK_BUILD/host" --target lkpack >/dev/null')
    with winenv.build_lock("lkpack"):
        subprocess.run(["bash", "-c", script, str(winenv.ROOT)], check=True)
    return LKPACK


def build_package(output: Path, description: Path = SAMPLE, *, faults: str = "", pending_reboot: bool = False,
                  transfer_events=(), call_log=None, install_folder=None, support_size=None,
                  without_typelib_export: bool = False, launcher: bool = True, settings=(),
                  call_delays: str = "", engine_pages: bool = False) -> Path:
    """Builds a package folder at output and returns it.

    call_log is a Linux path (written as its Z: name); install_folder a Windows
    path; settings are extra "SECTION.KEY=VALUE" overrides of package.ini.
    The reference engine shows its own pages in an interactive run only with
    engine_pages: the tests of the launcher's windows expect the run to go on
    without them."""
    args = [str(build_lkpack()), "build-package", str(description), str(output),
            "--engine", str(ENGINE_WITHOUT_TYPELIB if without_typelib_export else ENGINE)]
    if launcher:
        args += ["--launcher", str(winenv.SETUP_EXE)]
    overrides = list(settings)
    if faults:
        overrides.append(f"Test.Fail={faults}")
    if pending_reboot:
        overrides.append("Test.PendingReboot=1")
    if transfer_events:
        overrides.append("Test.TransferEvents=" + ",".join(str(n) for n in transfer_events))
    if call_delays:
        overrides.append(f"Test.CallDelay={call_delays}")
    if not engine_pages:
        overrides.append("Test.Pages=0")
    if call_log is not None:
        overrides.append("Test.CallLog=" + winenv.to_windows(call_log))
    if install_folder is not None:
        overrides.append(f"Package.InstallFolder={install_folder}")
    if support_size is not None:
        overrides.append(f"Package.SupportSize={support_size}")
    for o in overrides:
        args += ["--set", o]
    proc = subprocess.run(args, capture_output=True, text=True)
    if proc.returncode != 0:
        raise RuntimeError(f"lkpack build-package failed: {proc.stderr.strip()}")
    return output


def read_call_log(path: Path):
    """The engine's call log as lists: the call's name, then its arguments."""
    if not path.exists():
        return []
    return [line.split("|") for line in path.read_text(encoding="utf-8").splitlines() if line]

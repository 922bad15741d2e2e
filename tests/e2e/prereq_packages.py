"""Packages with prerequisites for the end-to-end tests: .prq descriptions
written into a package built by the package tool, Windows Installer packages
built with wixl at test time, and the switch-driven child program as the
prerequisite program (its /regwrite marks what ran)."""
import hashlib
import subprocess
from pathlib import Path

import pytest

import install_helpers as ih
import winenv

MSI_SOURCES = winenv.ROOT / "tests" / "fixtures" / "msi"
MARKS = r"Software\Larkspan\E2E"            # what the child programs write (32-bit view)
RUNTIME_KEY = r"Software\Larkspan\TestRuntime"  # what runtime.msi writes
CURRENT_VERSION = r"HKCU\Software\Microsoft\Windows\CurrentVersion"
RUN_ONCE = CURRENT_VERSION + r"\RunOnce"
RUN_ONCE_VALUE = "  LKSetupPrerequisistes"
RESUME_VALUE = "%LK_PREREQ%-Larkspan Sample"
VERBOSE_KEY = r"HKCU\SOFTWARE\Larkspan\23.0\Professional"


def build_msi(name: str, out_dir: Path) -> Path:
    """tests/fixtures/msi/<name>.wxs built with wixl."""
    out_dir.mkdir(parents=True, exist_ok=True)
    target = out_dir / f"{name}.msi"
    subprocess.run(["wixl", "-o", str(target), str(MSI_SOURCES / f"{name}.wxs")], cwd=MSI_SOURCES, check=True,
                   capture_output=True)
    return target


def md5(path: Path) -> str:
    return hashlib.md5(path.read_bytes()).hexdigest()


def missing_value_condition(key: str, name: str) -> str:
    """A condition that holds while HKLM\\key has no value `name`."""
    return (f'<condition Type="2" Comparison="2" Path="HKEY_LOCAL_MACHINE\\{key}" FileName="{name}" '
            'ReturnValue="1"/>')


def child_marks(name: str) -> str:
    """lkchild switches that record, under MARKS, that this prerequisite ran."""
    return f"/regwrite:HKLM\\{MARKS}|{name}|1"


def prq(prq_id: str, condition: str, files, execute: str, behavior: str = "") -> str:
    entries = "".join(f'<file LocalFile="{f[0]}" URL="{f[1]}" CheckSum="{f[2] if len(f) > 2 else ""}"/>'
                      for f in files)
    return (f'<SetupPrereq><conditions>{condition}</conditions><files>{entries}</files>{execute}'
            f'<properties Id="{prq_id}"/><behavior {behavior}/></SetupPrereq>')


def add_prerequisites(pkg: Path, descriptions, media=None):
    """Writes the .prq files (name -> text) in index order and the
    [LKSetupPrerequisites] section, and copies media files ({id: [paths]})
    into LKSetupPrerequisites\\<id>."""
    folder = pkg / "LKSetupPrerequisites"
    folder.mkdir(exist_ok=True)
    lines = ["", "[LKSetupPrerequisites]"]
    for n, (name, text) in enumerate(descriptions):
        (folder / name).write_text(text, encoding="utf-8")
        lines.append(f"PreReq{n}={name}")
    for prq_id, files in (media or {}).items():
        (folder / prq_id).mkdir(exist_ok=True)
        for f in files:
            (folder / prq_id / Path(f).name).write_bytes(Path(f).read_bytes())
    ini = pkg / "setup.ini"
    ini.write_text(ini.read_text().rstrip("\r\n") + "\r\n" + "\r\n".join(lines) + "\r\n")


def verbose_log_on(prefix, folder: Path):
    prefix.reg_add(VERBOSE_KEY, "DoVerboseLogging", "REG_DWORD", "1")
    prefix.reg_add(VERBOSE_KEY, "VerboseLogPath", "REG_SZ", winenv.to_windows(folder))


def verbose_log(folder: Path) -> str:
    path = folder / "Larkspan.log"
    return path.read_bytes().decode("utf-16") if path.exists() else ""


def run_command_line(prefix, command: str, timeout=120):
    """Runs a command line as Windows would (the program may be quoted)."""
    command = command.strip()
    if command.startswith('"'):
        program, _, args = command[1:].partition('"')
    else:
        program, _, args = command.partition(" ")
    return prefix.run(prefix.to_linux(program) if program[1:2] == ":" else program, args.strip(), timeout=timeout)


def reg_value(prefix, key: str, name: str):
    """A value's data, for names with blanks in them (reg.exe prints the
    name, its type and the data separated by runs of blanks); None when missing."""
    proc = prefix.wine("reg", "query", key, "/v", name, check=False)
    if proc.returncode != 0:
        return None
    for line in proc.stdout.decode("utf-8", "replace").splitlines():
        at = line.find(name.strip())
        if at < 0 or not line[:at].strip() == "":
            continue
        rest = line[at + len(name.strip()):].split(None, 1)
        if rest and rest[0].startswith("REG_"):
            return rest[1].strip() if len(rest) > 1 else ""
    return None


def child_prq(name, extra="", behavior="", files=None):
    """A prerequisite that runs lkchild.exe (on the media unless `files`
    say otherwise), needed until it has run once. The child is a console
    program: forcesilent keeps its console hidden."""
    execute = (f'<execute file="lkchild.exe" cmdline="{child_marks(name)} {extra}" '
               f'cmdlinesilent="{child_marks(name)} {extra}" forcesilent="1"/>')
    return prq(name, missing_value_condition(MARKS, name), files or [("lkchild.exe", "")], execute, behavior)


def runtime_prq(cmdline="/qb ALLUSERS=1"):
    """runtime.msi on the media, installed in-process with its progress shown."""
    execute = f'<execute file="runtime.msi" cmdline="{cmdline}" cmdlinesilent="/qn ALLUSERS=1"/>'
    return prq("Runtime", missing_value_condition(RUNTIME_KEY, "Installed"), [("runtime.msi", "")], execute,
               'MsiProgress="1"')


def mark(prefix, name):
    """What a child prerequisite recorded (None when it did not run)."""
    return ih.reg_query32(prefix, "HKLM\\" + MARKS, name)


@pytest.fixture
def logs(prefix, tmp_path):
    """The verbose log switched on into a folder of the test."""
    folder = tmp_path / "verbose"
    folder.mkdir()
    verbose_log_on(prefix, folder)
    return folder

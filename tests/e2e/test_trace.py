"""The trace file end to end: traces written under Wine by the launcher's own
trace code (tests/tools/lktrace.exe) with real registry switches, read back by
the native package tool's decoder (lkpack trace-decode)."""
import collections
import re
import subprocess
import threading

import pytest

import winenv

LKTRACE = winenv.WIN / "tools" / "lktrace.exe"
HEADER = re.compile(
    r"FormatVersion=00000112\r\n\r\n[^\r\n]+\r\n\r\n"
    r"TraceStarted: \d\d/\d\d/\d{4} \d\d:\d\d:\d\d\r\n"
    r"SetupExe: (?P<exe>[^\r\n]+)\r\n"
    r"SetupExeVersion: 0\.0\.0\.0\r\n\r\nTraceData:\r\nCategory\|SubCategory\|Details\r\n")

EVENTS = (
    "LKSetupInit|EXEProcessBegin|EXE=lktrace.exe\r\n"
    "LKSetupDLLOp|CopyDisk1FileToTempBegin|SourceFile=D:\\disk1\\setup.ini\tTargetFile=C:\\Temp\\{X}\\setup.ini\r\n"
    "LKSetupDLLOp|CopyDisk1FileToTempEnd|Result=Success\tCopied=1\tSourceFile=D:\\disk1\\setup.ini"
    "\tTargetFile=C:\\Temp\\{X}\\setup.ini\r\n"
    "LKSetupDLLOp|CopyDisk1FileToTempEnd|Result=Failure\t\tError=0x80070003\tCopied=1"
    "\tSourceFile=D:\\disk1\\data1.cab\tTargetFile=C:\\Temp\\{X}\\data1.cab\r\n"
    "LKSetupDLLOp|OpenCABBegin|HeaderPathFile=C:\\Temp\\{X}\\data1.hdr\tUser=setupuser\tPassword=********"
    "\tProxyUser=proxyuser\tProxyPassword=********\r\n"
    "LKSetupDLLOp|OpenCABEnd|Result=Failure\t\tError=0x80004005\tHeaderPathFile=C:\\Temp\\{X}\\data1.hdr"
    "\tUser=setupuser\tPassword=********\tProxyUser=proxyuser\tProxyPassword=********\r\n"
    "LKSetupDLLOp|DeleterDeleteFile|File=C:\\Temp\\{X}\\setup.ini\r\n"
    "LKSetupDLLOp|DeleterDeleteFolder|Folder=C:\\Temp\\{X}\r\n"
    "LKSetupDLLOp|UnhandledException|ErrorCode=-5001\tException=0xc0000005\tErrorInformation=The engine stopped\r\n")


@pytest.fixture
def desktop(prefix):
    """The prefix user's desktop as a folder of its own: Wine links it to the
    Linux home folder, which tests must not write to."""
    users = [u for u in prefix.drive_c.glob("users/*") if (u / "AppData").exists()]
    assert len(users) == 1, users
    folder = users[0] / "Desktop"
    if folder.is_symlink():
        folder.unlink()
    folder.mkdir(exist_ok=True)
    return folder


def decode(lkpack, trace, *options):
    return subprocess.run([str(lkpack), "trace-decode", str(trace), *options], capture_output=True)


def exact_text(lkpack, trace, tmp_path) -> str:
    out = tmp_path / "decoded.txt"
    proc = decode(lkpack, trace, "--output", str(out))
    assert proc.returncode == 0, proc.stderr
    return out.read_bytes().decode("latin-1")


def switch_on(prefix, trace=None):
    if trace is None:
        prefix.wine("reg", "add", r"HKCU\LKlogit", "/f")
    else:
        prefix.reg_add(r"HKCU\LKlogit", "FileNamePath", "REG_SZ", winenv.to_windows(trace))


def run_lktrace(prefix, args):
    res = prefix.run(LKTRACE, args, silent=True)
    assert not res.timed_out
    return res.exit_code


def test_decoder_gives_back_the_exact_text_of_two_runs(prefix, tmp_path, lkpack):
    trace = tmp_path / "trace.bin"
    switch_on(prefix, trace)
    assert run_lktrace(prefix, "/events") == 0
    assert run_lktrace(prefix, r'"/entry:Second|Run|a\r\nb\r\n" "/entry:Second|Run|x\n\r" "/entry:C|S|50% done"') == 0
    text = exact_text(lkpack, trace, tmp_path)
    header = HEADER.match(text)
    assert header, text[:400]
    assert header["exe"].lower() == winenv.to_windows(LKTRACE).lower()
    assert text[header.end():] == EVENTS + "Second|Run|a_b\r\nSecond|Run|x_\r\nC|S|50% done\r\n"
    assert "TopSecret1" not in text and "ProxySecret2" not in text
    assert b"TopSecret1" not in trace.read_bytes()
    # Without --output the text comes as lines with the platform's line ends.
    lines = decode(lkpack, trace).stdout.decode("latin-1")
    assert lines == text.replace("\r\n", "\n")


def test_default_trace_lies_on_the_desktop(prefix, desktop, lkpack, tmp_path):
    switch_on(prefix)
    assert run_lktrace(prefix, '"/entry:Where|Am|I"') == 0
    traces = list(desktop.glob("setuptrace*.bin"))
    assert len(traces) == 1, traces
    assert re.fullmatch(r"setuptrace\d+\.bin", traces[0].name)
    assert exact_text(lkpack, traces[0], tmp_path).endswith("|SubCategory|Details\r\nWhere|Am|I\r\n")


def test_without_the_switch_no_trace_is_written(prefix, desktop):
    assert run_lktrace(prefix, "/events") == 3
    assert not list(desktop.iterdir())


def test_processes_sharing_one_file_lose_no_record(prefix, tmp_path, lkpack):
    trace = tmp_path / "shared.bin"
    switch_on(prefix, trace)
    assert run_lktrace(prefix, '"/entry:First|Process|header written"') == 0
    count = 300
    codes = {}
    runs = [threading.Thread(target=lambda t=t: codes.update({t: run_lktrace(prefix, f"/many:{t}:{count}")}))
            for t in ("A", "B", "C")]
    for r in runs:
        r.start()
    for r in runs:
        r.join()
    assert codes == {"A": 0, "B": 0, "C": 0}
    # The two records of one entry may be split by another process's record,
    # so count records: every one of them must have landed whole.
    proc = decode(lkpack, trace, "--records")
    assert proc.returncode == 0, proc.stderr
    payloads = [line.split("\t", 2)[2] for line in proc.stdout.decode().splitlines()]
    assert sum(p.startswith("FormatVersion=") for p in payloads) == 1
    for tag in "ABC":
        assert payloads.count(f"Many|{tag}|") == count, tag
    details = collections.Counter(p for p in payloads if p.startswith("n="))
    assert details == collections.Counter({f"n={n}\\r\\n": 3 for n in range(count)})


def test_decoder_stops_at_damage_after_printing_what_came_before(prefix, tmp_path, lkpack):
    trace = tmp_path / "trace.bin"
    switch_on(prefix, trace)
    assert run_lktrace(prefix, '"/entry:Kept|One|1" "/entry:Lost|Two|2"') == 0
    data = trace.read_bytes()
    # The last entry's details record starts 4 + len("2\r\n") bytes from the end.
    last = len(data) - 7
    cases = [
        ("truncated", data[:-1], f"record at offset {last}: payload cut short (2 of 3 bytes)"),
        ("truncated", data[:last + 2], f"record at offset {last}: length field cut short (2 of 4 bytes)"),
        ("corrupt", data[:last] + b"\x00\x00\x01\x00" + data[last + 4:],
         f"record at offset {last}: length 65536 exceeds the record limit of 16384 bytes"),
    ]
    for kind, damaged, message in cases:
        bad = tmp_path / "damaged.bin"
        bad.write_bytes(damaged)
        proc = decode(lkpack, bad)
        assert proc.returncode == 1
        assert proc.stderr.decode() == f"lkpack trace-decode: {bad}: {kind} trace file: {message}\n"
        assert proc.stdout.decode("latin-1").endswith("Kept|One|1\nLost|Two|")


def test_decoder_lists_records_and_refuses_a_missing_file(tmp_path, lkpack):
    missing = tmp_path / "none.bin"
    proc = decode(lkpack, missing)
    assert proc.returncode == 1 and b"cannot read" in proc.stderr
    assert decode(lkpack, missing, "--bogus").returncode == 2

"""System information seen from a 32-bit and from a 64-bit (WoW64) prefix:
the native processor, the 64-bit tests and the two extra system folders."""
import winenv

LKPROBE = winenv.WIN / "tools" / "lkprobe.exe"


def probe(prefix, tmp_path, args=""):
    out = tmp_path / "probe.txt"
    res = prefix.run(LKPROBE, f'"/out:{winenv.to_windows(out)}" {args}'.strip(), silent=True)
    assert res.exit_code == 0, res
    return dict(line.split("=", 1) for line in out.read_text(encoding="utf-8").splitlines())


def test_32bit_prefix_has_no_64bit_answers(prefix32, tmp_path):
    r = probe(prefix32, tmp_path)
    assert r["arch"] == "0"  # PROCESSOR_ARCHITECTURE_INTEL
    assert r["is_64bit_os"] == "0"
    assert r["is_wow64"] == "0"
    assert r["syswow64"] == ""
    assert r["sysnative"] == ""
    assert r["system"] == r["windows"] + "system32\\"


def test_wow64_prefix_has_64bit_answers(prefix, tmp_path):
    r = probe(prefix, tmp_path)
    assert r["arch"] == "9"  # PROCESSOR_ARCHITECTURE_AMD64
    assert r["is_64bit_os"] == "1"
    assert r["is_wow64"] == "1"
    assert r["syswow64"] == r["windows"] + "syswow64\\"
    assert r["sysnative"] == r["windows"] + "sysnative\\"


def test_launcher_imports_none_of_the_late_bound_libraries():
    """They are loaded on first use from the system folder, never at start."""
    import subprocess
    dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", str(winenv.SETUP_EXE)], capture_output=True,
                          text=True, check=True).stdout
    imported = {line.split(":", 1)[1].strip().lower() for line in dump.splitlines() if "DLL Name:" in line}
    assert not imported & {"version.dll", "lz32.dll", "msi.dll", "psapi.dll", "wininet.dll"}, imported

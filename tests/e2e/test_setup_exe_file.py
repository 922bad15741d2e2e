"""The built setup.exe as a file: a PE32 GUI program for i386 that imports
only system libraries and carries its application manifest as resource
type 24, id 1 (read from the file's own resource tree, not from the source)."""
import struct
import subprocess
from pathlib import Path

import pytest

import winenv

# Wine's own 32-bit system libraries: what "a system DLL" means on this machine.
WINE_I386 = Path("/usr/lib/i386-linux-gnu/wine/i386-windows")


def pe_headers(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0"
    machine, sections, _, _, _, opt_size, characteristics = struct.unpack_from("<HHIIIHH", data, pe + 4)
    opt = pe + 24
    return machine, characteristics, opt, opt_size, pe + 24 + opt_size, sections


def rva_to_offset(data, rva):
    _, _, _, _, table, count = pe_headers(data)
    for i in range(count):
        _, vsize, vaddr, rsize, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if vaddr <= rva < vaddr + max(vsize, rsize):
            return raw + rva - vaddr
    raise AssertionError(f"rva {rva:#x} lies in no section")


def resource(data, type_id, name_id):
    """The bytes of the first language of resource (type_id, name_id)."""
    _, _, opt, _, _, _ = pe_headers(data)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, opt + 96 + 8 * 2)  # data directory 2
    assert rsrc_rva and rsrc_size, "no resource directory"
    base = rva_to_offset(data, rsrc_rva)

    def entries(offset):
        named, ids = struct.unpack_from("<HH", data, base + offset + 12)
        for i in range(named + ids):
            yield struct.unpack_from("<II", data, base + offset + 16 + 8 * i)

    def child(offset, wanted):
        for ident, target in entries(offset):
            if wanted is None or (not ident & 0x80000000 and ident == wanted):
                return target
        return None

    level = 0
    for wanted in (type_id, name_id, None):
        target = child(level, wanted)
        assert target is not None, f"no resource entry {wanted} (type {type_id}, id {name_id})"
        level = target & 0x7FFFFFFF
        if not target & 0x80000000:
            break
    data_rva, size = struct.unpack_from("<II", data, base + level)
    start = rva_to_offset(data, data_rva)
    return data[start:start + size]


@pytest.fixture(scope="module")
def image():
    return winenv.SETUP_EXE.read_bytes()


def test_setup_exe_is_a_32bit_gui_program(image):
    machine, characteristics, opt, _, _, _ = pe_headers(image)
    assert machine == 0x14C, "Intel 80386"
    assert struct.unpack_from("<H", image, opt)[0] == 0x10B, "PE32, not PE32+"
    assert struct.unpack_from("<H", image, opt + 68)[0] == 2, "Windows GUI subsystem"
    assert not characteristics & 0x2000, "a program, not a DLL"


def test_setup_exe_imports_only_system_libraries():
    dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", str(winenv.SETUP_EXE)], capture_output=True,
                          text=True, check=True).stdout
    imported = sorted({line.split(":", 1)[1].strip().lower() for line in dump.splitlines() if "DLL Name:" in line})
    assert imported, "the dump lists no imports"
    runtime = [n for n in imported if n.startswith(("libstdc++", "libgcc", "libwinpthread", "libssp"))]
    assert not runtime, f"the C++ runtime must be linked in: {runtime}"
    if WINE_I386.is_dir():
        system = {p.name.lower() for p in WINE_I386.iterdir()}
        foreign = [n for n in imported if n not in system]
        assert not foreign, f"not a system library of Wine: {foreign}"


def test_setup_exe_carries_its_manifest(image):
    text = resource(image, 24, 1).decode("utf-8")
    assert 'level="asInvoker"' in text
    assert 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' in " ".join(text.split())
    for os_id in ("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",    # Windows 7
                  "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"):   # Windows 10 and 11
        assert f'supportedOS Id="{os_id}"' in text, os_id
    assert "<dpiAware" in text or "<dpiAwareness" in text

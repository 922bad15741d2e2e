"""Operating-system conditions of .prq files on the Windows versions Wine can
pretend to be (AppDefaults per program) and on a 32-bit prefix, through the
lkprqprobe tool: exit bit 0 is conditions_met(), bit 1 conditions_present_and_met()."""
import pytest

import winenv

PROBE = winenv.WIN / "tools" / "lkprqprobe.exe"


def probe(prefix, tmp_path, body, version=None):
    if version:
        prefix.reg_add(r"HKCU\Software\Wine\AppDefaults\lkprqprobe.exe", "Version", "REG_SZ", version)
    prq = tmp_path / "probe.prq"
    prq.write_text(f"<SetupPrereq>{body}</SetupPrereq>", encoding="utf-8")
    return prefix.run(PROBE, f'"{winenv.to_windows(prq)}"', silent=True).exit_code & 1


@pytest.mark.parametrize("version, body, met", [
    # Windows 98 keeps 4.10 in the high word of the build number.
    ("win98", '<operatingsystemcondition PlatformId="1" MajorVersion="4" MinorVersion="10"/>', 1),
    ("win98", '<operatingsystemcondition MinorVersion="90"/>', 0),
    ("win98", '<operatingsystemcondition PlatformId="2"/>', 0),
    ("winxp", '<operatingsystemcondition MajorVersion="5" MinorVersion="1" ServicePackMajorMin="2"/>', 1),
    ("winxp", '<operatingsystemcondition CSDVersion="Service Pack 2"/>', 1),
    ("winxp", '<operatingsystemcondition CSDVersion="Service Pack 4"/>', 0),
    # Windows 10 has no service pack (the probe carries no manifest, so its
    # version numbers may read as 6.2; the service pack is 0 either way).
    ("win10", '<operatingsystemcondition ServicePackMajorMin="1"/>', 0),
    ("win10", '<operatingsystemcondition ServicePackMajorMax="0" ProductType="1|3"/>', 1),
    ("win7", '<operatingsystemcondition MajorVersion="6" MinorVersion="1"/>'
             '<operatingsystemcondition MajorVersion="10"/>', 1),
])
def test_windows_versions(prefix, tmp_path, version, body, met):
    assert probe(prefix, tmp_path, body, version) == met


@pytest.mark.parametrize("bits, met", [("1", 1), ("2", 0), ("4", 0), ("8", 0), ("16", 1)])
def test_bits_on_32bit_windows(prefix32, tmp_path, bits, met):
    assert probe(prefix32, tmp_path, f'<operatingsystemcondition Bits="{bits}"/>') == met


def test_registry_bits_on_32bit_windows_use_the_only_view(prefix32, tmp_path):
    prefix32.reg_add(r"HKLM\Software\LarkspanPrqTest", "V", "REG_DWORD", "5")
    body = ('<condition Type="2" Comparison="1" Path="HKEY_LOCAL_MACHINE\\Software\\LarkspanPrqTest" '
            'FileName="V" ReturnValue="5" Bits="{}"/>')
    assert probe(prefix32, tmp_path, body.format(2)) == 1
    assert probe(prefix32, tmp_path, body.format(1)) == 1

"""The package tool's build-package command on the bundled sample."""
import subprocess

import packages


def test_sample_package_holds_every_first_disk_file(engine_package, tmp_path):
    pkg = engine_package(faults="package.8:0x80004005", transfer_events=(10, 20), call_log=tmp_path / "c.log")
    for name in ("setup.exe", "setup.ini", "LKSetup.dll", "data1.hdr", "data1.cab", "layout.bin", "setup.inx"):
        assert (pkg / name).is_file(), name
    header = (pkg / "data1.hdr").read_bytes()
    assert header.startswith(b"\xff\xfe")
    text = header.decode("utf-16")
    assert "ProductCode={6F1C3E2A-9B7D-4C11-8E55-0A1B2C3D4E5F}\r\n" in text
    assert "File1=readme.txt\r\n" in text
    size = (packages.SAMPLE / "files" / "readme.txt").stat().st_size
    assert f"SupportSize={size}\r\n" in text
    assert "Fail=package.8:0x80004005\r\nTransferEvents=10,20\r\n" in text
    listing = subprocess.run(["gcab", "-t", str(pkg / "data1.cab")], capture_output=True, text=True, check=True)
    assert listing.stdout.split() == ["readme.txt"]


def test_a_description_without_product_code_is_refused(tmp_path):
    desc = tmp_path / "desc"
    desc.mkdir()
    (desc / "package.ini").write_text("[Package]\nProductName=x\n")
    proc = subprocess.run([str(packages.build_lkpack()), "build-package", str(desc), str(tmp_path / "out")],
                          capture_output=True, text=True)
    assert proc.returncode == 1
    assert "ProductCode" in proc.stderr

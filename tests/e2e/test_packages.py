"""The package tool's build-package command on the bundled sample."""
import hashlib
import shutil
import subprocess

import pytest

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


PREREQ_SAMPLE = packages.SAMPLE.parent / "prereq"


def test_prerequisites_come_from_the_description_and_the_media_folders(tmp_path):
    media = tmp_path / "media"
    media.mkdir()
    (media / "sample_runtime.msi").write_bytes(b"not really a package")
    out = tmp_path / "out"
    proc = subprocess.run([str(packages.build_lkpack()), "build-package", str(PREREQ_SAMPLE), str(out), "--media",
                           str(media)], capture_output=True, text=True)
    assert proc.returncode == 0, proc.stderr
    assert "prerequisite Larkspan Sample Runtime.prq: 1 of 1 files on the media" in proc.stdout
    assert (out / "LKSetupPrerequisites" / "Larkspan Sample Runtime.prq").is_file()
    assert (out / "LKSetupPrerequisites" / "SampleRuntime" / "sample_runtime.msi").read_bytes() == \
        b"not really a package"


@pytest.mark.parametrize("files, message", [
    ('<file LocalFile="a.exe" URL=""/>', "file a.exe is neither on the media nor has a URL"),
    # The launcher takes the first file from the media and then fetches nothing else.
    ('<file LocalFile="on_media.exe" URL=""/><file LocalFile="b.exe" URL="http://example.invalid/b.exe"/>',
     "the first file is on the media, so b.exe would never be downloaded"),
])
def test_prerequisite_files_the_launcher_could_not_get_are_refused(tmp_path, files, message):
    desc = tmp_path / "desc"
    shutil.copytree(PREREQ_SAMPLE, desc)
    prq = desc / "LKSetupPrerequisites" / "Larkspan Sample Runtime.prq"
    prq.write_text(f'<SetupPrereq><files>{files}</files><properties Id="SampleRuntime"/></SetupPrereq>')
    (desc / "LKSetupPrerequisites" / "SampleRuntime").mkdir()
    (desc / "LKSetupPrerequisites" / "SampleRuntime" / "on_media.exe").write_bytes(b"x")
    proc = subprocess.run([str(packages.build_lkpack()), "build-package", str(desc), str(tmp_path / "out")],
                          capture_output=True, text=True)
    assert proc.returncode == 1
    assert message in proc.stderr, proc.stderr


def test_checksum_prints_the_digests_a_prq_takes(tmp_path):
    data = bytes(range(256)) * 1000
    (tmp_path / "file.bin").write_bytes(data)
    proc = subprocess.run([str(packages.build_lkpack()), "checksum", str(tmp_path / "file.bin")], capture_output=True,
                          text=True, check=True)
    assert f"MD5     {hashlib.md5(data).hexdigest().upper()}" in proc.stdout
    assert f"SHA-256 {hashlib.sha256(data).hexdigest().upper()}" in proc.stdout
    missing = subprocess.run([str(packages.build_lkpack()), "checksum", str(tmp_path / "absent")], capture_output=True,
                             text=True)
    assert missing.returncode == 1 and "cannot read" in missing.stderr

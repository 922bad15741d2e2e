"""Where a failed silent run leaves setup.log when nothing names the file."""
import test_spine as spine


def test_single_file_launcher_writes_its_result_beside_itself(prefix, lkpack, tmp_path):
    payload = tmp_path / "payload" / "Disk1"
    payload.mkdir(parents=True)
    spine.write_ini(payload / "setup.ini", f"[Startup]\nProduct=Packed\nProductGUID={spine.PRODUCT_GUID}\n")
    (tmp_path / "out").mkdir()
    exe = spine.make_packaged(lkpack, payload.parent, tmp_path / "out" / "setup.exe")
    res = prefix.run(exe, "/s", silent=True)
    assert res.exit_code == -5001, res
    assert spine.failed_at(tmp_path / "out" / "setup.log") == 244, "beside the launcher that was started"
    assert spine.temp_entries(prefix) == [], "nothing is left in the private temporary folder"

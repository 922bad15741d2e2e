"""The language a silent run chooses, end to end: the real setup.exe under a
real Wine locale (LC_ALL of the launcher's processes) hands the reference
engine a command line that ends in " -sel_lang" and the chosen language as
four lower-case hex digits."""
import pytest

import packages
import winenv


@pytest.mark.parametrize("locale, supported, option, expected", [
    ("de_DE", "0x0409,0x0407", "", "0407"),
    ("en_US", "0x0409,0x0407", "", "0409"),
    ("de_CH", "0x0409,0x0407", "", "0407"),       # served by the German element
    ("de_DE", "0x0409", "", "0009"),              # nothing fits: Default untested, 9 without the key
    ("en_US", "0x0409,0x040C", "/L0x040C", "040c"),  # lower-case digits
])
def test_engine_command_line_names_the_chosen_language(prefix, engine_package, tmp_path, locale, supported, option,
                                                       expected):
    log = tmp_path / "calls.log"
    prefix.env["LKSETUP_CALL_LOG"] = winenv.to_windows(log)
    prefix.env["LC_ALL"] = f"{locale}.UTF-8"
    pkg = engine_package(install_folder="C:\\Larkspan\\Language")
    ini = pkg / "setup.ini"
    ini.write_bytes(ini.read_bytes().rstrip(b"\r\n") + f"\r\n[Languages]\r\nSupported={supported}\r\n".encode())
    for element in supported.split(","):
        (pkg / f"0x{int(element, 16):04x}.ini").write_bytes(b"[Strings]\r\n")
    res = prefix.run(pkg / "setup.exe", f"/s {option}".strip(), silent=True)
    assert res.exit_code == 0, res
    command_line = next(e for e in packages.read_call_log(log) if e[0] == "commands.9")[1]
    assert command_line.endswith(f" -sel_lang{expected}"), command_line

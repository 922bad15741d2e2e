"""The error dialog as a user meets it: a package folder whose engine is
missing stops with the dialog, which names the code, gives the advice and,
behind Detail, the error text that setup.log carries in a silent run."""
import winenv
from launcher_windows import TITLE, BackgroundRun


def test_missing_engine_shows_the_error_dialog_with_its_code_and_details(prefix, gui, package, output_dir):
    # The package fixture holds setup.exe and setup.ini but no LKSetup.dll.
    run = BackgroundRun(prefix, package)
    gui.wait_text(TITLE, "has occurred while running the setup")
    line = gui.control(TITLE, "#1016").plain_text
    assert line == "An error (-5001 : 0x80070002) has occurred while running the setup.", line
    advice = gui.control(TITLE, "#1015").plain_text
    assert advice.startswith("Please make sure you have finished any previous setup and closed other applications."), advice
    assert not gui.control(TITLE, "#1014").visible, "the details are folded away at first"
    gui.click(TITLE, "#1011")
    details = gui.control(TITLE, "#1014")
    assert details.visible
    # The driver reads line breaks and tabs as blanks.
    words = details.plain_text.split()
    assert words[:10] == ["Error", "Code:", "-5001", ":", "0x80070002", "Error", "Information:", ">setup", "(240)",
                          "PAPP:Larkspan"], words
    winenv.screenshot(output_dir, "error-dialog", "The error dialog of a package without its engine, details shown")
    gui.keys(TITLE, "escape")
    res = run.result(60)
    assert res.exit_code == -5001, res
    assert not (package / "setup.log").exists(), "an interactive run writes no result file"

"""The documentation against the product: the authoring guide's example
files are the files of samples/ and build; its walkthrough, followed command
by command in an empty folder as a new user would, builds, signs and installs
a package; every test the documents name exists; the README links them."""
import os
import re
import subprocess
from pathlib import Path

import pytest

import install_helpers as ih
import winenv

DOCS = winenv.ROOT / "docs"
GUIDE = DOCS / "authoring-guide.md"
FILE_BLOCK = re.compile(r"^File `(samples/[^`]+)`:\n\n```\w*\n(.*?)^```\n", re.M | re.S)
BLOCK = re.compile(r"^File `(samples/[^`]+)`:\n\n```\w*\n(.*?)^```\n|^```sh\n(.*?)^```\n", re.M | re.S)


def text_of(path: Path) -> str:
    return path.read_bytes().decode("utf-8").lstrip("\ufeff").replace("\r\n", "\n")


def section(markdown: str, title: str) -> str:
    start = markdown.index(f"\n## {title}\n")
    end = markdown.find("\n## ", start + 1)
    return markdown[start:end if end >= 0 else len(markdown)]


def test_the_guides_example_files_are_the_samples_and_build(lkpack, tmp_path):
    examples = FILE_BLOCK.findall(GUIDE.read_text(encoding="utf-8"))
    assert len(examples) >= 5, examples
    for name, shown in examples:
        assert shown == text_of(winenv.ROOT / name), f"{name} differs from what the guide shows"
    # The prerequisite sample's .msi is made by the walkthrough itself.
    for folder in sorted({Path(name).parts[1] for name, _ in examples} - {"prereq"}):
        proc = subprocess.run([str(lkpack), "build-package", str(winenv.ROOT / "samples" / folder),
                               str(tmp_path / folder)], capture_output=True, text=True)
        assert proc.returncode == 0, (folder, proc.stderr)


def walkthrough_script() -> str:
    """The walkthrough's files and commands in their order, as one script."""
    lines = []
    for name, content, commands in BLOCK.findall(section(GUIDE.read_text(encoding="utf-8"), "Walkthrough")):
        if commands:
            lines.append(commands)
        else:
            target = Path(*Path(name).parts[1:])  # samples/basic/x is basic/x of the user's folder
            lines.append(f"mkdir -p '{target.parent}'\ncat > '{target}' <<'LK_GUIDE_EOF'\n{content}LK_GUIDE_EOF\n")
    return "set -e\n" + "".join(lines)


def test_a_new_user_follows_the_walkthrough_and_installs_the_signed_result(prefix, lkpack, tmp_path):
    # LARKSPAN is the user's checkout: its build folder is this build.
    checkout = tmp_path / "larkspan"
    checkout.mkdir()
    (checkout / "build").symlink_to(winenv.BUILD)
    work = tmp_path / "empty-folder"
    work.mkdir()
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LK_", "WINE"))}
    env["LARKSPAN"] = str(checkout)
    proc = subprocess.run(["bash", "-c", walkthrough_script()], cwd=work, env=env, capture_output=True, text=True,
                          timeout=300)
    assert proc.returncode == 0, proc.stdout + proc.stderr
    assert "signature: Authenticode" in proc.stdout and "Succeeded" in proc.stdout, proc.stdout

    res = prefix.run(work / "example-setup.exe", "/s", silent=True)
    assert res.exit_code == 0, res
    # The prerequisite first: the sample runtime's registry value and file.
    assert ih.reg_query32(prefix, r"HKLM\Software\Larkspan\SampleRuntime", "Installed") is not None
    runtime = prefix.drive_c / "Program Files (x86)" / "Larkspan Sample Runtime" / "runtime.txt"
    assert text_of(runtime) == text_of(winenv.ROOT / "samples" / "prereq" / "runtime" / "runtime.txt")
    installed = prefix.drive_c / "Program Files (x86)" / "Larkspan" / "Sample" / "readme.txt"
    assert text_of(installed) == text_of(winenv.ROOT / "samples" / "prereq" / "files" / "readme.txt")


def named_tests():
    for doc in sorted(DOCS.glob("*.md")):
        for path, name in re.findall(r"`(tests/e2e/[\w/]+\.py)::(\w+)`", doc.read_text(encoding="utf-8")):
            yield doc.name, path, f"def {name}("
        for path, suite, name in re.findall(r"`(tests/unit/[\w/]+\.cpp)` \((\w+)\.(\w+)\)",
                                            doc.read_text(encoding="utf-8")):
            yield doc.name, path, f"({suite}, {name})"


def test_every_test_the_documents_name_exists():
    named = list(named_tests())
    assert len(named) >= 15, named
    for doc, path, marker in named:
        source = winenv.ROOT / path
        assert source.is_file() and marker in source.read_text(encoding="utf-8"), f"{doc} names {path} {marker}"


def test_the_readme_links_every_document():
    readme = (winenv.ROOT / "README.md").read_text(encoding="utf-8")
    for doc in sorted(DOCS.glob("*.md")):
        assert f"(docs/{doc.name})" in readme, doc.name

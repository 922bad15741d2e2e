"""The link step's shortening of unwind tables (cmake/unwind_entries.py),
on a small table built here: two functions as the compiler describes them
(frame pointer, one saved register, a call, an epilogue). What counts is
the row the unwinder uses at each call's return address; the shortening
must keep every one of them, and its own check must refuse a table that
does not."""
import struct
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "cmake"))
import cfa_program  # noqa: E402
import pe_unwind  # noqa: E402
import unwind_entries  # noqa: E402

VA = 0x50000  # where the table is
CIE = (b"\x01zR\x00\x01\x7c\x08\x01\x1b"  # version, "zR", code 1, data -4, return address r8, pc-relative
       b"\x0c\x04\x04\x88\x01")          # CFA = esp+4, return address at CFA-4
# push ebp; mov ebp,esp; push ebx; ... call (returns at +12); ... pop ebx; pop ebp; ret
PROGRAM = bytes([0x41, 0x0e, 8, 0x85, 2, 0x42, 0x0d, 5, 0x41, 0x83, 3,
                 0x50, 0xc3, 0x41, 0xc5, 0x0c, 4, 4])
# the same function without the saved register (returns at +8)
PLAIN = bytes([0x41, 0x0e, 8, 0x85, 2, 0x42, 0x0d, 5, 0x50, 0xc5, 0x0c, 4, 4])
A, B, C = 0x1000, 0x1024, 0x1050
RETURNS = [A + 12, B + 8, C + 12]


def table(functions):
    """A table: the CIE, then an FDE per (begin, length, program)."""
    out = bytearray(pe_unwind_record(CIE, cie=True))
    for begin, length, program in functions:
        at = len(out)
        header = struct.pack("<iiI", at + 4, begin - (VA + at + 8), length) + b"\x00"
        out += cfa_program.record(header, program)
    return bytes(out + b"\0\0\0\0")


def pe_unwind_record(body, cie=False):
    body = (b"\0\0\0\0" if cie else b"") + body
    body += bytes(-(4 + len(body)) % 4)
    return struct.pack("<I", len(body)) + body


def records_of(data):
    return pe_unwind.parse(data, 0, len(data), VA)[0]


def shortened(records, returns=RETURNS):
    return unwind_entries.shorten(records, VA, returns, lambda r: True, lambda cie: 0)


def fdes(records):
    return [r for r in records if r["kind"] == "fde"]


def test_neighbours_become_one_entry_that_unwinds_each_call_as_before():
    before = records_of(table([(A, 0x20, PROGRAM), (B, 0x2c, PLAIN), (C, 0x20, PROGRAM)]))
    after = shortened(before)
    assert len(fdes(after)) == 1
    assert sum(len(r["body"]) for r in after) < sum(len(r["body"]) for r in before)
    unwind_entries.check_rows(before, after, VA, RETURNS)
    rows = unwind_entries.rows(after, VA, RETURNS)
    saved_ebx = ((5, 8), ((3, ("offset", 3)), (5, ("offset", 2)), (8, ("offset", 1))), 0)
    plain = ((5, 8), ((5, ("offset", 2)), (8, ("offset", 1))), 0)
    assert [rows[ra] for ra in RETURNS] == [saved_ebx, plain, saved_ebx]


@pytest.mark.parametrize("case, functions, returns, entries", [
    # a call in the code between two functions: a frame there must find no entry
    ("call between", [(A, 0x20, PROGRAM), (B, 0x2c, PLAIN)], [A + 12, A + 0x22, B + 8], 2),
    # overlapping code is never joined
    ("overlap", [(A, 0x30, PROGRAM), (B, 0x2c, PLAIN)], [A + 12, B + 8], 2),
])
def test_entries_stay_apart(case, functions, returns, entries):
    before = records_of(table(functions))
    after = shortened(before, returns)
    assert len(fdes(after)) == entries, case
    unwind_entries.check_rows(before, after, VA, returns)


def test_epilogue_rows_go_and_call_rows_stay():
    before = records_of(table([(A, 0x20, PROGRAM)]))
    after = shortened(before)
    assert len(after[1]["body"]) < len(before[1]["body"])
    unwind_entries.check_rows(before, after, VA, RETURNS)


def test_a_join_that_would_change_a_row_is_refused(monkeypatch):
    # Without restoring ebx, the second function's frame would restore a
    # register it never saved.
    monkeypatch.setattr(cfa_program, "back_to_initial", lambda cie, program: b"\x0c\x04\x04")
    before = records_of(table([(A, 0x20, PROGRAM), (B, 0x2c, PLAIN)]))
    after = shortened(before)
    with pytest.raises(unwind_entries.Unsupported, match="rows changed"):
        unwind_entries.check_rows(before, after, VA, RETURNS)

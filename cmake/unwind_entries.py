"""Shortens the FDEs of a linked unwind table, given where the code's calls
return to: each FDE's program ends at its function's last call, and the
FDEs of neighbouring functions without a handler table (LSDA) become one.
Then every row the unwinder can use (one per call's return address) is
checked against the table as linked; any difference raises Unsupported.

An exception only ever passes a frame at one of its calls, and the unwinder
runs an FDE's program only while the location is below the frame's return
address, so rows after a function's last call (its epilogues) are never
read. Two FDEs become one by an advance to the second function and
instructions that set the row back to the CIE's; the code between them, if
any, must hold no call, so that no frame there finds the joined entry.
"""
import bisect
import struct

import cfa_program
from cfa_program import Unreadable

OMIT = 0xFF


class Unsupported(Exception):
    """Raised when the shortened table would unwind differently."""


def span(r, va):
    """(first address, length) of the code an FDE describes (RVAs)."""
    begin = va + r["offset"] + 8 + struct.unpack_from("<i", r["body"], 8)[0]
    return begin, struct.unpack_from("<I", r["body"], 12)[0]


def program_start(r):
    p = 16
    if r["cie"]["augmented"]:
        length, p = cfa_program.uleb(r["body"], p)
        p += length
    return p


def cie_program(cie):
    return cie["body"][cie["program"]:]


def code_alignment_is_one(cie):
    end = cie["body"].index(b"\0", 9)
    return cie["body"][end + 1] == 1


def returns_in(returns, low, high):
    """The return addresses in (low, high]."""
    return returns[bisect.bisect_right(returns, low):bisect.bisect_right(returns, high)]


class Entry:
    """One FDE being edited: where its code is and its program."""

    def __init__(self, r, va):
        self.record = r
        self.begin, self.length = span(r, va)
        self.last_begin = self.begin  # of the last function joined to it
        self.header = r["body"][4:program_start(r)]
        self.program = r["body"][program_start(r):]

    def body(self):
        header = bytearray(self.header)
        struct.pack_into("<I", header, 8, self.length)
        return cfa_program.record(bytes(header), self.program)


def readable(r):
    try:
        cfa_program.ops(r["body"][program_start(r):])
        cfa_program.initial_row(cie_program(r["cie"]))
        return True
    except (Unreadable, IndexError):
        return False


def joinable(e, kind_of):
    cie = e.record["cie"]
    return (cie["lsda_encoding"] == OMIT and e.header[12:] == b"\0" and code_alignment_is_one(cie)
            and kind_of(cie) is not None)


def shorten(records, va, returns, editable, kind_of):
    """The records with the editable FDEs shortened (a record whose FDE was
    joined to the one before it is left out). kind_of(cie) names the CIE
    an FDE ends up with after identical CIEs are merged."""
    entries = {r["offset"]: Entry(r, va) for r in records
               if r["kind"] == "fde" and editable(r) and readable(r)}
    for e in entries.values():
        last = returns_in(returns, e.begin, e.begin + e.length)
        if last and code_alignment_is_one(e.record["cie"]):
            e.program = cfa_program.cut_after(e.program, e.begin, last[-1])
    joined_into = {}
    ordered = sorted(entries.values(), key=lambda e: e.begin)
    by_place = sorted(span(r, va)[0] for r in records if r["kind"] == "fde")
    head = None
    for e in ordered:
        if head is not None and can_join(head, e, returns, by_place, kind_of):
            join(head, e)
            joined_into[e.record["offset"]] = head
        else:
            head = e if joinable(e, kind_of) else None
    out = []
    for r in records:
        if r["offset"] in joined_into:
            continue
        if r["offset"] in entries:
            r = dict(r, body=entries[r["offset"]].body())
        out.append(r)
    return out


def can_join(head, e, returns, by_place, kind_of):
    if not joinable(e, kind_of) or kind_of(head.record["cie"]) != kind_of(e.record["cie"]):
        return False
    end = head.begin + head.length
    if e.begin < end or returns_in(returns, end, e.begin):
        return False
    # No other FDE (one this does not edit) lies between them.
    return bisect.bisect_right(by_place, e.begin - 1) == bisect.bisect_right(by_place, head.last_begin)


def join(head, e):
    reset = cfa_program.back_to_initial(cie_program(head.record["cie"]), head.program)
    if reset is None:
        raise Unsupported("an FDE leaves a remembered state")
    here = cfa_program.end_location(head.program, head.begin)
    head.program += cfa_program.advance(e.begin - here) + reset + e.program
    head.length = e.begin + e.length - head.begin
    head.last_begin = e.begin


def rows(records, va, returns):
    """The row used for a frame returning to each address, from the FDE
    that covers the call (None where none does)."""
    spans = sorted((span(r, va), r) for r in records if r["kind"] == "fde")
    begins = [s[0][0] for s in spans]
    out, by_entry = {}, {}
    for ra in returns:
        i = bisect.bisect_right(begins, ra - 1) - 1
        if i >= 0 and spans[i][0][0] <= ra - 1 < sum(spans[i][0]):
            by_entry.setdefault(i, []).append(ra)
        else:
            out[ra] = None
    for i, ras in by_entry.items():
        (begin, _), r = spans[i]
        program = r["body"][program_start(r):]
        if readable(r):
            out.update(cfa_program.rows_at(cie_program(r["cie"]), program, begin, ras))
        else:  # left as it is: the same only if unchanged
            out.update((ra, ("as linked", begin, cie_program(r["cie"]), program)) for ra in ras)
    return out


def check_rows(before, after, va, returns):
    try:
        old, new = rows(before, va, returns), rows(after, va, returns)
    except (Unreadable, IndexError) as e:
        raise Unsupported(str(e))
    changed = [ra for ra in returns if old[ra] != new[ra]]
    if changed:
        raise Unsupported(f"{len(changed)} rows changed, the first for the return to {changed[0]:#x}")

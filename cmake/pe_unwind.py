"""The unwind table (.eh_frame) of a linked 32-bit PE image: its check, and
its compaction (identical CIEs merged, the FDEs no unwinding can need
dropped, the others shortened).

Every object brings its own CIE, and every inline function's table its own
copy; the PE linker joins them as they come (the ELF linker merges them).
Merging keeps the first of each kind and points the FDEs at it; the
compaction closes the gaps and moves the later sections' file data down; addresses in memory stay
as they are. Pointers inside the table are relative to where they are
stored, so each is rewritten for its new place.
"""
import bisect
import struct

import unwind_entries
from cfa_program import uleb

PCREL, SDATA4, UDATA4, ABSPTR, OMIT = 0x10, 0x0B, 0x03, 0x00, 0xFF


class Unsupported(Exception):
    """The image is of a kind this does not rewrite; it is left as it is."""


class Image:
    def __init__(self, data):
        self.data = data
        self.pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[self.pe:self.pe + 4] != b"PE\0\0" or struct.unpack_from("<H", data, self.pe + 24)[0] != 0x10B:
            raise Unsupported("not a PE32 image")
        self.nsec = struct.unpack_from("<H", data, self.pe + 6)[0]
        self.opt = self.pe + 24
        self.file_align = struct.unpack_from("<I", data, self.opt + 36)[0]
        self.table = self.opt + struct.unpack_from("<H", data, self.pe + 20)[0]
        self.sections = []
        for i in range(self.nsec):
            h = self.table + 40 * i
            vsize, va, rsize, raw = struct.unpack_from("<IIII", data, h + 8)
            self.sections.append(dict(name=bytes(data[h:h + 8]).rstrip(b"\0"), header=h, vsize=vsize, va=va,
                                      rsize=rsize, raw=raw))

    def section(self, name):
        for s in self.sections:
            if s["name"] == name:
                return s
        raise Unsupported(f"no {name} section")

    def base_relocated(self):
        """The addresses (RVAs) of every pointer the loader relocates."""
        rva, size = struct.unpack_from("<II", self.data, self.opt + 96 + 8 * 5)
        out = []
        reloc = next((s for s in self.sections if s["va"] <= rva < s["va"] + max(s["vsize"], 1)), None)
        if not reloc or not size:
            return out
        pos = reloc["raw"] + rva - reloc["va"]
        end = pos + size
        while pos + 8 <= end:
            page, block = struct.unpack_from("<II", self.data, pos)
            if block < 8:
                break
            for i in range((block - 8) // 2):
                entry = struct.unpack_from("<H", self.data, pos + 8 + 2 * i)[0]
                if entry >> 12:
                    out.append(page + (entry & 0xFFF))
            pos += block
        return out


def pointer_size(encoding):
    if encoding & 0x0F in (SDATA4, UDATA4, ABSPTR) and encoding & 0x70 in (0, PCREL):
        return 4
    raise Unsupported(f"pointer encoding {encoding:#x}")


def parse(data, start, size, va):
    """The records of a table: dicts with kind, offset, bytes and the
    offsets (within the record) of its pc-relative pointers."""
    records, pos, cies = [], 0, {}
    while pos + 4 <= size:
        length = struct.unpack_from("<I", data, start + pos)[0]
        if length == 0:
            break
        if length == 0xFFFFFFFF or pos + 4 + length > size:
            raise Unsupported("record length")
        body = bytes(data[start + pos:start + pos + 4 + length])
        ident = struct.unpack_from("<I", body, 4)[0]
        rec = dict(offset=pos, body=body, pointers=[])
        if ident == 0:
            rec.update(kind="cie", **read_cie(body, rec))
            cies[pos] = rec
        else:
            cie = cies.get(pos + 4 - ident)
            if cie is None:
                raise Unsupported("FDE without its CIE")
            rec.update(kind="fde", cie=cie)
            p = 8
            for encoding in (cie["fde_encoding"], cie["fde_encoding"] & 0x0F):
                if encoding & 0x70 == PCREL:
                    rec["pointers"].append(p)
                elif encoding & 0x70 != 0 or encoding & 0x0F not in (SDATA4, UDATA4, ABSPTR):
                    raise Unsupported("FDE encoding")
                p += pointer_size(encoding)
            if cie["augmented"]:
                _, q = uleb(body, p)
                if cie["lsda_encoding"] != OMIT and q < len(body):
                    if cie["lsda_encoding"] & 0x70 == PCREL:
                        rec["pointers"].append(q)
                    pointer_size(cie["lsda_encoding"])
        records.append(rec)
        pos += 4 + length
    # The unwinder reads up to the terminator; what may follow it (an
    # object linked after the one that ends the table) it never sees.
    return records, pos


def read_cie(body, rec):
    if body[8] != 1:
        raise Unsupported("CIE version")
    end = body.index(b"\0", 9)
    augmentation = body[9:end].decode("latin-1")
    p = end + 1
    _, p = uleb(body, p)  # code alignment
    _, p = uleb(body, p)  # data alignment (its sign does not matter here)
    p += 1  # return address register
    fields = dict(augmented=augmentation.startswith("z"), fde_encoding=ABSPTR, lsda_encoding=OMIT)
    if fields["augmented"]:
        _, p = uleb(body, p)
        for letter in augmentation[1:]:
            if letter == "R":
                fields["fde_encoding"] = body[p]
                p += 1
            elif letter == "L":
                fields["lsda_encoding"] = body[p]
                p += 1
            elif letter == "P":
                encoding = body[p]
                if encoding & 0x70 == PCREL:
                    rec["pointers"].append(p + 1)
                    if encoding & 0x80:
                        rec["indirect"] = p + 1
                p += 1 + pointer_size(encoding & 0x7F)
            else:
                raise Unsupported(f"augmentation {augmentation}")
    elif augmentation:
        raise Unsupported(f"augmentation {augmentation}")
    fields["program"] = p
    return fields


def targets(rec, va):
    """The record's bytes with each pc-relative pointer replaced by what it
    points at (the same for two copies of one CIE wherever they are)."""
    body = bytearray(rec["body"])
    for p in rec["pointers"]:
        value = struct.unpack_from("<i", body, p)[0]
        struct.pack_into("<I", body, p, (va + rec["offset"] + p + value) & 0xFFFFFFFF)
    return bytes(body)


def check(path):
    """Raises Unsupported unless every FDE of the image's table refers to a
    CIE before it and describes code inside .text, none overlapping."""
    image = Image(bytearray(open(path, "rb").read()))
    eh, text = image.section(b".eh_fram"), image.section(b".text")
    records, _ = parse(image.data, eh["raw"], eh["vsize"], eh["va"])
    spans = []
    for r in records:
        if r["kind"] == "fde" and r["pointers"][:1] == [8]:
            begin, length = fde_span(r, eh["va"])
            if not text["va"] <= begin <= begin + length <= text["va"] + text["vsize"]:
                raise Unsupported("FDE outside the code")
            spans.append((begin, length))
    spans.sort()
    if any(a + n > b for (a, n), (b, _) in zip(spans, spans[1:])):
        raise Unsupported("FDEs overlap")
    return len(records)


fde_span = unwind_entries.span  # (first address, length) of the code an FDE describes (RVAs)


def compact(path, instructions=None, calls=None, returns=None):
    """Merges the identical CIEs of the image's unwind table and, given the
    addresses (RVAs) of the code's instructions, of its call instructions
    and of the instructions they return to (both sorted), drops the FDEs of
    functions that call nothing (an exception is only ever thrown from
    inside a call, so none unwinds through them) and shortens the others
    (cmake/unwind_entries.py). The disassembly is trusted only when every
    function starts on one of its instructions. Returns the bytes the file
    shrank by."""
    data = bytearray(open(path, "rb").read())
    image = Image(data)
    eh = image.section(b".eh_fram")
    start, va = eh["raw"], eh["va"]
    base = struct.unpack_from("<I", data, image.opt + 28)[0]
    relocated = image.base_relocated()
    # Table pointers the loader would relocate cannot be moved here.
    if any(va <= rva < va + eh["vsize"] for rva in relocated):
        raise Unsupported("absolute pointers in the table")
    records, end = parse(data, start, eh["vsize"], va)
    pointers = []  # (file offset, table offset) of each pointer into the table
    for rva in relocated:
        s = next((s for s in image.sections if s["va"] <= rva < s["va"] + s["rsize"]), None)
        if s is not None:
            at = s["raw"] + rva - s["va"]
            offset = struct.unpack_from("<I", data, at)[0] - base - va
            if 0 <= offset <= eh["vsize"]:
                pointers.append((at, offset))
    pointed = {offset for _, offset in pointers}
    def same_kind(cie):
        """The CIE with its personality as the routine itself: each object
        reaches it through a cell of its own."""
        key = bytearray(targets(cie, va))
        if "indirect" in cie:
            cell = struct.unpack_from("<I", key, cie["indirect"])[0]
            holder = next((s for s in image.sections if s["va"] <= cell < s["va"] + s["rsize"]), None)
            if holder is None:
                raise Unsupported("personality cell outside the image's data")
            struct.pack_into("<I", key, cie["indirect"], struct.unpack_from("<I", data, holder["raw"] + cell - holder["va"])[0])
        return bytes(key)

    if calls is not None and not all(fde_span(r, va)[0] in instructions for r in records
                                     if r["kind"] == "fde" and r["pointers"][:1] == [8]):
        calls = None
    first_of_kind, kept, chosen = {}, {}, []
    for r in records:
        if r["kind"] == "fde" and calls is not None and r["offset"] not in pointed and r["pointers"][:1] == [8]:
            begin, length = fde_span(r, va)
            i = bisect.bisect_left(calls, begin)
            if i == len(calls) or calls[i] >= begin + length:
                continue
        if r["kind"] == "cie":
            key = same_kind(r)
            if key in first_of_kind and r["offset"] not in pointed:
                kept[r["offset"]] = first_of_kind[key]
                continue
            first_of_kind.setdefault(key, r["offset"])
            kept[r["offset"]] = r["offset"]
        chosen.append(r)
    if calls is not None and returns is not None:
        try:
            chosen = unwind_entries.shorten(chosen, va, returns,
                                            lambda r: r["offset"] not in pointed and r["pointers"][:1] == [8],
                                            lambda cie: kept.get(cie["offset"]))
            unwind_entries.check_rows(records, chosen, va, returns)
        except (unwind_entries.Unsupported, unwind_entries.Unreadable) as e:
            raise Unsupported(str(e))
    new_offset, out, pos = {}, chosen, 0
    for r in out:
        new_offset[r["offset"]] = pos
        pos += len(r["body"])
    table = bytearray()
    for r in out:
        body = bytearray(targets(r, va))
        here = new_offset[r["offset"]]
        for p in r["pointers"]:
            target = struct.unpack_from("<I", body, p)[0]
            struct.pack_into("<I", body, p, (target - (va + here + p)) & 0xFFFFFFFF)
        if r["kind"] == "fde":
            cie = new_offset[kept[r["cie"]["offset"]]]
            struct.pack_into("<I", body, 4, here + 4 - cie)
        table += body
    shift = end - len(table)
    table += data[start + end:start + eh["vsize"]]  # the terminator, and what follows it
    # Pointers into the table (where the unwinder starts reading) move with
    # the record they point at.
    for at, offset in pointers:
        if offset in new_offset:
            moved = new_offset[offset]
        elif offset >= end:
            moved = offset - shift
        else:
            raise Unsupported("a pointer into a record")
        struct.pack_into("<I", data, at, base + va + moved)
    saved = eh["rsize"] - -(-len(table) // image.file_align) * image.file_align
    new_rsize = eh["rsize"] - saved
    data[start:start + eh["rsize"]] = table + bytes(new_rsize - len(table))
    struct.pack_into("<II", data, eh["header"] + 8, len(table), va)
    struct.pack_into("<I", data, eh["header"] + 16, new_rsize)
    for s in image.sections:
        if s["raw"] > start:
            struct.pack_into("<I", data, s["header"] + 20, s["raw"] - saved)
    init = struct.unpack_from("<I", data, image.opt + 8)[0]
    struct.pack_into("<I", data, image.opt + 8, init - saved)
    open(path, "wb").write(data)
    return saved

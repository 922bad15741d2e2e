#!/usr/bin/env python3
"""Links a program so that --gc-sections drops the functions nothing calls.

The PE linker keeps every .eh_frame section whole, and each unwind entry
(FDE) refers to its function, so every function of a linked object stays.
This runs as the link step's launcher: a first link that ignores the unwind
tables tells which code sections are dead; the unwind entries of exactly
those sections are taken out of copies of the inputs, and the real link
runs on the copies. An entry whose function the real link keeps after all
(reached only from what the first link left out, such as the personality
routine) is put back and the link runs again, so every kept function keeps
its unwind entry. Last, the linked table is compacted (cmake/pe_unwind.py:
identical CIEs merged, no entries for functions that call nothing).
Anything unexpected leaves the inputs, or the image, as they are.

    gc_link.py <work dir> <objdump> <link command...>
"""
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import pe_unwind  # noqa: E402

EH_FRAME = re.compile(rb"^\.eh_frame(\$.*)?$")
REL_I386_DIR32, REL_I386_REL32 = 0x06, 0x14
SCN_LNK_NRELOC_OVFL = 0x01000000


def expand_response_files(args, cwd):
    out = []
    for a in args:
        if a.startswith("@") and (cwd / a[1:]).is_file():
            out += shlex.split((cwd / a[1:]).read_text())
        else:
            out.append(a)
    return out


def removed_sections(stderr):
    """(file as the linker names it, section name) of every section --print-gc-sections removed."""
    found = set()
    # A COMDAT section is named with its symbol: ".text$f[_f]".
    for m in re.finditer(r"removing unused section '([^'\[]+)(?:\[[^']*\])?' in file '([^']+)'", stderr):
        found.add((m.group(2), m.group(1).encode("latin-1")))
    return found


class CoffObject:
    """The sections, symbols and relocations of one COFF object, patched in place."""

    def __init__(self, data):
        self.data = data
        machine, nsec = struct.unpack_from("<HH", data, 0)
        if machine != 0x14C:  # i386 only (a bigobj header starts with 0x0000)
            raise ValueError("not an i386 COFF object")
        self.symtab, self.nsyms = struct.unpack_from("<II", data, 8)
        opt = struct.unpack_from("<H", data, 16)[0]
        strtab = self.symtab + 18 * self.nsyms
        self.sections = []
        for i in range(nsec):
            off = 20 + opt + 40 * i
            name = bytes(data[off:off + 8]).rstrip(b"\0")
            if name.startswith(b"/"):
                start = strtab + int(name[1:])
                name = bytes(data[start:data.index(b"\0", start)])
            size, raw, relocs = struct.unpack_from("<III", data, off + 16)
            nrel = struct.unpack_from("<H", data, off + 32)[0]
            flags = struct.unpack_from("<I", data, off + 36)[0]
            self.sections.append(dict(name=name, header=off, size=size, raw=raw, relocs=relocs, nrel=nrel, flags=flags))

    def symbol_section(self, index):
        """The 0-based section a symbol is defined in, or None."""
        if index >= self.nsyms:
            return None
        number = struct.unpack_from("<h", self.data, self.symtab + 18 * index + 12)[0]
        return number - 1 if number > 0 else None

    def symbols_inside(self, section):
        """True when a symbol points into the section past its start."""
        for i in range(self.nsyms):
            off = self.symtab + 18 * i
            value, number = struct.unpack_from("<Ih", self.data, off + 8)
            if number - 1 == section and value != 0:
                return True
        return False

    def drop_unwind_entries(self, dead_names):
        """Removes the FDEs whose function lies in a section named in
        dead_names (a name that occurs twice in the object is never touched)
        and closes the gaps; returns the names of the sections whose entries
        went."""
        counts = {}
        for s in self.sections:
            counts[s["name"]] = counts.get(s["name"], 0) + 1
        dropped_for = set()
        for index, s in enumerate(self.sections):
            if not EH_FRAME.match(s["name"]) or s["flags"] & SCN_LNK_NRELOC_OVFL or s["raw"] == 0:
                continue
            if struct.unpack_from("<I", self.data, s["header"] + 12)[0] != 0 or self.symbols_inside(index):
                continue
            relocs = [struct.unpack_from("<IIH", self.data, s["relocs"] + 10 * i) for i in range(s["nrel"])]
            by_offset = {r[0]: r for r in relocs}
            records, pos = [], 0  # (start, end, is an FDE to drop)
            while pos + 8 <= s["size"]:
                length, cie_pointer = struct.unpack_from("<II", self.data, s["raw"] + pos)
                if length == 0 or length == 0xFFFFFFFF or pos + 4 + length > s["size"]:
                    break
                r = by_offset.get(pos + 8)
                drop = False
                if cie_pointer != 0 and r and r[2] in (REL_I386_DIR32, REL_I386_REL32):
                    target = self.symbol_section(r[1])
                    name = self.sections[target]["name"] if target is not None else None
                    if name in dead_names and counts[name] == 1:
                        drop = True
                        dropped_for.add(name)
                records.append((pos, pos + 4 + length, drop))
                pos += 4 + length
            if pos != s["size"] or not any(d for _, _, d in records):
                continue
            # Offsets move down by the bytes dropped before them.
            starts = [(a, b - a) for a, b, d in records if d]

            def moved(offset):
                return offset - sum(n for a, n in starts if a < offset)

            old = bytes(self.data[s["raw"]:s["raw"] + s["size"]])
            out = bytearray()
            for a, b, d in records:
                if d:
                    continue
                record = bytearray(old[a:b])
                cie_pointer = struct.unpack_from("<I", record, 4)[0]
                if cie_pointer != 0:
                    struct.pack_into("<I", record, 4, moved(a + 4) - moved(a + 4 - cie_pointer))
                out += record
            kept = [(moved(o), sym, t) for o, sym, t in relocs
                    if not any(a <= o < b for a, b, d in records if d)]
            self.data[s["raw"]:s["raw"] + len(out)] = out
            struct.pack_into("<I", self.data, s["header"] + 16, len(out))
            for i, r in enumerate(kept):
                struct.pack_into("<IIH", self.data, s["relocs"] + 10 * i, *r)
            struct.pack_into("<H", self.data, s["header"] + 32, len(kept))
        return dropped_for


def archive_members(data):
    """(name, offset, size) of each member of a GNU archive."""
    if not data.startswith(b"!<arch>\n"):
        raise ValueError("not an archive")
    pos, longnames = 8, b""
    while pos + 60 <= len(data):
        header = data[pos:pos + 60]
        name = header[:16].rstrip(b" ")
        size = int(header[48:58])
        body = pos + 60
        if name == b"//":
            longnames = data[body:body + size]
        elif name not in (b"/", b"/SYM64/"):
            if name.startswith(b"/") and name[1:].isdigit():
                start = int(name[1:])
                name = longnames[start:longnames.index(b"/\n", start)]
            else:
                name = name.rstrip(b"/")
            yield name.decode("latin-1"), body, size
        pos = body + size + (size & 1)


def patch_file(path, dead_by_member, out):
    """Writes a copy of an object or archive without the dead functions'
    unwind entries; returns {(member or None, section name)} whose went."""
    data = bytearray(Path(path).read_bytes())
    dropped = set()
    if data.startswith(b"!<arch>\n"):
        members = list(archive_members(data))
        names = [m[0] for m in members]
        for name, body, size in members:
            if name in dead_by_member and names.count(name) == 1:
                obj = CoffObject(bytearray(data[body:body + size]))
                dropped |= {(name, s) for s in obj.drop_unwind_entries(dead_by_member[name])}
                data[body:body + size] = obj.data
    elif None in dead_by_member:
        dropped |= {(None, s) for s in CoffObject(data).drop_unwind_entries(dead_by_member[None])}
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(data)
    return dropped


def split_file_name(name):
    m = re.match(r"^(.*)\(([^()]+)\)$", name)
    return (m.group(1), m.group(2)) if m else (name, None)


def run(cmd, cwd):
    return subprocess.run(cmd, cwd=cwd, capture_output=True, text=True, errors="replace")


def without_map(cmd):
    return [a for a in cmd if not a.startswith("-Wl,-Map=")]


def patch_all(dead, given, work):
    """Copies every input that holds dead sections, without their unwind
    entries; returns {original path: copy} and the (path, member, section)
    whose entries went. Only archives and inputs the command names are
    copied: the driver finds its start files by a path of its own."""
    by_file = {}
    for path, member, section in dead:
        by_file.setdefault(path, {}).setdefault(member, set()).add(section)
    copies, dropped = {}, set()
    for n, (path, members) in enumerate(sorted(by_file.items(), key=lambda kv: str(kv[0]))):
        if path not in given and path.suffix != ".a":
            continue
        # A library the driver finds by name keeps its name, in a folder that
        # comes first in the search; one named on the command line gets a
        # name of its own.
        out = work / "given" / str(n) / path.name if path in given else work / "lib" / path.name
        try:
            done = patch_file(path, members, out)
        except (ValueError, struct.error, IndexError, OSError):
            continue
        copies[path] = out
        dropped |= {(path, m, s) for m, s in done}
    return copies, dropped


def removed_in(stderr, cwd, originals):
    """The removed sections as (original path, member, section)."""
    out = set()
    for f, s in removed_sections(stderr):
        path, member = split_file_name(f)
        path = (cwd / path).resolve()
        out.add((originals.get(path, path), member, s))
    return out


def disassembly(objdump, image):
    """The addresses (RVAs) of the instructions of the image's code, of its
    call instructions (sorted) and of the instructions each call returns to
    (sorted), from the disassembler."""
    base = pe_unwind.Image(bytearray(image.read_bytes()))
    image_base = struct.unpack_from("<I", base.data, base.opt + 28)[0]
    listing = subprocess.run([objdump, "-d", "-j", ".text", "--no-show-raw-insn", str(image)],
                             capture_output=True, text=True, check=True).stdout
    instructions, calls, returns, after_call = set(), [], [], False
    for m in re.finditer(r"^\s*([0-9a-f]+):\s+(\S+)", listing, re.M):
        address = int(m.group(1), 16) - image_base
        instructions.add(address)
        if after_call:
            returns.append(address)
        after_call = m.group(2).startswith(("call", "lcall"))
        if after_call:
            calls.append(address)
    if after_call:
        raise ValueError("the code ends in a call")
    return instructions, sorted(calls), sorted(returns)


def compact_unwind_table(args, objdump):
    """Merges the identical CIEs of the linked image and drops the FDEs of
    functions that call nothing (when the disassembler can tell); an image
    it cannot rewrite (or whose table would not check out) stays as linked."""
    output = Path(args[args.index("-o") + 1])
    linked = output.read_bytes()
    try:
        code = disassembly(objdump, output)
    except (OSError, subprocess.CalledProcessError, struct.error, ValueError):
        code = (None, None, None)
    try:
        pe_unwind.check(output)
        pe_unwind.compact(output, *code)
        pe_unwind.check(output)
    except (pe_unwind.Unsupported, struct.error, IndexError, ValueError) as e:
        output.write_bytes(linked)
        sys.stderr.write(f"gc_link: unwind table left as linked ({e})\n")
    return 0


def main():
    work, objdump, cmd = Path(sys.argv[1]).resolve(), sys.argv[2], sys.argv[3:]
    cwd = Path.cwd()
    cmd = expand_response_files(cmd, cwd)
    work.mkdir(parents=True, exist_ok=True)

    def plain_link():
        return subprocess.call(cmd, cwd=cwd)

    # The linker's own script, with the unwind tables no longer kept whole.
    verbose = run(without_map(cmd) + ["-o", str(work / "script.exe"), "-Wl,--verbose"], cwd)
    script = re.search(r"^={20,}\n(.*?)^={20,}", verbose.stdout, re.S | re.M)
    keep = "KEEP(*(.eh_frame*))"
    if verbose.returncode != 0 or not script or keep not in script.group(1):
        return plain_link()
    (work / "no_unwind_roots.ld").write_text(script.group(1).replace(keep, "*(.eh_frame*)"))
    first = run(without_map(cmd) + ["-o", str(work / "first.exe"), f"-Wl,-T,{work / 'no_unwind_roots.ld'}",
                                    "-Wl,--print-gc-sections"], cwd)
    if first.returncode != 0:
        return plain_link()
    dead = {d for d in removed_in(first.stderr, cwd, {}) if not EH_FRAME.match(d[2])}

    for _ in range(3):
        for old in (work / "lib", work / "given"):
            shutil.rmtree(old, ignore_errors=True)
        given = {(cwd / a).resolve() for a in cmd if not a.startswith("-")}
        copies, dropped = patch_all(dead, given, work)
        originals = {c.resolve(): p for p, c in copies.items()}
        args = [str(copies.get((cwd / a).resolve(), a)) if not a.startswith("-") else a for a in cmd]
        args.insert(1, f"-L{work / 'lib'}")
        final = run(args + ["-Wl,--print-gc-sections"], cwd)
        if final.returncode != 0:
            sys.stderr.write(final.stderr)
            return plain_link()
        removed = removed_in(final.stderr, cwd, originals)
        kept_after_all = dropped - removed
        if os.environ.get("LK_GC_LINK_DEBUG"):
            sys.stderr.write(f"gc_link: {len(dead)} dead sections, {len(dropped)} of them had unwind entries; "
                             f"{len(removed)} removed, {len(kept_after_all)} kept after all\n")
        if not kept_after_all:
            sys.stderr.writelines(line + "\n" for line in final.stderr.splitlines()
                                  if "removing unused section" not in line)
            status = compact_unwind_table(args, objdump)
            # The copies served their link (a map names them, not their bytes).
            for old in (work / "lib", work / "given", work / "first.exe", work / "script.exe"):
                shutil.rmtree(old, ignore_errors=True) if old.is_dir() else old.unlink(missing_ok=True)
            return status
        # Kept only through what the first link left out (the personality
        # routine's callees): those keep their unwind entries.
        dead -= kept_after_all
    return plain_link()


if __name__ == "__main__":
    sys.exit(main())

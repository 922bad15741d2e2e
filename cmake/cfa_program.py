"""The call frame instructions of one unwind entry (a CIE's or an FDE's
program): read, run up to a return address as the unwinder runs them, cut
after the function's last call, and joined for neighbouring functions.

Only what this compiler writes is read (code alignment factor 1, no
expressions); anything else raises Unreadable and the caller leaves the
table as it is.
"""
import struct

ADVANCE = 0x40
OFFSET = 0x80
RESTORE = 0xC0
ADVANCES = {0x02: 1, 0x03: 2, 0x04: 4}
TWO_OPERANDS = (0x05, 0x09, 0x0C)  # offset_extended, register, def_cfa
ONE_OPERAND = (0x06, 0x07, 0x08, 0x0D, 0x0E, 0x2E)  # restore_extended, undefined, same_value,
#                                      def_cfa_register, def_cfa_offset, GNU_args_size
NO_OPERAND = (0x00, 0x0A, 0x0B)  # nop, remember_state, restore_state


class Unreadable(Exception):
    """An instruction this does not read."""


def uleb(data, pos):
    value = shift = 0
    while True:
        b = data[pos]
        pos += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return value, pos


def encode_uleb(value):
    out = bytearray()
    while True:
        b = value & 0x7F
        value >>= 7
        out.append(b | (0x80 if value else 0))
        if not value:
            return bytes(out)


def ops(program):
    """(position, opcode, operands) of each instruction; the primary
    opcodes are given as ADVANCE, OFFSET, RESTORE with the register or
    delta as their first operand."""
    out, pos = [], 0
    while pos < len(program):
        at, op = pos, program[pos]
        pos += 1
        if op >> 6:
            kind = op & 0xC0
            if kind == OFFSET:
                value, pos = uleb(program, pos)
                out.append((at, kind, (op & 0x3F, value)))
            else:
                out.append((at, kind, (op & 0x3F,)))
        elif op in ADVANCES:
            size = ADVANCES[op]
            out.append((at, ADVANCE, (int.from_bytes(program[pos:pos + size], "little"),)))
            pos += size
        elif op in TWO_OPERANDS:
            a, pos = uleb(program, pos)
            b, pos = uleb(program, pos)
            out.append((at, op, (a, b)))
        elif op in ONE_OPERAND:
            a, pos = uleb(program, pos)
            out.append((at, op, (a,)))
        elif op in NO_OPERAND:
            out.append((at, op, ()))
        else:
            raise Unreadable(f"call frame instruction {op:#x}")
    return out


class Row:
    """The unwinder's state while it runs a program, as libgcc keeps it:
    the CFA rule, each saved register's rule, the arguments' size and the
    remembered states. (libgcc makes a restored register unsaved rather
    than giving it the CIE's rule back, and reads undefined and same_value
    as nothing; this does the same, so a row here is the row it uses.)"""

    def __init__(self):
        self.cfa, self.regs, self.args, self.stack = (None, None), {}, 0, []

    def key(self):
        return self.cfa, tuple(sorted(self.regs.items())), self.args

    def apply(self, op, operands):
        if op in (OFFSET, 0x05):
            self.regs[operands[0]] = ("offset", operands[1])
        elif op in (RESTORE, 0x06):
            self.regs.pop(operands[0], None)
        elif op == 0x09:
            self.regs[operands[0]] = ("register", operands[1])
        elif op == 0x0C:
            self.cfa = tuple(operands)
        elif op == 0x0D:
            self.cfa = (operands[0], self.cfa[1])
        elif op == 0x0E:
            self.cfa = (self.cfa[0], operands[0])
        elif op == 0x2E:
            self.args = operands[0]
        elif op == 0x0A:
            self.stack.append((self.cfa, dict(self.regs)))
        elif op == 0x0B:
            if not self.stack:
                raise Unreadable("a state restored that was never remembered")
            self.cfa, self.regs = self.stack.pop()


def initial_row(cie_program):
    row = Row()
    for _, op, operands in ops(cie_program):
        if op == ADVANCE:
            raise Unreadable("an advance in a CIE")
        row.apply(op, operands)
    return row


def rows_at(cie_program, program, begin, return_addresses):
    """The row the unwinder uses for a frame that returns to each address
    (sorted): it runs the instructions while their location is below it."""
    row = initial_row(cie_program)
    out, loc, pending = {}, begin, list(return_addresses)
    for _, op, operands in ops(program):
        while pending and loc >= pending[0]:
            out[pending.pop(0)] = row.key()
        if op == ADVANCE:
            loc += operands[0]
        else:
            row.apply(op, operands)
    for ra in pending:
        out[ra] = row.key()
    return out


def cut_after(program, begin, last_return):
    """The program without the instructions for the code from the last
    call's return address on (the unwinder never runs them), or the program
    as it is."""
    loc = begin
    for at, op, operands in ops(program):
        if op == ADVANCE:
            if loc + operands[0] >= last_return:
                return program[:at]
            loc += operands[0]
    return program


def end_location(program, begin):
    """The location the program's advances reach."""
    return begin + sum(operands[0] for _, op, operands in ops(program) if op == ADVANCE)


def advance(delta):
    if delta < 0x40:
        return bytes([ADVANCE | delta])
    for op, size in ADVANCES.items():
        if delta < 1 << (8 * size):
            return bytes([op]) + delta.to_bytes(size, "little")
    raise Unreadable("advance too far")


def back_to_initial(cie_program, program):
    """Instructions that make the row after the program the CIE's row
    again: its CFA rule, its register rules, every other register the
    program saved restored, and no argument size; None when the program
    leaves a remembered state or the CIE has a rule this cannot write."""
    initial = initial_row(cie_program)
    out, touched, depth, args = bytearray(), set(), 0, False
    for _, op, operands in ops(program):
        if op in (OFFSET, RESTORE, 0x05, 0x06, 0x09):
            touched.add(operands[0])
        depth += {0x0A: 1, 0x0B: -1}.get(op, 0)
        args |= op == 0x2E
    if depth:
        return None
    reg, offset = initial.cfa
    out += bytes([0x0C]) + encode_uleb(reg) + encode_uleb(offset)
    for r in sorted(touched):
        rule = initial.regs.get(r)
        if rule is None:
            out += bytes([RESTORE | r]) if r < 0x40 else bytes([0x06]) + encode_uleb(r)
        elif rule[0] == "offset":
            out += bytes([0x05]) + encode_uleb(r) + encode_uleb(rule[1])
        else:
            return None
    if args:
        out += bytes([0x2E, 0])
    return bytes(out)


def padded(program, header_size):
    """The program with DW_CFA_nop up to a whole number of words for a
    record whose header (length field included) has header_size bytes."""
    return program + bytes(-(header_size + len(program)) % 4)


def record(header, program):
    """An FDE record: its header (after the length field) and program."""
    body = header + padded(program, 4 + len(header))
    return struct.pack("<I", len(body)) + body

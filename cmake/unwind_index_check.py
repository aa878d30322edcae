#!/usr/bin/env python3
"""Checks that the unwinder can find every function of an ELF program.

The unwinder finds a function's frame description (FDE) through the sorted table of .eh_frame_hdr, one
entry per start address. A function compiled to zero bytes (its whole body unreachable, as clang 14 makes
the resume part of a coroutine that never suspends) has an FDE of range 0 at the address of the function
placed after it; lld 14 keeps only one entry per address and may keep the empty one. The function after it
then has no unwind information: an exception thrown through it ends in std::terminate, whatever catches
it. This check names every such hidden function and fails.

Usage: unwind_index_check.py PROGRAM...
"""

import struct
import sys

DW_EH_PE_omit = 0xFF


def sections(elf):
    if elf[:4] != b"\x7fELF" or elf[4] != 2 or elf[5] != 1:
        raise ValueError("not a little-endian 64-bit ELF file")
    shoff = struct.unpack_from("<Q", elf, 0x28)[0]
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", elf, 0x3A)
    headers = [struct.unpack_from("<IIQQQQIIQQ", elf, shoff + i * shentsize) for i in range(shnum)]
    names = headers[shstrndx]
    found = {}
    for name, _, _, addr, offset, size, *_ in headers:
        end = elf.index(b"\0", names[4] + name)
        found[elf[names[4] + name:end].decode()] = (addr, offset, size)
    return found


def uleb(data, pos):
    value = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, pos


def pointer_size(encoding):
    size = {0x00: 8, 0x02: 2, 0x03: 4, 0x04: 8, 0x0A: 2, 0x0B: 4, 0x0C: 8}.get(encoding & 0x0F)
    if size is None:
        raise ValueError(f"pointer encoding {encoding:#x} is not read here")
    return size


def read_pointer(data, pos, encoding, address_of_pos, data_base):
    size = pointer_size(encoding)
    signed = encoding & 0x08
    fmt = {2: "h", 4: "i", 8: "q"}[size] if signed else {2: "H", 4: "I", 8: "Q"}[size]
    value = struct.unpack_from("<" + fmt, data, pos)[0]
    base = {0x00: 0, 0x10: address_of_pos, 0x30: data_base}.get(encoding & 0x70)
    if base is None:
        raise ValueError(f"pointer application {encoding:#x} is not read here")
    return (value + base) & 0xFFFFFFFFFFFFFFFF, pos + size


class EhFrame:
    """The FDEs of .eh_frame: start address and range by the FDE's own address."""

    def __init__(self, elf, addr, offset, size):
        self.elf, self.addr, self.offset, self.size = elf, addr, offset, size
        self.cie_encodings = {}

    def fde_encoding(self, cie_offset):
        if cie_offset in self.cie_encodings:
            return self.cie_encodings[cie_offset]
        data, pos = self.elf, cie_offset + 8
        version = data[pos]
        pos += 1
        end = data.index(b"\0", pos)
        augmentation = data[pos:end].decode()
        pos = end + 1
        _, pos = uleb(data, pos)  # code alignment
        _, pos = uleb(data, pos)  # data alignment (its sign does not matter here)
        pos = pos + 1 if version == 1 else uleb(data, pos)[1]
        encoding = 0x00
        if augmentation.startswith("z"):
            _, pos = uleb(data, pos)
            for letter in augmentation[1:]:
                if letter == "R":
                    encoding = data[pos]
                    pos += 1
                elif letter == "L":
                    pos += 1
                elif letter == "P":
                    pos += 1 + pointer_size(data[pos])
                elif letter not in "SB":
                    break
        self.cie_encodings[cie_offset] = encoding
        return encoding

    def fde_at(self, offset):
        """(start, range) of the FDE at this file offset."""
        data = self.elf
        cie_pointer = struct.unpack_from("<I", data, offset + 4)[0]
        encoding = self.fde_encoding(offset + 4 - cie_pointer)
        pos = offset + 8
        start, pos = read_pointer(data, pos, encoding, self.addr + pos - self.offset, 0)
        length, _ = read_pointer(data, pos, encoding & 0x0F, 0, 0)
        return start, length

    def all_fdes(self):
        pos, end = self.offset, self.offset + self.size
        while pos + 4 <= end:
            length = struct.unpack_from("<I", self.elf, pos)[0]
            if length == 0:
                break
            if length == 0xFFFFFFFF:
                raise ValueError("64-bit .eh_frame records are not read here")
            if struct.unpack_from("<I", self.elf, pos + 4)[0] != 0:
                yield self.fde_at(pos)
            pos += 4 + length


def hidden_functions(path):
    with open(path, "rb") as file:
        elf = file.read()
    found = sections(elf)
    if ".eh_frame_hdr" not in found or ".eh_frame" not in found:
        return []
    hdr_addr, hdr_offset, _ = found[".eh_frame_hdr"]
    frame = EhFrame(elf, *found[".eh_frame"])
    version, frame_encoding, count_encoding, table_encoding = elf[hdr_offset:hdr_offset + 4]
    if version != 1 or count_encoding == DW_EH_PE_omit or table_encoding != 0x3B:
        raise ValueError(".eh_frame_hdr has no search table of the usual form")
    pos = hdr_offset + 4
    _, pos = read_pointer(elf, pos, frame_encoding, hdr_addr + pos - hdr_offset, hdr_addr)
    count, pos = read_pointer(elf, pos, count_encoding, hdr_addr + pos - hdr_offset, hdr_addr)
    indexed = {}
    for _ in range(count):
        start, pos = read_pointer(elf, pos, table_encoding, 0, hdr_addr)
        fde_addr, pos = read_pointer(elf, pos, table_encoding, 0, hdr_addr)
        indexed[start] = frame.fde_at(fde_addr - frame.addr + frame.offset)[1]
    real = {start for start, length in frame.all_fdes() if length > 0}
    return sorted(start for start, length in indexed.items() if length == 0 and start in real)


def function_names(path, addresses):
    """The non-empty function symbols at these addresses, from .symtab."""
    with open(path, "rb") as file:
        elf = file.read()
    found = sections(elf)
    if ".symtab" not in found or ".strtab" not in found:
        return {}
    _, offset, size = found[".symtab"]
    _, strings, _ = found[".strtab"]
    names = {}
    for pos in range(offset, offset + size, 24):
        name, info, _, _, value, length = struct.unpack_from("<IBBHQQ", elf, pos)
        if info & 0x0F == 2 and length > 0 and value in addresses:
            end = elf.index(b"\0", strings + name)
            names.setdefault(value, elf[strings + name:end].decode())
    return names


def main(paths):
    failed = False
    for path in paths:
        hidden = hidden_functions(path)
        names = function_names(path, set(hidden)) if hidden else {}
        for start in hidden:
            print(f"{path}: {names.get(start, 'the function')} at {start:#x} has no unwind entry: an empty "
                  "function's FDE took its place in .eh_frame_hdr, so an exception thrown through it terminates",
                  file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Builds the event-journal and crash-list samples in tests/portage/samples.

journal-ring.bin: a journal buffer as `zrx device journal` saves it (newest byte first) with
every record type, both lengths, a marked record, a bad sum and an erased tail.
crash-area.e3m / crash-area.e3n: a crash area with a wrapped pointer, power-on and programmer
entries, a bad sum and empty records, bare and as the protected file.
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "portage", "samples")
MASK = 0x5AA5


def record(number, length_code, rtype, data, marked=False, bad_sum=False):
    length = 12 * length_code + 12
    word = number | (length_code << 13) | (0x8000 if marked else 0)
    r = bytearray(length)
    r[0:2] = struct.pack("<H", word)
    r[2] = rtype
    r[3:3 + len(data)] = bytes(data)
    r[-1] = (sum(r[:-1]) + (1 if bad_sum else 0)) & 0xFF
    return bytes(r)


def when(seconds, running):
    return list(struct.pack("<I", running)[:3]) + list(struct.pack("<I", seconds))


def masks(a, b, c):
    return b"".join(struct.pack("<I", m) for m in (a, b, c))


def journal():
    t = 667830896  # 29.02.2024 12:34:56
    recs = [
        record(12, 0, 0x21, [14] + when(t, 90061)),
        record(11, 1, 0x03, bytes([2] + when(t - 60, 90000)) + masks(0x000021, 0, 0x800000)),
        record(10, 0, 0x40, [0x85, 10, 0, 0, 0xD2, 0x04, 0xF4, 0x01]),
        record(9, 1, 0x40, [25, 0, 0, 0, 100, 0, 200, 0, 0x2C, 0x01, 0x64, 0, 0x96, 0, 0x10, 0x27, 7, 0]),
        record(8, 0, 0x41, b"B0123456"),
        record(7, 1, 0x41, b"00000001" + bytes([2]) + b"XYZ123" + bytes([9, 0x34, 0x12, 0xCD, 0xAB])),
        record(6, 0, 0x42, [1, 0xEF, 0xBE, 0] + when(t - 3600, 0)[3:]),
        record(5, 0, 0x55, [1, 2, 3, 4, 5, 6, 7, 8]),
        record(4, 0, 0xCC, [0x12] + when(t - 7200, 80000), marked=True),
        record(3, 3, 0xBB, bytes([0x03] + when(t - 7300, 79900)) + masks(0x24, 0x1, 0)),
        record(2, 0, 0xF2, [0xFF] + when(t - 8000, 79000), bad_sum=True),
        record(1, 2, 0x77, bytes([0] + when(t - 9000, 78000)) + masks(0, 0, 0), marked=True, bad_sum=True),
    ]
    return b"".join(recs) + b"\xff" * 120


def crash_record(kind, rtype, arg, day, month, hour, minute, bad_sum=False):
    r = bytes([kind, rtype, arg, day, month, hour, minute])
    return r + bytes([(sum(r) + (1 if bad_sum else 0)) & 0xFF])


def crash_area():
    area = bytearray(b"\xff" * 2048)
    # The ring wrapped: the newest records sit at 512.., the older ones at the end.
    entries = [
        (2016, crash_record(253, 0x77, 0, 0x28, 0x02, 0x08, 0x00)),
        (2024, crash_record(0, 0xCC, 0x12, 0x28, 0x02, 0x09, 0x15)),
        (2032, crash_record(0, 0xF2, 0xFF, 0x28, 0x02, 0x10, 0x30)),
        (2040, crash_record(254, 0, 0, 0x28, 0x02, 0x23, 0x59)),
        (512, crash_record(253, 0x77, 2, 0x29, 0x02, 0x07, 0x01)),
        (520, crash_record(0, 0xAB, 0x13, 0x29, 0x02, 0x07, 0x05, bad_sum=True)),
        (528, crash_record(252, 0xBB, 0x05, 0x29, 0x02, 0x07, 0x06)),
        (536, crash_record(0, 0xF2, 0xFF, 0x29, 0x02, 0x12, 0x00)),
    ]
    for at, r in entries:
        area[at:at + 8] = r
    area[510:512] = struct.pack("<H", 544 + 3)  # rounds down to 544
    return bytes(area)


def kermit(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0x8408 if crc & 1 else crc >> 1
    return crc


def e3n(area, extra=(0, 0, 0)):
    plain = bytearray(b"E3N" + bytes([18, 1]) + struct.pack("<HH", 21, 2048) + struct.pack("<III", *extra) + area)
    k = kermit(plain)
    for i in range(3, len(plain)):
        plain[i] ^= k & 0xFF
    return bytes(plain) + struct.pack("<H", k ^ MASK)


def main():
    os.makedirs(OUT, exist_ok=True)
    area = crash_area()
    files = {"journal-ring.bin": journal(), "crash-area.e3m": area, "crash-area.e3n": e3n(area)}
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

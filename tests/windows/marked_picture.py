#!/usr/bin/env python3
"""A picture of one colour no screen of Kavos paints (magenta), and a count of that colour in a grab, so a
road test can tell that the picture it sent is shown.

    marked_picture.py write FILE WIDTH HEIGHT   writes the PNG
    marked_picture.py count < RGB               prints how many pixels of raw 8-bit RGB (ImageMagick's
                                                `import ... rgb:-`) are the mark, within a JPEG's error
"""
import struct
import sys
import zlib

MARK = (255, 0, 255)
TOLERANCE = 40


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write(path, width, height):
    row = b"\x00" + bytes(MARK) * width
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(row * height, 9)) + png_chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(data)


def count(raw):
    low = [max(0, m - TOLERANCE) for m in MARK]
    high = [min(255, m + TOLERANCE) for m in MARK]
    return sum(1 for r, g, b in zip(raw[0::3], raw[1::3], raw[2::3])
               if low[0] <= r <= high[0] and low[1] <= g <= high[1] and low[2] <= b <= high[2])


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "write":
        write(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif len(sys.argv) == 2 and sys.argv[1] == "count":
        print(count(sys.stdin.buffer.read()))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()

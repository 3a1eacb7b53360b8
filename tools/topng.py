#!/usr/bin/env python3
"""topng.py <picture> <png>: a picture as an 8-bit RGB PNG file.

The picture is a bottom-up 24-bit BMP (qxwindowshot's) or a 32-bit XWD (Xvfb's frame buffer).
"""
import struct
import sys
import zlib


def bmp_rows(data):
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    row = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        bgr = data[offset + y * row: offset + y * row + width * 3]
        rgb = bytearray(bgr)
        rgb[0::3], rgb[2::3] = bgr[2::3], bgr[0::3]
        rows.append(bytes(rgb))
    return width, height, rows


def xwd_rows(data):
    header = struct.unpack(">25I", data[:100])
    size, width, height, order, stride, colours = header[0], header[4], header[5], header[7], header[12], header[19]
    pixels = data[size + colours * 12:]
    rows = []
    for y in range(height):
        row = pixels[y * stride: y * stride + width * 4]
        rgb = bytearray(width * 3)
        # LSBFirst: B, G, R, unused
        rgb[0::3], rgb[1::3], rgb[2::3] = (row[2::4], row[1::4], row[0::4]) if order == 0 else (row[1::4], row[2::4], row[3::4])
        rows.append(bytes(rgb))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(b"\0" + row for row in rows), 6)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    write_png(sys.argv[2], *(bmp_rows(data) if data[:2] == b"BM" else xwd_rows(data)))

#!/usr/bin/env python3
"""Builds assets/tray/tray_icon.ico (16 to 128 px, 32-bit with alpha) from tray_icon.png.

Standard library only: decodes the non-interlaced RGBA PNG, scales by area averaging in
premultiplied alpha, and writes one BMP entry per size."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, ihdr = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = ihdr
    assert colour == 6 and interlace == 0 and depth in (8, 16), "needs non-interlaced RGBA"
    bpp = 4 * depth // 8
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    step = depth // 8
    pixels = [[tuple(r[(x * 4 + k) * step] for k in range(4)) for x in range(width)] for r in rows]
    return width, height, pixels


def scale(src, w, h, size):
    out = []
    for y in range(size):
        y0, y1 = y * h / size, (y + 1) * h / size
        row = []
        for x in range(size):
            x0, x1 = x * w / size, (x + 1) * w / size
            acc, total = [0.0] * 4, 0.0
            for sy in range(int(y0), min(h, int(y1 + 0.999))):
                wy = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(w, int(x1 + 0.999))):
                    wt = wy * (min(x1, sx + 1) - max(x0, sx))
                    r, g, b, a = src[sy][sx]
                    acc[0] += r * a * wt
                    acc[1] += g * a * wt
                    acc[2] += b * a * wt
                    acc[3] += a * wt
                    total += wt
            alpha = acc[3] / total
            if acc[3] > 0:
                px = (round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha))
            else:
                px = (0, 0, 0, 0)
            row.append(px)
        out.append(row)
    return out


def bmp_entry(pixels, size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    body = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    body += bytes(mask_stride * size)  # the alpha channel decides; the AND mask is empty
    return header + bytes(body)


def main(src, dst):
    w, h, px = read_png(src)
    sizes = [16, 20, 24, 32, 40, 48, 64, 128]
    images = [bmp_entry(scale(px, w, h, s), s) for s in sizes]
    out = bytearray(struct.pack("<HHH", 0, 1, len(sizes)))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    for img in images:
        out += img
    open(dst, "wb").write(out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])

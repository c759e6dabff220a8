#!/usr/bin/env python3
"""Writes Resources/UI/swatch.png: four coloured quadrants with a white frame (64 x 64)."""
import struct, zlib, os

W = H = 64
rows = []
for y in range(H):
    row = bytearray([0])
    for x in range(W):
        if x < 3 or y < 3 or x >= W - 3 or y >= H - 3:
            c = (255, 255, 255, 255)
        elif y < H // 2:
            c = (220, 40, 40, 255) if x < W // 2 else (40, 180, 60, 255)
        else:
            c = (40, 80, 220, 255) if x < W // 2 else (240, 200, 30, 255)
        row += bytes(c)
    rows.append(bytes(row))

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Resources", "UI", "swatch.png")
with open(out, "wb") as f:
    f.write(png)

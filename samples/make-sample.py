#!/usr/bin/env python3
"""Writes sample.png, the picture that scripts/run.sh sharpens when it is
given no file: a small, slightly soft synthetic scene (sky, hills, a house
with windows, wires, a sun, fine texture and a little noise), so that the
sharpening shows on edges, lines and texture. Plain Python, no packages."""
import math
import random
import struct
import zlib

W, H = 320, 240
random.seed(7)


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else int(v + 0.5)


def smoothstep(e0, e1, x):
    t = min(1.0, max(0.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


# Low-frequency texture: a few random sines.
waves = [(random.uniform(0.02, 0.15), random.uniform(0.02, 0.15), random.uniform(0, 6.3), random.uniform(4, 10))
         for _ in range(6)]


def texture(x, y):
    return sum(a * math.sin(fx * x + fy * y + p) for fx, fy, p, a in waves)


def hill(x):
    return 150 + 18 * math.sin(x * 0.025) + 9 * math.sin(x * 0.071 + 1.3)


def scene(x, y):
    # sky
    t = y / H
    r, g, b = 110 + 90 * t, 150 + 70 * t, 225 + 20 * t
    # sun
    d = math.hypot(x - 255, y - 45)
    s = 1 - smoothstep(16, 19, d)
    r, g, b = r + (255 - r) * s, g + (236 - g) * s, b + (160 - b) * s
    # hills with grass texture
    if y > hill(x) - 1:
        k = smoothstep(hill(x) - 1, hill(x) + 1, y)
        tex = texture(x, y) + 6 * math.sin(x * 1.3) * math.sin(y * 1.7)
        gr, gg, gb = 70 + tex + 40 * t, 120 + tex + 20 * t, 50 + tex / 2
        r, g, b = r + (gr - r) * k, g + (gg - g) * k, b + (gb - b) * k
    # house
    if 60 <= x < 150 and 115 <= y < 185:
        r, g, b = 196, 170, 140
        if (x - 60) % 30 in range(8, 22) and (y - 115) % 35 in range(8, 24):
            r, g, b = 40, 55, 80  # windows
        if (x - 60) % 30 in (14, 15) and (y - 115) % 35 in range(8, 24):
            r, g, b = 230, 230, 230  # window bars
    if 55 <= x < 155 and 85 <= y < 115 and abs(x - 105) < (y - 85) * 1.7:
        r, g, b = 150, 50, 40  # roof
    # wires
    for base, sag in ((62, 14), (70, 12)):
        wy = base + sag * ((x - 160) / 160.0) ** 2
        k = max(0.0, 1.0 - abs(y - wy) / 0.9)
        r, g, b = r + (35 - r) * k, g + (35 - g) * k, b + (40 - b) * k
    return r, g, b


pixels = [[scene(x, y) for x in range(W)] for y in range(H)]

# A soft lens: 3 x 3 binomial blur, then a little sensor noise.
kernel = ((1, 2, 1), (2, 4, 2), (1, 2, 1))
rows = []
for y in range(H):
    row = bytearray([0])  # filter type none
    for x in range(W):
        acc = [0.0, 0.0, 0.0]
        for j in range(3):
            yy = min(H - 1, max(0, y + j - 1))
            for i in range(3):
                xx = min(W - 1, max(0, x + i - 1))
                w = kernel[j][i]
                p = pixels[yy][xx]
                acc[0] += w * p[0]
                acc[1] += w * p[1]
                acc[2] += w * p[2]
        n = random.gauss(0, 1.5)
        row += bytes(clamp(a / 16 + n) for a in acc)
    rows.append(bytes(row))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
with open("sample.png", "wb") as f:
    f.write(png)
print("sample.png: %d x %d, %d bytes" % (W, H, len(png)))

#!/usr/bin/env python3
"""Draws resources/sample.bmp: 320 x 160, 24 bits per pixel, a picture of our own
that turns into readable text art at the default settings (steps 4 and 4):
the name in block letters over a pale sky, a ringed sun, and dark mountains
with snow on their peaks. Standard library only; run it to remake the file."""

import math
import struct
import sys

WIDTH, HEIGHT = 320, 160

# 5 x 7 block letters, one string per row, '#' inked.
FONT = {
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"],
}

SKY_TOP = (150, 190, 235)
SKY_BOTTOM = (235, 245, 255)
INK = (20, 30, 90)          # the letters: dark navy
SUN = (150, 20, 10)         # dark red ring
MOUNTAIN = (40, 60, 35)     # dark green
SNOW = (250, 250, 250)


def sky(y):
    t = y / (HEIGHT - 1)
    return tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM))


def draw():
    pixels = [[sky(y) for _ in range(WIDTH)] for y in range(HEIGHT)]

    # The name, each font pixel 4 x 4 and on the 4 x 4 grid of the default
    # steps, so that every inked font pixel becomes one foreground string.
    text, scale, advance = "TESSARINE", 4, 24
    left = (WIDTH - (len(text) * advance - 4)) // 2 // scale * scale
    top = 8
    for i, letter in enumerate(text):
        for row, bits in enumerate(FONT[letter]):
            for col, bit in enumerate(bits):
                if bit != "#":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        pixels[top + row * scale + dy][left + i * advance + col * scale + dx] = INK

    # A ringed sun on the right, below the name.
    cx, cy = 262, 72
    for y in range(HEIGHT):
        for x in range(WIDTH):
            d = math.hypot(x - cx, y - cy)
            if d < 10 or 15 <= d < 19:
                pixels[y][x] = SUN

    # Mountains: the highest of a few peaks at every column; snow near each top.
    peaks = [(30, 92, 1.0), (110, 70, 0.9), (190, 96, 1.1), (300, 88, 0.8)]
    for x in range(WIDTH):
        ridge = HEIGHT
        snowline = -1
        for px, py, slope in peaks:
            h = py + abs(x - px) * slope
            if h < ridge:
                ridge, snowline = h, py + 12
        for y in range(int(ridge), HEIGHT):
            pixels[y][x] = SNOW if y < snowline and y < ridge + 8 else MOUNTAIN
    return pixels


def write_bmp(path, pixels):
    row_bytes = (WIDTH * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom row first
        row = bytearray()
        for r, g, b in pixels[y]:
            row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


if __name__ == "__main__":
    write_bmp(sys.argv[1] if len(sys.argv) > 1 else "sample.bmp", draw())

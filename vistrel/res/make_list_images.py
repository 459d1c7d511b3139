#!/usr/bin/env python3
"""Writes the object list's row images (12 x 12 bitmaps) and the current-folder
marker's arrows (16 x 16 bitmaps and icons) from the pixel maps below.
Run from this folder: python3 make_list_images.py"""
import struct

COLOURS = {
    '.': (255, 255, 255),  # background (the window colour)
    'K': (0, 0, 0),
    'D': (140, 100, 20),   # folder outline
    'Y': (250, 215, 110),  # folder
    'R': (220, 0, 0),
    'B': (0, 0, 220),
}

FOLDER = [
    "............",
    ".DDDD.......",
    "DYYYYDDDDDD.",
    "DYYYYYYYYYYD",
    "DYYYYYYYYRYD",
    "DYYYYYYYRYYD",
    "DYRYYYYRYYYD",
    "DYYRYYRYYYYD",
    "DYYYRRYYYYYD",
    "DYYYYYYYYYYD",
    "DDDDDDDDDDDD",
    "............",
]
WAVE = [
    "............",
    "............",
    "..BB........",
    ".B..B.......",
    ".B..B.......",
    "B....B......",
    "B....B....B.",
    "......B..B..",
    "......B..B..",
    ".......BB...",
    "............",
    "............",
]
NUMBER = [
    "............",
    "....K...K...",
    "....K...K...",
    "..KKKKKKKKK.",
    "....K...K...",
    "....K...K...",
    "....K...K...",
    "..KKKKKKKKK.",
    "....K...K...",
    "....K...K...",
    "............",
    "............",
]
STRING = [
    "......K.....",
    "....KKKKK...",
    "...K..K..K..",
    "...K..K.....",
    "....K.K.....",
    ".....KKK....",
    "......K.K...",
    "......K..K..",
    "...K..K..K..",
    "....KKKKK...",
    "......K.....",
    "............",
]
LOCKED_WAVE = [row for row in WAVE]
for i, tail in ((8, "R"), (9, "RR"), (10, "RRR"), (11, "RRRR")):
    LOCKED_WAVE[i] = LOCKED_WAVE[i][: 12 - len(tail)] + tail

ARROW = [
    "................",
    "................",
    "........R.......",
    "........RR......",
    "........RRR.....",
    "..RRRRRRRRRR....",
    "..RRRRRRRRRRR...",
    "..RRRRRRRRRRRR..",
    "..RRRRRRRRRRR...",
    "..RRRRRRRRRR....",
    "........RRR.....",
    "........RR......",
    "........R.......",
    "................",
    "................",
    "................",
]


def outline(rows):
    """The pixels of the shape that touch the outside."""
    h, w = len(rows), len(rows[0])
    inside = lambda x, y: 0 <= x < w and 0 <= y < h and rows[y][x] != '.'
    out = []
    for y in range(h):
        line = ""
        for x in range(w):
            edge = inside(x, y) and not all(
                inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            line += rows[y][x] if edge else '.'
        out.append(line)
    return out


HOLLOW_ARROW = outline(ARROW)
THIN_ARROW = [
    "................",
    "................",
    "................",
    "................",
    ".........K......",
    "..........K.....",
    "...........K....",
    "..KKKKKKKKKKK...",
    "...........K....",
    "..........K.....",
    ".........K......",
    "................",
    "................",
    "................",
    "................",
    "................",
]


def bmp(rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    pixels = b""
    for row in reversed(rows):
        line = b"".join(bytes(reversed(COLOURS[c])) for c in row)
        pixels += line + b"\0" * (stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def ico(rows):
    h, w = len(rows), len(rows[0])
    colour = b""
    mask = b""
    mask_stride = ((w + 31) // 32) * 4
    for row in reversed(rows):
        for c in row:
            r, g, b = COLOURS[c]
            colour += bytes((b, g, r, 0 if c == '.' else 255))
        bits = 0
        for x, c in enumerate(row):
            if c == '.':
                bits |= 1 << (mask_stride * 8 - 1 - x)
        mask += bits.to_bytes(mask_stride, "big")
    info = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = info + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


FILES = {
    "RowFolder.bmp": bmp(FOLDER),
    "RowWave.bmp": bmp(WAVE),
    "RowVariable.bmp": bmp(NUMBER),
    "RowString.bmp": bmp(STRING),
    "RowLockedWave.bmp": bmp(LOCKED_WAVE),
    "MarkerFilled.bmp": bmp(ARROW),
    "MarkerHollow.bmp": bmp(HOLLOW_ARROW),
    "MarkerNotFolder.bmp": bmp(THIN_ARROW),
    "MarkerFilled.ico": ico(ARROW),
    "MarkerHollow.ico": ico(HOLLOW_ARROW),
    "MarkerNotFolder.ico": ico(THIN_ARROW),
}

for name, data in FILES.items():
    with open(name, "wb") as f:
        f.write(data)

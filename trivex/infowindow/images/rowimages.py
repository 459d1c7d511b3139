#!/usr/bin/env python3
"""Writes the info window's four row images (12 by 12 pixels, 24-bit BMP):
0 object, 1 attribute, 2 operation, 3 any other display entry.

Run from this folder after changing a picture; the BMP files are kept
beside it and compiled into the plug-in's resources."""
import struct

COLOURS = {
    '.': (255, 255, 255),
    'K': (40, 40, 40),
    'L': (170, 200, 255),
    'B': (50, 100, 220),
    'D': (20, 50, 140),
    'R': (220, 40, 40),
    'G': (30, 160, 60),
    'Y': (240, 200, 30),
    'N': (0, 110, 50),
    'S': (120, 120, 120),
}

PICTURES = {
    'object.bmp': [
        "............",
        "....KKKK....",
        "..KKLLBBKK..",
        "..KLLBBBBK..",
        ".KLLBBBBBBK.",
        ".KLBBBBBBBK.",
        ".KBBBBBBBDK.",
        ".KBBBBBBDDK.",
        "..KBBBBDDK..",
        "..KKBDDDKK..",
        "....KKKK....",
        "............",
    ],
    'attribute.bmp': [
        "............",
        ".KKKKKKKKKK.",
        ".KRRRRRRRRK.",
        ".KRRRRRRRRK.",
        ".KYYYYYYYYK.",
        ".KYYYYYYYYK.",
        ".KGGGGGGGGK.",
        ".KGGGGGGGGK.",
        ".KBBBBBBBBK.",
        ".KBBBBBBBBK.",
        ".KKKKKKKKKK.",
        "............",
    ],
    'operation.bmp': [
        "............",
        "......N.....",
        "......NN....",
        "......NNN...",
        ".NNNNNNNNN..",
        ".NNNNNNNNNN.",
        ".NNNNNNNNN..",
        "......NNN...",
        "......NN....",
        "......N.....",
        "............",
        "............",
    ],
    'other.bmp': [
        "............",
        "....SSSS....",
        "...SS..SS...",
        "...SS..SS...",
        ".......SS...",
        "......SS....",
        ".....SS.....",
        ".....SS.....",
        "............",
        ".....SS.....",
        ".....SS.....",
        "............",
    ],
}


def write_bmp(path, rows):
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for ch in row:
            r, g, b = COLOURS[ch]
            line += bytes((b, g, r))
        line += b'\0' * (stride - len(line))
        pixels += line
    header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + pixels)


if __name__ == '__main__':
    for name, rows in PICTURES.items():
        assert len(rows) == 12 and all(len(r) == 12 for r in rows), name
        write_bmp(name, rows)

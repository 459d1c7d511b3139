"""The pictures that the batch export tests compare: the window's BMP files
and Ghostscript's renderings of the EPS and PDF pages (binary PPM), each as
rows of (red, green, blue), the top row first."""
import struct


def bmp(path):
    """A 24-bit BMP file."""
    data = open(path, 'rb').read()
    width, height = struct.unpack_from('<ii', data, 18)
    stride = (24 * width + 31) // 32 * 4
    rows = []
    for y in range(height - 1, -1, -1):  # the file's rows run bottom-up
        at = 54 + y * stride
        rows.append([(data[at + 3 * x + 2], data[at + 3 * x + 1], data[at + 3 * x])
                     for x in range(width)])
    return rows


def ppm(path):
    """A binary PPM file (P6), comments in its head allowed."""
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b'#':  # a comment runs to the end of its line
            at = data.index(b'\n', at)
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    width, height = int(fields[1]), int(fields[2])
    at += 1
    return [[tuple(data[at + 3 * (y * width + x):at + 3 * (y * width + x) + 3])
             for x in range(width)] for y in range(height)]

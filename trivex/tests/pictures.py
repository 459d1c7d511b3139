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


def halved(rows):
    """A picture of twice the window's pixels each way (a page rendered at
    144 dots per inch) at the window's: each pixel the mean of its two by
    two, so that a line of one point takes the share of a window pixel it
    covers, whatever the renderer's rounding of thin lines."""
    return [[tuple(sum(rows[2 * y + j][2 * x + i][c] for i in (0, 1) for j in (0, 1)) // 4
                   for c in range(3))
             for x in range(len(rows[0]) // 2)] for y in range(len(rows) // 2)]


def blocks_off(window, page, n=24, tolerance=24):
    """The measure by which a page shows what the window shows: of the n x n
    blocks of the window's picture that are not all white, those (how many
    there are, and how many differ) where the page's mean colour lies
    further than the tolerance from the window's on any channel."""
    h, w = len(window), len(window[0])
    shown = off = 0
    for y0 in range(0, h - n + 1, n):
        for x0 in range(0, w - n + 1, n):
            block = [(x, y) for y in range(y0, y0 + n) for x in range(x0, x0 + n)]
            if all(window[y][x] == (255, 255, 255) for x, y in block):
                continue
            shown += 1
            mean = lambda rows: [sum(rows[y][x][c] for x, y in block) / len(block)
                                 for c in range(3)]
            if max(abs(a - b) for a, b in zip(mean(window), mean(page))) > tolerance:
                off += 1
    return off, shown


def page_failures(work, scene, window):
    """Renders the scene's EPS and PDF pages (work/SCENE.eps and .pdf) with
    Ghostscript at the window's 72 dots per inch, prints how many blocks of
    each differ from the window's picture, and gives what fails: a page of
    another size, no block shown, or a block that differs."""
    import subprocess
    failures = []
    h, w = len(window), len(window[0])
    for kind, options in (('eps', ['-dEPSCrop']), ('pdf', [])):
        page_name = f'{scene}.{kind}'
        subprocess.run(['gs', '-q', '-dSAFER', '-dBATCH', '-dNOPAUSE', *options, '-r72',
                        '-sDEVICE=ppmraw', f'-sOutputFile={work}/{page_name}.ppm',
                        f'{work}/{page_name}'], check=True)
        page = ppm(f'{work}/{page_name}.ppm')
        if (len(page[0]), len(page)) != (w, h):
            failures.append(f'{page_name}: page size differs from the window')
            continue
        off, shown = blocks_off(window, page)
        print(f'{page_name}: {off} of {shown} blocks differ from the window')
        if shown == 0 or off:
            failures.append(f'{page_name}: {off} of {shown} blocks differ from the window')
    return failures

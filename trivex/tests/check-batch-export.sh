#!/usr/bin/env bash
# Exports through the real vorn.exe --batch, as a user runs it: a sphere as
# BMP, EPS and PDF, and a surface inside box axes with tick labels as PDF.
# vorn.exe must end (within a bound) and print its history;
# Ghostscript renders each EPS and PDF, and the rendered sphere must cover
# the same pixels as the window's own picture in the BMP, the surface must
# be there in colour.
#   check-batch-export.sh BINARY-FOLDER
set -euo pipefail
bin="$1"
wine="${WINE64:-/usr/lib/wine/wine64}"
work="$bin/batch-export"
rm -rf "$work"
mkdir -p "$work"
winpath() { echo "Z:$(realpath "$1" | tr '/' '\\')"; }

cat >"$work/export.vorn" <<'EOF'
NewTrivex/N=s/W=(40,40,340,340)
AppendToTrivex/D sphere={0.5,40,40}
ExportTrivex/P=out AS="sphere.bmp"
ExportTrivex/P=out AS="sphere.eps" EPS
ExportTrivex/P=out AS="sphere.pdf" PDF
Make/O/N=(40,40) surf = sin(p/5)*cos(q/5)
NewTrivex/N=t1/W=(40,40,340,340)
AppendToTrivex/D surface=surf
AppendToTrivex/D axes=boxAxes,name=ax
ModifyTrivex ModifyObject=ax,property={-1,TICKS,3}
ModifyTrivex home={-30,20,10}
ModifyTrivex goHome
ExportTrivex/P=out AS="surface.pdf" PDF
Print "batch export done"
EOF

status=0
timeout 240 "$wine" "$bin/vorn.exe" --path "out=$(winpath "$work")" \
  --batch "$(winpath "$work/export.vorn")" >"$work/history.txt" 2>&1 || status=$?
if [ "$status" = 124 ]; then
  echo "vorn.exe --batch did not end"; exit 1
fi
if [ "$status" != 0 ] || ! grep -q "batch export done" "$work/history.txt"; then
  echo "vorn.exe --batch failed ($status):"; cat "$work/history.txt"; exit 1
fi

# Each picture at 72 dots per inch: one pixel per point, as the window's.
for file in sphere.eps sphere.pdf surface.pdf; do
  extra=()
  [[ "$file" == *.eps ]] && extra=(-dEPSCrop)
  gs -q -dSAFER -dBATCH -dNOPAUSE "${extra[@]}" -r72 -sDEVICE=ppmraw \
    -sOutputFile="$work/$file.ppm" "$work/$file"
done

python3 - "$work" <<'EOF'
import struct, sys
work = sys.argv[1]

def bmp(path):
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

def dark(rows):
    return {(x, y) for y, row in enumerate(rows) for x, p in enumerate(row) if sum(p) < 300}

failures = []
window = bmp(work + '/sphere.bmp')
seen = dark(window)
if not seen:
    failures.append('the window picture shows no sphere')
for name in ('sphere.eps', 'sphere.pdf'):
    rows = ppm(work + '/' + name + '.ppm')
    drawn = dark(rows)
    # The page is the window's size; the same pixels are dark, but for the
    # edge of the disc.
    shared = len(seen & drawn) / max(1, len(seen | drawn))
    print(f'{name}: {len(rows[0])}x{len(rows)}, {len(drawn)} dark pixels, {shared:.3f} shared with the window')
    if (len(rows[0]), len(rows)) != (len(window[0]), len(window)):
        failures.append(f'{name}: page size differs from the window')
    if shared < 0.9:
        failures.append(f'{name}: the sphere does not match the window picture')
for name in ('surface.pdf',):
    rows = ppm(work + '/' + name + '.ppm')
    coloured = sum(1 for row in rows for p in row if max(p) - min(p) > 100)
    print(f'{name}: {coloured} coloured pixels')
    if coloured < 5000:
        failures.append(f'{name}: the surface is missing')
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
EOF

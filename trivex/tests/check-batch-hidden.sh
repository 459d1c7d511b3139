#!/usr/bin/env bash
# What the window hides stays hidden on the page: surfaces in box axes,
# turned, exported through the real vorn.exe --batch as BMP, EPS and PDF; a
# 200 x 200 surface of ridges (small faces, long box edges behind them) and
# a 6 x 6 one (large faces, steep in depth). Ghostscript renders the EPS and
# PDF at the window's size, and each page is compared with the window's
# picture pixel by pixel:
# - where the window shows the surface with no dark pixel within 2 pixels
#   (the box's back vertical edge and the mid-height edges run behind it
#   there), the page must not draw a line;
# - where the window draws a box edge in front of the surface (a dark pixel
#   with the surface's colour on both sides of it), the page must draw it
#   too: hiding every line would pass the first check.
# The scenes have no texts, whose letters the window and the page shape
# differently.
#   check-batch-hidden.sh BINARY-FOLDER
. "$(dirname "$0")/batch-run.sh" batch-hidden "$@"

cat >"$work/hidden.vorn" <<'EOF'
Make/O/N=(200,200) ridges = sin(p/25)*cos(q/25)
NewTrivex/N=h1/W=(40,40,640,490)
AppendToTrivex/D surface=ridges
AppendToTrivex/D axes=boxAxes
ModifyTrivex EULER={-60,20,-30}
ExportTrivex/P=out AS="ridges.bmp"
ExportTrivex/P=out AS="ridges.eps" EPS
ExportTrivex/P=out AS="ridges.pdf" PDF
Make/O/N=(6,6) facets = sin(p/1.3)*cos(q/1.3)
NewTrivex/N=h2/W=(40,40,640,490)
AppendToTrivex/D surface=facets
AppendToTrivex/D axes=boxAxes
ModifyTrivex EULER={-60,20,-30}
ExportTrivex/P=out AS="facets.bmp"
ExportTrivex/P=out AS="facets.eps" EPS
ExportTrivex/P=out AS="facets.pdf" PDF
Print "hidden export done"
EOF

vorn_batch 240 "$work/hidden.vorn" "$work/history.txt" "hidden export done" \
  --path "out=$(winpath "$work")"

# At 72 dots per inch: one page pixel per window pixel.
for file in ridges.eps ridges.pdf facets.eps facets.pdf; do
  extra=()
  [[ "$file" == *.eps ]] && extra=(-dEPSCrop)
  gs -q -dSAFER -dBATCH -dNOPAUSE "${extra[@]}" -r72 -sDEVICE=ppmraw \
    -sOutputFile="$work/$file.ppm" "$work/$file"
done

python3 - "$work" "$(dirname "$0")" <<'EOF'
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from pictures import bmp, ppm

surface = lambda p: max(p) - min(p) > 60
dark = lambda p: max(p) < 110

def near(mask, w, h, r):
    """The pixels within r (in x and in y) of a pixel of the mask."""
    grown = set()
    for x, y in mask:
        for j in range(max(0, y - r), min(h, y + r + 1)):
            for i in range(max(0, x - r), min(w, x + r + 1)):
                grown.add((i, j))
    return grown

def framed(window, x, y):
    """A dark pixel with the surface's colour on both sides of it, across
    (left and right, or above and below)."""
    h, w = len(window), len(window[0])
    if not 2 <= x < w - 2 or not 2 <= y < h - 2:
        return False
    sides = (((x - 2, y), (x + 2, y)), ((x, y - 2), (x, y + 2)))
    return any(all(surface(window[j][i]) for i, j in pair) for pair in sides)

failures = []
# Each scene with the fewest pixels of its surface away from lines and of
# its lines in front of the surface that its window must show.
for scene, fewest_surface, fewest_front in (('ridges', 20000, 100), ('facets', 10000, 20)):
    window = bmp(f'{work}/{scene}.bmp')
    h, w = len(window), len(window[0])
    window_dark = {(x, y) for y in range(h) for x in range(w) if dark(window[y][x])}
    near_window_dark = near(window_dark, w, h, 2)
    hidden_region = [(x, y) for y in range(h) for x in range(w)
                     if surface(window[y][x]) and (x, y) not in near_window_dark]
    front_lines = [(x, y) for x, y in window_dark if framed(window, x, y)]
    print(f'{scene}.bmp: {w}x{h}, {len(hidden_region)} surface pixels away from lines, '
          f'{len(front_lines)} line pixels in front of the surface')
    if len(hidden_region) < fewest_surface or len(front_lines) < fewest_front:
        failures.append(f'{scene}.bmp: the window does not show the surface in its box')
    for name in (scene + '.eps', scene + '.pdf'):
        page = ppm(f'{work}/{name}.ppm')
        if (len(page[0]), len(page)) != (w, h):
            failures.append(f'{name}: page size differs from the window')
            continue
        drawn = [(x, y) for x, y in hidden_region if dark(page[y][x])]
        page_dark = {(x, y) for y in range(h) for x in range(w) if dark(page[y][x])}
        missing = [(x, y) for x, y in front_lines
                   if not any((i, j) in page_dark for i in range(x - 1, x + 2)
                              for j in range(y - 1, y + 2))]
        print(f'{name}: {len(drawn)} pixels of lines drawn where the window hides them, '
              f'{len(missing)} of {len(front_lines)} pixels of lines in front missing')
        if len(drawn) > 20:
            failures.append(f'{name}: lines the window hides are drawn over the surface')
        if len(missing) > 0.1 * len(front_lines):
            failures.append(f'{name}: lines the window shows in front of the surface are missing')
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
EOF

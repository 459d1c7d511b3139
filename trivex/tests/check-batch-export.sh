#!/usr/bin/env bash
# Exports through the real vorn.exe --batch, as a user runs it: a sphere as
# BMP, EPS and PDF, a surface inside box axes with tick labels as PDF, the
# same with large tick labels, a scatter of text markers, as BMP, EPS
# and PDF, a dense surface in box axes (50,000 triangles), as BMP
# and PDF, a wide path, large point markers and a blended plane, as BMP,
# EPS and PDF, a line that passes behind a surface, as BMP, EPS and PDF, a
# colour scale beside a surface, as BMP and PDF; scenes of several objects
# whose pages must show what the window shows, as BMP, EPS and PDF (a
# surface lying in a filled grid plane, and in fog behind another, fog
# over a surface and a sphere, lines whose colour changes along them,
# smoothly and flat-shaded, a sphere drawn without the depth test
# between a surface and a box, a sphere and a box before a viewport
# of no size, a string, and box axes in a user box before a sphere); and
# a PDF without a file, whose dialog no one answers.
# vorn.exe must end (within a bound) and print its history;
# Ghostscript renders each EPS and PDF, and the rendered sphere must cover
# the same pixels as the window's own picture in the BMP, the surface must
# be there in colour, and every hole of a letter (the inside of a "0") that
# the window's picture shows must be open in the EPS and PDF, inside its
# dark ring.
#   check-batch-export.sh BINARY-FOLDER
. "$(dirname "$0")/batch-run.sh" batch-export "$@"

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
NewTrivex/N=t2/W=(40,40,440,440)
AppendToTrivex/D surface=surf
AppendToTrivex/D axes=boxAxes,name=ax
ModifyTrivex ModifyObject=ax,property={-1,TICKS,3}
ModifyTrivex ModifyObject=ax,property={-1,FONTSCALEFACTOR,3}
ModifyTrivex home={-30,20,10}
ModifyTrivex goHome
ExportTrivex/P=out AS="labels.bmp"
ExportTrivex/P=out AS="labels.eps" EPS
ExportTrivex/P=out AS="labels.pdf" PDF
Make/O/N=(2,3) xyz = p*0.8 - 0.6
Make/T/O/N=2 texts = {"08", "B6"}
NewTrivex/N=t3/W=(40,40,340,340)
AppendToTrivex/D scatter=xyz,name=sc
ModifyTrivex ModifyObject=sc property={TEXTWAVE,texts}
ModifyTrivex ModifyObject=sc property={COLOR,0,0,0,1}
ModifyTrivex ModifyObject=sc property={SHAPE,8}
ModifyTrivex ModifyObject=sc property={SIZE,0.9}
ExportTrivex/P=out AS="markers.bmp"
ExportTrivex/P=out AS="markers.eps" EPS
ExportTrivex/P=out AS="markers.pdf" PDF
Make/O/N=(160,160) dense = sin(p/25)*cos(q/25)
NewTrivex/N=t4/W=(40,40,340,340)
AppendToTrivex/D surface=dense
AppendToTrivex/D axes=boxAxes
ModifyTrivex EULER={-60,20,-30}
ExportTrivex/P=out AS="dense.bmp"
ExportTrivex/P=out PDF, AS="dense.pdf"
ExportTrivex PDF
Make/O/N=(2,3) track = (q == 0) * (p * 2 - 1) + (q == 1) * -0.8
Make/O/N=(9,3) dots = (q == 0) * (p / 4 - 1) + (q == 1) * 0.8
NewTrivex/N=t5/W=(40,40,340,340)
AppendToTrivex/D path=track,name=pa
ModifyTrivex ModifyObject=pa property={pathColorType,1}
ModifyTrivex ModifyObject=pa property={pathColor,0,0,0,1}
ModifyTrivex ModifyObject=pa property={lineWidthType,1}
ModifyTrivex ModifyObject=pa property={lineWidth,3}
AppendToTrivex/D scatter=dots,name=sc
ModifyTrivex ModifyObject=sc property={SHAPE,1}
ModifyTrivex ModifyObject=sc property={SIZE,4}
ModifyTrivex ModifyObject=sc property={COLOR,0,0,1,1}
AppendToTrivex/D attribute blendFunc={770,771},name=mix
AppendToTrivex/D quad={-0.5,-0.3,0,0.5,-0.3,0,0.5,0.3,0,-0.5,0.3,0},name=pl
ModifyTrivex ModifyObject=pl property={COLORTYPE,1}
ModifyTrivex ModifyObject=pl property={COLORVALUE,0,1,0,0,0.5}
ExportTrivex/P=out AS="styles.bmp"
ExportTrivex/P=out AS="styles.eps" EPS
ExportTrivex/P=out AS="styles.pdf" PDF
Make/O/N=(20,20) flat = 0
NewTrivex/N=t6/W=(40,40,340,340)
AppendToTrivex/D surface=flat
AppendToTrivex/D line={-1.6,0.3,-0.8,1.6,-0.3,1.2},name=ln
ModifyTrivex ModifyObject=ln property={COLORTYPE,1}
ModifyTrivex ModifyObject=ln property={COLORVALUE,0,0,0,0,1}
ModifyTrivex EULER={-20,10,0}
ExportTrivex/P=out AS="behind.bmp"
ExportTrivex/P=out AS="behind.eps" EPS
ExportTrivex/P=out AS="behind.pdf" PDF
Make/O/N=(40,40) ridge = sin(p/10)*cos(q/10)
NewTrivex/N=t7/W=(20,20,780,500)
AppendToTrivex/D surface=ridge, name=terrain
AppendToTrivex/D colorScale=elevation
ModifyTrivex ModifyObject=elevation, property={DEPENDSON,terrain}
ModifyTrivex ModifyObject=elevation, property={OFFSET,1.1,1.1,0}
ModifyTrivex ModifyObject=elevation, property={ROTATION,0,0,45}
ModifyTrivex EULER={-45.281,-35.396,-29.838}, ZOOMLEVEL=1.1
ExportTrivex/P=out AS="scale.bmp"
ExportTrivex/P=out AS="scale.pdf" PDF
Make/O/N=(2,3) pair = (q == 0) * (p - 0.5)
Make/O/N=(2,4) hues = (q == p) + (q == 3)
NewTrivex/N=t8/W=(40,40,340,340)
AppendToTrivex/D scatter=pair,name=sc
ModifyTrivex ModifyObject=sc property={SHAPE,1}
ModifyTrivex ModifyObject=sc property={SIZE,8}
ModifyTrivex ModifyObject=sc property={COLORWAVE,hues}
ModifyTrivex ModifyObject=sc property={SCATTERCOLORTYPE,1}
ExportTrivex/P=out AS="hues.bmp"
ExportTrivex/P=out AS="hues.eps" EPS
ExportTrivex/P=out AS="hues.pdf" PDF
EOF
# held NAME: appends a scene (standard input) whose pages are held to its
# window block by block, and its exports as BMP, EPS and PDF.
held() {
  cat >>"$work/export.vorn"
  cat >>"$work/export.vorn" <<EOF
ExportTrivex/P=out AS="$1.bmp"
ExportTrivex/P=out AS="$1.eps" EPS
ExportTrivex/P=out AS="$1.pdf" PDF
EOF
}
held inface <<'EOF'
Make/O/N=(30,30) sheet = max(0, sin(p/5)*cos(q/5))
NewTrivex/N=inface/W=(10,10,250,250)
AppendToTrivex/D surface=sheet,name=land
AppendToTrivex/D axes=boxAxes,name=box
ModifyTrivex ModifyObject=box,property={0,GRIDTYPE,1}
ModifyTrivex EULER={-60,20,-30}
EOF
held planes <<'EOF'
NewTrivex/N=planes/W=(10,10,250,250)
AppendToTrivex/D fog=f
AppendToTrivex/D surface=sheet,name=land
AppendToTrivex/D axes=boxAxes,name=box
ModifyTrivex ModifyObject=box,property={0,GRIDTYPE,1}
ModifyTrivex ModifyObject=box,property={2,GRIDTYPE,1}
ModifyTrivex EULER={-60,20,-30}
EOF
held fogged <<'EOF'
Make/O/N=(20,20) ripple = cos(sqrt((p - 10)^2 + (q - 10)^2) / 2)
NewTrivex/N=fogged/W=(10,10,250,250)
AppendToTrivex/D fog=f
AppendToTrivex/D surface=ripple,name=land
AppendToTrivex/D sphere={0.6,30,30},name=ball
ModifyTrivex EULER={-60,20,-30}
EOF
held shaded <<'EOF'
NewTrivex/N=shaded/W=(10,10,250,250)
AppendToTrivex/D attribute lineWidth=6,name=wide
AppendToTrivex/D line={-1,0.5,0,1,0.5,0},name=across
ModifyTrivex ModifyObject=across property={COLORTYPE,2}
ModifyTrivex ModifyObject=across property={COLORVALUE,0,1,0,0,1}
ModifyTrivex ModifyObject=across property={COLORVALUE,1,0,0,1,1}
AppendToTrivex/D line={0.5,-1,0,0.5,1,0},name=down
ModifyTrivex ModifyObject=down property={COLORTYPE,2}
ModifyTrivex ModifyObject=down property={COLORVALUE,0,0,1,0,1}
ModifyTrivex ModifyObject=down property={COLORVALUE,1,1,0,1,1}
EOF
held flat <<'EOF'
Make/O/N=(12,12) rings = cos(sqrt((p - 6)^2 + (q - 6)^2) / 2)
NewTrivex/N=flat/W=(10,10,250,250)
ModifyTrivex opName=flat, operation=ShadingModel, data=GL_FLAT
AppendToTrivex/D attribute lineWidth=6,name=wide
AppendToTrivex/D line={-1,0.5,0,1,0.5,0},name=across
ModifyTrivex ModifyObject=across property={COLORTYPE,2}
ModifyTrivex ModifyObject=across property={COLORVALUE,0,1,0,0,1}
ModifyTrivex ModifyObject=across property={COLORVALUE,1,0,0,1,1}
AppendToTrivex/D surface=rings,name=land
EOF
held untested <<'EOF'
NewTrivex/N=untested/W=(10,10,250,250)
AppendToTrivex/D surface=sheet,name=land
AppendToTrivex/D attribute=color={1,0,0,1},name=red
ModifyTrivex opName=off, operation=disable, data=GL_DEPTH_TEST
AppendToTrivex/D sphere={0.4,30,30},name=ball
ModifyTrivex opName=on, operation=enable, data=GL_DEPTH_TEST
AppendToTrivex/D attribute=color={0,0,1,1},name=blue
ModifyTrivex opName=up, operation=translate, data={0.1,0.1,0.55}
AppendToTrivex/D box={0.35,0.35,0.35},name=post
ModifyTrivex EULER={-60,20,-30}
EOF
# An attribute level pushed and a viewport of no size after the objects:
# the page is the window's, not the viewport the last draw left.
held viewport <<'EOF'
NewTrivex/N=viewport/W=(10,10,250,250)
AppendToTrivex/D sphere={0.5,30,30},name=ball
AppendToTrivex/D box={0.3,0.6,0.3},name=post
ModifyTrivex opName=keep, operation=pushAttribute, data=GL_CURRENT_BIT
ModifyTrivex opName=none, operation=viewPort, data={0,0,0,0}
ModifyTrivex EULER={-60,20,-30}
EOF
# A string alone, turned: the page shows its letters as the window does.
held text <<'EOF'
NewTrivex/N=text/W=(10,10,250,250)
AppendToTrivex/D string="Hello",strFont="Arial",name=hi
ModifyTrivex EULER={-60,20,-30}
EOF
# Box axes in a user box before a clipped sphere: the page shows the axes
# as the window does.
held boxed <<'EOF'
NewTrivex/N=boxed/W=(10,10,250,250)
ModifyTrivex setOuterBox={-1,1,-1,1,-1,1}
AppendToTrivex/D axes=boxAxes,name=o1
AppendToTrivex/D sphere={0.3,10,10},name=s
ModifyTrivex EULER={-40,25,-20}
EOF
echo 'Print "batch export done"' >>"$work/export.vorn"

vorn_batch 240 "$work/export.vorn" "$work/history.txt" "batch export done" \
  --path "out=$(winpath "$work")"

# A vector export without a file asks for one; no one answers in a batch
# run, and the history says so instead of blaming a user.
if grep -q "Cancelled by the user" "$work/history.txt" ||
  ! grep -q 'Cancelled the window "Select output file": no one answers it in a batch run' "$work/history.txt"; then
  echo "the unanswered file dialog is not reported:"; cat "$work/history.txt"; exit 1
fi

# Each picture at 72 dots per inch: one pixel per point, as the window's.
for file in sphere.eps sphere.pdf surface.pdf dense.pdf behind.eps behind.pdf scale.pdf \
  hues.eps hues.pdf; do
  extra=()
  [[ "$file" == *.eps ]] && extra=(-dEPSCrop)
  gs -q -dSAFER -dBATCH -dNOPAUSE "${extra[@]}" -r72 -sDEVICE=ppmraw \
    -sOutputFile="$work/$file.ppm" "$work/$file"
done
# The large texts, and the widths and sizes, at twice that: two by two
# pixels per window pixel; so too the scenes held to the window block by
# block.
for file in labels.eps labels.pdf markers.eps markers.pdf styles.eps styles.pdf \
  {inface,planes,fogged,shaded,flat,untested,viewport,text,boxed}.{eps,pdf}; do
  extra=()
  [[ "$file" == *.eps ]] && extra=(-dEPSCrop)
  gs -q -dSAFER -dBATCH -dNOPAUSE "${extra[@]}" -r144 -sDEVICE=ppmraw \
    -sOutputFile="$work/$file.ppm" "$work/$file"
done

python3 - "$work" "$(dirname "$0")" <<'EOF'
import sys
from collections import deque
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from pictures import blocks_off, bmp, halved, ppm

def dark(rows):
    return {(x, y) for y, row in enumerate(rows) for x, p in enumerate(row) if sum(p) < 300}

light = lambda p: min(p) > 200
black = lambda p: max(p) < 100
steps = ((1, 0), (-1, 0), (0, 1), (0, -1))

def letter_holes(rows):
    """The holes of letters: each region of background that does not reach
    the picture's edge, is small, is wholly ringed by black and is at least
    three pixels across (not a gap where two strokes of a letter almost
    meet); as its inner pixels (those not next to its ring) and its ring."""
    h, w = len(rows), len(rows[0])
    seen = [[False] * w for _ in range(h)]
    found = []
    for y0 in range(h):
        for x0 in range(w):
            if seen[y0][x0] or not light(rows[y0][x0]):
                continue
            region, edge, queue = [], False, deque([(x0, y0)])
            seen[y0][x0] = True
            while queue:
                x, y = queue.popleft()
                region.append((x, y))
                edge |= x in (0, w - 1) or y in (0, h - 1)
                for dx, dy in steps:
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < w and 0 <= ny < h and not seen[ny][nx] and light(rows[ny][nx]):
                        seen[ny][nx] = True
                        queue.append((nx, ny))
            if edge or len(region) > 400:
                continue
            inside = set(region)
            ring = {(x + dx, y + dy) for x, y in region for dx, dy in steps} - inside
            if not all(black(rows[y][x]) for x, y in ring):
                continue
            depth = {p: 0 for p in region
                     if any((p[0] + dx, p[1] + dy) in ring for dx, dy in steps)}
            queue = deque(depth)
            while queue:
                x, y = queue.popleft()
                for dx, dy in steps:
                    n = (x + dx, y + dy)
                    if n in inside and n not in depth:
                        depth[n] = depth[(x, y)] + 1
                        queue.append(n)
            inner = [p for p in region if depth[p] >= 1]
            if inner:
                found.append((inner, ring))
    return found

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
# A dense surface (2 x 159 x 159 triangles) in box axes, named by an AS
# after PDF: the page shows the window's picture, white at its corners and in the
# surface's colours around its centre.
window = bmp(work + '/dense.bmp')
page = ppm(work + '/dense.pdf.ppm')
h, w = len(window), len(window[0])
print(f'dense.pdf: {len(page[0])}x{len(page)}')
if (len(page[0]), len(page)) != (w, h):
    failures.append('dense.pdf: page size differs from the window')
else:
    for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        if page[y][x] != (255, 255, 255) or window[y][x] != (255, 255, 255):
            failures.append(f'dense.pdf: corner {x},{y} is not white')
    def mean(rows, cx, cy, r=4):
        block = [rows[y][x] for y in range(cy - r, cy + r + 1) for x in range(cx - r, cx + r + 1)]
        return tuple(sum(p[i] for p in block) / len(block) for i in range(3))
    near = mean(window, w // 2, h // 2)
    drawn = mean(page, w // 2, h // 2)
    print(f'dense centre: window {tuple(round(v) for v in near)}, page {tuple(round(v) for v in drawn)}')
    if max(near) - min(near) < 60:
        failures.append('dense.bmp: the centre shows no surface colour')
    if max(abs(a - b) for a, b in zip(near, drawn)) > 24:
        failures.append('dense.pdf: the centre differs from the window picture')
# Each picture with the fewest holes of letters its window must show: those
# of the tick labels' digits, and of "08" and "B6" as markers (each hole at
# least three pixels across: five of the six at this size).
for scene, fewest in (('labels', 10), ('markers', 5)):
    holes = letter_holes(bmp(f'{work}/{scene}.bmp'))
    print(f'{scene}.bmp: {len(holes)} holes of letters')
    if len(holes) < fewest:
        failures.append(f'{scene}.bmp: the window picture shows too few holes of letters')
    for name in (scene + '.eps', scene + '.pdf'):
        page = ppm(work + '/' + name + '.ppm')
        block = lambda x, y: [page[2 * y + j][2 * x + i] for i in (0, 1) for j in (0, 1)]
        # A hole counts as filled when any of its inner pixels is painted.
        filled = sum(1 for inner, _ in holes
                     if not all(light(p) for i in inner for p in block(*i)))
        ringed = sum(sum(not light(p) for r in ring for p in block(*r)) / (4 * len(ring)) >= 0.9
                     for _, ring in holes)
        print(f'{name}: {filled} holes filled, {ringed} of {len(holes)} rings dark')
        if filled:
            failures.append(f'{name}: {filled} holes of letters are filled')
        if ringed < len(holes):
            failures.append(f'{name}: {len(holes) - ringed} letters lack their ring')
# A path of width 3, point markers of size 4 and a plane of alpha 0.5
# blended over the white page: the EPS and PDF draw the path as wide and
# the markers as large as the window does (each a round dot of the
# marker's width where the window draws a square), and the PDF blends the
# plane as the window does (PostScript has no transparency: the EPS
# paints it opaque).
window = bmp(work + '/styles.bmp')
def path_widths(rows):
    """The height of the black run in each column that has one."""
    runs = []
    for x in range(len(rows[0])):
        run = sum(1 for y in range(len(rows)) if max(rows[y][x]) < 90)
        if run:
            runs.append(run)
    return sorted(runs)
blue = lambda p: p[2] > 150 and p[0] < 90 and p[1] < 90
def marker_area(rows):
    return sum(1 for row in rows for p in row if blue(p))
def plane(rows):
    """The mean colour of the pixels that the plane covers: red, not black."""
    cover = [p for row in rows for p in row if p[0] > 200 and p[1] < 235 and p[2] < 235
             and abs(p[1] - p[2]) < 30]
    if not cover:
        return None, 0
    return tuple(sum(p[i] for p in cover) / len(cover) for i in range(3)), len(cover)
widths = path_widths(window)
area = marker_area(window)
colour, covered = plane(window)
print(f'styles.bmp: path {len(widths)} columns, median width {widths[len(widths) // 2] if widths else 0}, '
      f'markers {area} pixels, plane {covered} pixels of {colour}')
if not widths or widths[len(widths) // 2] != 3:
    failures.append('styles.bmp: the path is not 3 pixels wide')
if not 9 * 9 <= area <= 9 * 25:
    failures.append('styles.bmp: the markers are not 4 pixels wide')
if not colour or not 90 < colour[1] < 170:
    failures.append('styles.bmp: the plane is not blended')
for name in ('styles.eps', 'styles.pdf'):
    # Two by two page pixels per window pixel.
    rows = ppm(work + '/' + name + '.ppm')
    drawn = path_widths(rows)
    median = drawn[len(drawn) // 2] / 2 if drawn else 0
    drawn_area = marker_area(rows) / 4
    drawn_colour, drawn_covered = plane(rows)
    drawn_covered /= 4
    print(f'{name}: path median width {median}, markers {drawn_area} pixels, '
          f'plane {drawn_covered} pixels of {drawn_colour}')
    if abs(median - 3) > 0.5:
        failures.append(f'{name}: the path is {median} pixels wide, not 3')
    if not 0.6 * area <= drawn_area <= 1.3 * area:
        failures.append(f'{name}: the markers cover {drawn_area} pixels, the window {area}')
    if not drawn_colour or abs(drawn_covered - covered) > 0.1 * covered:
        failures.append(f'{name}: the plane does not cover what it covers in the window')
    elif name.endswith('.pdf') and max(abs(a - b) for a, b in zip(drawn_colour, colour)) > 24:
        failures.append(f'{name}: the plane is {drawn_colour}, the window blends it to {colour}')
# A line that passes behind a flat surface on its left and in front of it
# on its right: where the window shows the surface over the line, the page
# shows it too (a page pixel that is black where the window shows the
# surface, with no black window pixel within 2 pixels: a line the page draws
# where the window hides it). Drawn whole over the surface that would be
# about 90 pixels.
window = bmp(work + '/behind.bmp')
h, w = len(window), len(window[0])
surface_colour = lambda p: max(p) - min(p) > 60
line_black = lambda p: max(p) < 110
def near_line(x, y, r=2):
    return any(line_black(window[j][i]) for j in range(max(0, y - r), min(h, y + r + 1))
               for i in range(max(0, x - r), min(w, x + r + 1)))
for name in ('behind.eps', 'behind.pdf'):
    page = ppm(work + '/' + name + '.ppm')
    shown = sum(1 for y in range(h) for x in range(w)
                if surface_colour(window[y][x]) and line_black(page[y][x]) and not near_line(x, y))
    print(f'{name}: {shown} pixels of the line drawn where the window hides it')
    if shown > 30:
        failures.append(f'{name}: the line is drawn over the surface where the window hides it')
# The colour scale's frame. Its dark line down the bar's left side runs the
# bar's whole length on the page as in the window (a line sorted as one
# depth among the bar's faces showed on part of it only, as if the bar
# changed there). And the window draws the whole outline of the flat bar
# (its faces set back behind their edges, which would otherwise fight over
# the same depths, so that the window showed one side only), and the page
# draws what the window does. Counted: rows of the bar (its colours in the
# right fifth of the picture) whose first (last) coloured pixel has no dark
# pixel just left (right) of it.
for name in ('scale.bmp', 'scale.pdf'):
    rows = bmp(work + '/' + name) if name.endswith('.bmp') else ppm(work + '/' + name + '.ppm')
    w = len(rows[0])
    coloured = lambda p: max(p) - min(p) > 60
    dark = lambda p: max(p) < 110
    bar = [row for row in rows if any(coloured(p) for p in row[w * 4 // 5:])]
    for side in ('left', 'right'):
        unframed = 0
        for row in bar:
            edge = [x for x in range(w * 4 // 5, w) if coloured(row[x])]
            beside = range(edge[0] - 2, edge[0]) if side == 'left' else \
                range(edge[-1] + 1, min(w, edge[-1] + 3))
            unframed += not any(dark(row[x]) for x in beside)
        print(f'{name}: {len(bar)} rows of the colour bar, {unframed} without its {side} frame')
        if len(bar) < 100 or unframed > 30:
            failures.append(f'{name}: the colour bar lacks its {side} frame on {unframed} of {len(bar)} rows')
# Point markers coloured one by one: a red and a green marker on the page
# as in the window (a colour given inside a run of points must stay with
# its point, not take the run's last colour for all).
red = lambda p: p[0] > 180 and p[1] < 90 and p[2] < 90
green = lambda p: p[1] > 180 and p[0] < 90 and p[2] < 90
for name in ('hues.bmp', 'hues.eps', 'hues.pdf'):
    rows = bmp(work + '/' + name) if name.endswith('.bmp') else ppm(work + '/' + name + '.ppm')
    reds = sum(red(p) for row in rows for p in row)
    greens = sum(green(p) for row in rows for p in row)
    print(f'{name}: {reds} red and {greens} green pixels')
    if reds < 16 or greens < 16:
        failures.append(f'{name}: the markers lost their own colours')
# Scenes of several objects, each page held to the window's picture block
# by block: in every 24 x 24 block of the window's picture that is not all
# white, the page's mean colour (its pixels at 144 dots per inch taken two
# by two) lies within 24 of the window's on each channel. A surface lies in
# a filled grid plane, which the window sets back behind it; in fog, a
# filled plane in front of the surface still covers it; fog fades a
# surface and a sphere; two lines change colour along them, smoothly, and
# flat-shaded (one colour each) beside a flat-shaded surface; a sphere
# drawn without the depth test covers the surface drawn before it, and a
# box drawn after it with the test covers the sphere; a viewport of no
# size after a sphere and a box leaves the page the window's; a string's
# letters are those the window draws; box axes in a user box are drawn
# before the sphere in it.
for scene in ('inface', 'planes', 'fogged', 'shaded', 'flat', 'untested', 'viewport', 'text',
              'boxed'):
    window = bmp(f'{work}/{scene}.bmp')
    for name in (scene + '.eps', scene + '.pdf'):
        page = halved(ppm(f'{work}/{name}.ppm'))
        if (len(page[0]), len(page)) != (len(window[0]), len(window)):
            failures.append(f'{name}: page size differs from the window')
            continue
        off, shown = blocks_off(window, page)
        print(f'{name}: {off} of {shown} blocks differ from the window')
        if shown < 10 or off:
            failures.append(f'{name}: {off} of {shown} blocks differ from the window')
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
EOF

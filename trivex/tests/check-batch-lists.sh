#!/usr/bin/env bash
# Scenes of several objects through the real vorn.exe --batch, each
# exported as a BMP file from its compiled lists, again after ModifyTrivex
# listMode=0, and as EPS and PDF pages (drawn without lists, through GL's
# feedback): an isosurface in its constant colour before one in the
# current colour, a texture before a surface, a lit surface before box axes
# with grid planes, tick labels and box edges along grid planes, fog
# before boxes and grid planes, and a positional light before a shiny box
# and box markers.
# The two BMP files of a scene hold the same pixels; and the pages show
# what the window shows, measured as the export check measures a page
# (check-batch-export.sh): in every 24 x 24 block of the window's picture
# that is not all white, the page's mean colour lies within 24 of the
# window's on each channel: for the isosurfaces, the lit surface and the
# lit boxes. A page draws no texture; and it writes tick labels as text of
# its own and sorts planes and surfaces by depth as wholes (the export
# check looks at those by themselves): the other scenes are held to their
# BMP files only.
#   check-batch-lists.sh BINARY-FOLDER
. "$(dirname "$0")/batch-run.sh" batch-lists "$@"

cat >"$work/lists.vorn" <<'EOF'
Make/O/N=(10,10,10) vol = (p - 4.5)^2 + (q - 4.5)^2 + (r - 4.5)^2
Make/O/N=(9,11,8) bubble = (p - 3)^2 + (q - 6)^2 / 2 + (r - 4)^2 * 1.5
Make/O/N=(40,60) hills = sin(p / 6) * cos(q / 9)
Make/O/N=(20,20) ripple = cos(sqrt((p - 10)^2 + (q - 10)^2) / 2)
Make/O/N=(189,338) wide = sin(p / 20) * cos(q / 25)
Make/B/U/O/N=(16,2,4) texels = mod(37 * p + 91 * q + 53 * r, 256)
EOF
# scene NAME: appends the scene's lines (standard input) and its exports:
# BMP from the lists, BMP without them, EPS and PDF.
scene() {
  cat >>"$work/lists.vorn"
  cat >>"$work/lists.vorn" <<EOF
ExportTrivex/O/P=out AS="$1-lists.bmp"
ModifyTrivex/N=$1 listMode=0
ExportTrivex/O/P=out AS="$1-direct.bmp"
ExportTrivex/O/P=out AS="$1.eps" EPS
ExportTrivex/O/P=out AS="$1.pdf" PDF
EOF
}
scene iso <<'EOF'
NewTrivex/N=iso/W=(10,10,250,250)
AppendToTrivex/D isoSurface=vol,name=first
ModifyTrivex ModifyObject=first property={isoValue,10}
ModifyTrivex ModifyObject=first property={surfaceColorType,1}
AppendToTrivex/D isoSurface=bubble,name=second
ModifyTrivex ModifyObject=second property={isoValue,6}
ModifyTrivex ModifyObject=second property={surfaceColorType,0}
EOF
scene textured <<'EOF'
NewTrivex/N=textured/W=(10,10,250,250)
AppendToTrivex/D texture=skin
ModifyTrivex ModifyObject=skin property={SRCWAVE,texels}
ModifyTrivex ModifyObject=skin property={WIDTH,16}
ModifyTrivex ModifyObject=skin property={HEIGHT,2}
AppendToTrivex/D surface=ripple
EOF
scene lit <<'EOF'
NewTrivex/N=lit/W=(10,10,250,250)
AppendToTrivex/D light=Directional,name=sun
AppendToTrivex/D surface=wide,name=land
ModifyTrivex ModifyObject=land property={calcNormals,1}
AppendToTrivex/D axes=boxAxes,name=box
ModifyTrivex ModifyObject=box,property={0,GRIDTYPE,1}
ModifyTrivex EULER={-60,20,-30}
EOF
scene labels <<'EOF'
NewTrivex/N=labels/W=(10,10,250,250)
AppendToTrivex/D surface=hills,name=land
AppendToTrivex/D axes=boxAxes,name=box
ModifyTrivex ModifyObject=box,property={-1,TICKS,3}
ModifyTrivex ModifyObject=box,property={5,GRIDTYPE,1}
ModifyTrivex ModifyObject=box,property={2,GRIDTYPE,1}
ModifyTrivex EULER={38.8,-4.4,-68.8}
EOF
scene edges <<'EOF'
NewTrivex/N=edges/W=(10,10,250,250)
AppendToTrivex/D light=Directional,name=sun
ModifyTrivex light=sun property={position,-0.163,0.867,0.498,0}
AppendToTrivex/D surface=hills,name=land
ModifyTrivex ModifyObject=land property={calcNormals,1}
AppendToTrivex/D axes=boxAxes,name=box
ModifyTrivex ModifyObject=box,property={3,GRIDTYPE,33}
ModifyTrivex ModifyObject=box,property={4,GRIDTYPE,1}
ModifyTrivex EULER={56.6,14.5,-28.3}
EOF
scene fogbox <<'EOF'
NewTrivex/N=fogbox/W=(10,10,250,250)
AppendToTrivex/D fog=f
AppendToTrivex/D attribute=color={0.9,0.6,0.3,1}
AppendToTrivex/D box={1.2,1.2,1.2},name=b
AppendToTrivex/D surface=ripple,name=land
AppendToTrivex/D axes=boxAxes,name=box
ModifyTrivex ModifyObject=box,property={0,GRIDTYPE,1}
ModifyTrivex ModifyObject=box,property={2,GRIDTYPE,1}
ModifyTrivex EULER={13,33,51}
EOF
scene shiny <<'EOF'
NewTrivex/N=shiny/W=(10,10,250,250)
AppendToTrivex/D light=Positional,name=lamp
ModifyTrivex light=lamp property={position,0.3,0.4,1.2,1}
ModifyTrivex light=lamp property={specular,1,1,1,1}
AppendToTrivex attribute specular={1,1,1,1,1032},name=shiny
AppendToTrivex attribute shininess={30,1032},name=polish
AppendToTrivex/D box={1,1,1},name=b
ModifyTrivex setObjectAttribute={b,shiny}, setObjectAttribute={b,polish}
Make/O/N=(6,3) spots = 0.7 * sin(p + q * 2)
AppendToTrivex/D scatter=spots,name=sc
ModifyTrivex ModifyObject=sc property={Shape,5}
ModifyTrivex ModifyObject=sc property={size,0.4}
ModifyTrivex EULER={25,-35,10}
EOF
echo 'Print "batch lists done"' >>"$work/lists.vorn"

vorn_batch 280 "$work/lists.vorn" "$work/history.txt" "batch lists done" \
  --path "out=$(winpath "$work")"

python3 - "$work" "$(dirname "$0")" <<'EOF'
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from pictures import bmp, page_failures

failures = []
for scene in ('iso', 'textured', 'lit', 'labels', 'edges', 'fogbox', 'shiny'):
    listed = bmp(f'{work}/{scene}-lists.bmp')
    direct = bmp(f'{work}/{scene}-direct.bmp')
    differing = sum(a != b for row_a, row_b in zip(listed, direct) for a, b in zip(row_a, row_b))
    drawn = sum(p != (255, 255, 255) for row in listed for p in row)
    print(f'{scene}: {drawn} pixels drawn, {differing} differ between lists and no lists')
    if drawn < 2000:
        failures.append(f'{scene}: the window shows too little')
    if differing:
        failures.append(f'{scene}: {differing} pixels differ between lists and no lists')
    if scene not in ('iso', 'lit', 'shiny'):
        continue
    failures += page_failures(work, scene, listed)
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
EOF

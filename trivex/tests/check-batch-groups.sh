#!/usr/bin/env bash
# Scenes of several objects that once drew otherwise by one road than by
# another, through the real vorn.exe --batch: a voxelgram of cubes and a
# sphere inside a group under a positional light, beside the same entries
# at the top; a group whose list switches the matrix mode after a box,
# beside the same entries at the top switching it back; box axes before a
# voxelgram, exported once and again; a shiny box after a popped push that
# enclosed a colour scale, a texture, a surface and ClearTexture, under a
# positional light with specular and shininess entries; a colour set
# inside a group, beside the same entries at the top with the colour
# before the group given again after them.
# Each scene is exported as a BMP file from its compiled lists, again from
# the window that its recreation macro rebuilds, after ModifyTrivex
# listMode=0, and as EPS and PDF pages. The BMP files of a scene hold the
# same pixels, a group's the same as its entries at the top, the first
# export the same as the second; the pages show what the window shows
# (measured as check-batch-lists.sh measures them; the popped scene's
# surface is textured, which a page does not draw, so it is held to its BMP
# files only); and the history holds no GL error, no "BUG" line and no
# unbalanced stack but the popped scene's while its pop is not typed yet.
#   check-batch-groups.sh BINARY-FOLDER
. "$(dirname "$0")/batch-run.sh" batch-groups "$@"

cat >"$work/groups.vorn" <<'EOF'
Make/O/N=(6,5,4) lab = p + q + r
Make/O/N=(8,8,8) voln = mod(p * q + r, 4)
Make/O/N=(20,20) ripple = cos(sqrt((p - 10)^2 + (q - 10)^2) / 2)
Make/B/U/O/N=(16,2,4) texels = mod(37 * p + 91 * q + 53 * r, 256)
EOF
# scene NAME: appends the scene's lines (standard input) and its exports:
# BMP from the lists, BMP of the rebuilt window, BMP without lists, EPS and
# PDF.
scene() {
  cat >>"$work/groups.vorn"
  cat >>"$work/groups.vorn" <<EOF
ExportTrivex/O/P=out AS="$1-lists.bmp"
WindowMacro $1
DoWindow/K $1
Execute S_WindowMacro
ExportTrivex/O/P=out AS="$1-macro.bmp"
ModifyTrivex/N=$1 listMode=0
ExportTrivex/O/P=out AS="$1-direct.bmp"
ExportTrivex/O/P=out AS="$1.eps" EPS
ExportTrivex/O/P=out AS="$1.pdf" PDF
EOF
}
# The voxelgram (cubes in a corner that share no face, which the page's
# depth sort orders as the window does) and the sphere, in the current
# scene.
voxels='AppendToTrivex/D voxelgram=lab,name=va
ModifyTrivex ModifyObject=va property={VALUERGBA,0,0,1,0,0,1}
ModifyTrivex ModifyObject=va property={VALUERGBA,1,2,0,0.6,1,1}
ModifyTrivex ModifyObject=va property={MODE,1}
AppendToTrivex/D sphere={0.35,24,24},name=ball'
lamp='AppendToTrivex/D light=Positional,name=lamp
ModifyTrivex light=lamp property={position,1.5,2,6,1}
AppendToTrivex/D attribute=color={0.9,0.6,0.3,1}'
scene grouped <<EOF
NewTrivex/N=grouped/W=(10,10,250,250)
$lamp
AppendToTrivex/D group,name=g
ModifyTrivex currentGroupObject="g"
$voxels
ModifyTrivex currentGroupObject="::"
ModifyTrivex EULER={-60,20,-30}
EOF
scene ungrouped <<EOF
NewTrivex/N=ungrouped/W=(10,10,250,250)
$lamp
$voxels
ModifyTrivex EULER={-60,20,-30}
EOF
scene modegroup <<'EOF'
NewTrivex/N=modegroup/W=(10,10,250,250)
AppendToTrivex/D light=Directional,name=sun
AppendToTrivex/D box={0.4,0.4,0.4},name=b0
AppendToTrivex/D group,name=g
ModifyTrivex currentGroupObject="g"
AppendToTrivex/D box={0.8,0.3,0.3},name=b
ModifyTrivex opName=mm, operation=matrixMode, data=5889
ModifyTrivex currentGroupObject="::"
ModifyTrivex opName=shift, operation=translate, data={0.5,0.5,0}
AppendToTrivex/D sphere={0.3,16,16},name=ball
ModifyTrivex EULER={20,30,10}
EOF
scene modetop <<'EOF'
NewTrivex/N=modetop/W=(10,10,250,250)
AppendToTrivex/D light=Directional,name=sun
AppendToTrivex/D box={0.4,0.4,0.4},name=b0
AppendToTrivex/D box={0.8,0.3,0.3},name=b
ModifyTrivex opName=mm, operation=matrixMode, data=5889
ModifyTrivex opName=back, operation=matrixMode, data=5888
ModifyTrivex opName=shift, operation=translate, data={0.5,0.5,0}
AppendToTrivex/D sphere={0.3,16,16},name=ball
ModifyTrivex EULER={20,30,10}
EOF
# The first export of the axes, before anything else draws the window
# anew, and a second one.
cat >>"$work/groups.vorn" <<'EOF'
NewTrivex/N=axesvox/W=(10,10,250,250)
AppendToTrivex/D axes=tripletAxes,name=x
AppendToTrivex/D voxelgram=voln,name=v
ExportTrivex/O/P=out AS="axesvox-first.bmp"
ExportTrivex/O/P=out AS="axesvox-second.bmp"
EOF
scene axesvox <<'EOF'
ModifyTrivex ModifyObject=v property={VALUERGBA,0,1,0.2,0.4,1,1}
ModifyTrivex ModifyObject=v property={MODE,1}
ModifyTrivex EULER={25,-35,10}
EOF
scene popped <<'EOF'
NewTrivex/N=popped/W=(10,10,250,250)
AppendToTrivex/D light=Positional,name=lamp
ModifyTrivex light=lamp property={position,0.3,0.4,1.2,1}
ModifyTrivex light=lamp property={specular,1,1,1,1}
AppendToTrivex/D attribute specular={1,1,1,1,1032},name=shiny
AppendToTrivex/D attribute shininess={30,1032},name=polish
ModifyTrivex opName=push, operation=pushAttribute, data=1048575
AppendToTrivex/D colorScale=cs
AppendToTrivex/D texture=skin
ModifyTrivex ModifyObject=skin property={SRCWAVE,texels}
ModifyTrivex ModifyObject=skin property={WIDTH,16}
ModifyTrivex ModifyObject=skin property={HEIGHT,2}
AppendToTrivex/D surface=ripple,name=land
ModifyTrivex opName=clear, operation=ClearTexture
ModifyTrivex opName=pop, operation=popAttribute
AppendToTrivex/D attribute=color={0.9,0.6,0.3,1}
AppendToTrivex/D box={0.6,0.6,0.6},name=b
ModifyTrivex EULER={25,-35,10}
EOF
# A colour set inside a group stays there: the bar inside the group is
# red and the sphere after the group blue, as at the top with the blue
# colour given again after the bar.
scene colgroup <<'EOF'
NewTrivex/N=colgroup/W=(10,10,250,250)
AppendToTrivex/D attribute=color={0,0,1,1},name=blue
AppendToTrivex/D group,name=g
ModifyTrivex currentGroupObject="g"
AppendToTrivex/D attribute=color={1,0,0,1},name=red
AppendToTrivex/D box={1.6,0.15,0.15},name=bar
ModifyTrivex currentGroupObject="::"
AppendToTrivex/D sphere={0.5,24,24},name=ball
ModifyTrivex EULER={20,30,10}
EOF
scene coltop <<'EOF'
NewTrivex/N=coltop/W=(10,10,250,250)
AppendToTrivex/D attribute=color={0,0,1,1},name=blue
AppendToTrivex/D attribute=color={1,0,0,1},name=red
AppendToTrivex/D box={1.6,0.15,0.15},name=bar
ModifyTrivex attribute=blue
AppendToTrivex/D sphere={0.5,24,24},name=ball
ModifyTrivex EULER={20,30,10}
EOF
echo 'Print "batch groups done"' >>"$work/groups.vorn"

vorn_batch 280 "$work/groups.vorn" "$work/history.txt" "batch groups done" \
  --path "out=$(winpath "$work")"

python3 - "$work" "$(dirname "$0")" <<'EOF'
import sys
work = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from pictures import bmp, page_failures

failures = []


def differing(a, b):
    return sum(p != q for row_a, row_b in zip(a, b) for p, q in zip(row_a, row_b))


def same(name_a, name_b):
    a, b = bmp(f'{work}/{name_a}.bmp'), bmp(f'{work}/{name_b}.bmp')
    n = differing(a, b)
    print(f'{name_a} / {name_b}: {n} pixels differ')
    if n:
        failures.append(f'{name_a} / {name_b}: {n} pixels differ')


for scene in ('grouped', 'ungrouped', 'modegroup', 'modetop', 'axesvox', 'popped', 'colgroup',
              'coltop'):
    listed = bmp(f'{work}/{scene}-lists.bmp')
    drawn = sum(p != (255, 255, 255) for row in listed for p in row)
    print(f'{scene}: {drawn} pixels drawn')
    if drawn < 2000:
        failures.append(f'{scene}: the window shows too little')
    same(f'{scene}-lists', f'{scene}-direct')
    same(f'{scene}-lists', f'{scene}-macro')
    if scene not in ('grouped', 'modegroup', 'axesvox', 'colgroup'):
        continue
    failures += page_failures(work, scene, listed)
same('grouped-lists', 'ungrouped-lists')
same('modegroup-lists', 'modetop-lists')
same('colgroup-lists', 'coltop-lists')
same('colgroup-direct', 'coltop-lists')
same('axesvox-first', 'axesvox-second')
first = bmp(f'{work}/axesvox-first.bmp')
if not sum(p != (255, 255, 255) for row in first for p in row):
    failures.append('axesvox-first: the first export is blank')

history = open(f'{work}/history.txt').read().splitlines()
for line in history:
    if ('openGL reports error' in line or 'BUG' in line
            or ('pushed and not popped' in line and 'popped:' not in line)):
        failures.append(f'history: {line}')
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
EOF

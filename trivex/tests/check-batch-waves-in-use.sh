#!/usr/bin/env bash
# Waves that a plot draws cannot be killed, through the real vorn.exe
# --batch with the real modules: Vorn asks every module whether a wave is in
# use before it kills it, and Trivex answers for every wave its objects keep
# (data waves, colour, size, rotation, type and text waves, tick waves,
# textures, matrices), also inside nested groups. The kill fails with Vorn's
# error, KillWaves/Z leaves the wave standing without an error, a folder
# that holds such a wave is not killed either, and the plot redraws from the
# waves it still has. A wave that no object uses any more is killed; the
# browser's shown wave is killed too (the browser does not hold it) and the
# browser goes on.
#   check-batch-waves-in-use.sh BINARY-FOLDER
. "$(dirname "$0")/batch-run.sh" batch-waves-in-use "$@"

# Every wave that an object of the scene below keeps.
used=(hp hm hmc hml hv hvox pt ptc rb sc scc scs scr sct sctx csc lv lbl tex mx gp)

cat >"$work/in-use.vorn" <<'EOF'
Make/O/N=(20,20) hm = sin(p/3)*cos(q/4)
Make/O/N=(8,8,8) hv = p+q+r
Make/O/N=(10,3) hp = p/10*(q+1)
Make/O/N=(4,4) h4 = (p==q)
NewTrivex/N=H/W=(30,30,430,430)
AppendToTrivex/D axes=boxAxes,name=ax
AppendToTrivex/D scatter=hp,name=sc
AppendToTrivex/D group,name=g
ModifyTrivex currentGroupObject="g"
AppendToTrivex/D sphere={0.5,10,10},name=s
ModifyTrivex currentGroupObject="::"
AppendToTrivex/D group,name=g2
ModifyTrivex currentGroupObject="g2"
AppendToTrivex/D box={1,1,1},name=b
Make/O/N=(6,3) gp = p/5*(q+1)
AppendToTrivex/D path=gp,name=deep
ModifyTrivex currentGroupObject="::"
KillWaves/Z hp
ModifyTrivex/N=H EULER={10,10,10}
Make/O/N=(20,20,4) hmc = 0.25*(r+1)
Make/O/N=(20,20,4) hml = 0.2*(r+1)
AppendToTrivex/D surface=hm,name=surf
ModifyTrivex ModifyObject=surf property={surfaceColorType,3}
ModifyTrivex ModifyObject=surf property={surfaceColorWave,hmc}
ModifyTrivex ModifyObject=surf property={lineColorType,3}
ModifyTrivex ModifyObject=surf property={lineColorWave,hml}
AppendToTrivex/D isoSurface=hv,name=iso
Make/O/N=(8,8,8) hvox = p*q+r
AppendToTrivex/D voxelgram=hvox,name=vox
Make/O/N=(12,3) pt = (q==0)*p/11 + (q==1)*sin(p/2) + (q==2)*0.5
Make/O/N=(12,3) rb = (q==0)*p/11 + (q==1)*cos(p/2) + (q==2)*0.5
Make/O/N=(12,4) ptc = 0.25*(q+1)
AppendToTrivex/D path=pt,name=pa
ModifyTrivex ModifyObject=pa property={pathColorType,2}
ModifyTrivex ModifyObject=pa property={pathColorWave,ptc}
AppendToTrivex/D ribbon=rb,name=ri
Make/O/N=(6,3) sc = (p-2.5)*(q+1)/4
Make/O/N=(6,4) scc = 0.2*(q+1)
Make/O/N=(6,4) scr = (q==0)*15*p + (q==3)
Make/O/N=(6,3) scs = 0.05*(p+1)
Make/O/N=6 sct = mod(p,3)
Make/O/T/N=6 sctx = "w" + num2str(p)
AppendToTrivex/D scatter=sc,name=sc1
ModifyTrivex ModifyObject=sc1 property={typeWave,sct}
ModifyTrivex ModifyObject=sc1 property={colorWave,scc}
ModifyTrivex ModifyObject=sc1 property={sizeWave,scs}
ModifyTrivex ModifyObject=sc1 property={rotationWave,scr}
AppendToTrivex/D scatter=sc,name=sc2
ModifyTrivex ModifyObject=sc2 property={textWave,sctx}
Make/O/N=(5,4) csc = 0.2*(q+1)
AppendToTrivex/D colorScale=cs
ModifyTrivex ModifyObject=cs property={colorWave,csc}
Make/O/N=3 lv = {0.5, 1, 2}
Make/O/T/N=3 lbl = {"low", "mid", "high"}
ModifyTrivex ModifyObject=ax,property={0,TICKLEVELWAVE,lv}
ModifyTrivex ModifyObject=ax,property={0,TICKLABELWAVE,lbl}
Make/O/N=(16,16,4) tex = 16*p + q
AppendToTrivex texture=tx
ModifyTrivex ModifyObject=tx property={SRCWAVE,tex}
Make/O/N=(4,4) mx = (p == q)
AppendToTrivex/D matrix4x4=mx,name=m4
EOF
# The kills: each used wave with /Z (no error, the wave stays), then without
# (Vorn's error), each followed by a redraw that reads every wave.
{
  for w in "${used[@]}"; do
    echo "KillWaves/Z $w"
    echo "ModifyTrivex/N=H EULER={20,30,40}"
    echo "KillWaves $w"
  done
  printf 'Print "kept:"'
  for w in "${used[@]}"; do printf ', exists("%s")' "$w"; done
  echo
  cat <<'EOF'
KillWaves/Z h4
Print "unused killed:", exists("h4")
NewDataFolder/O root:held
Make/O/N=(5,3) root:held:hw = p*q
AppendToTrivex/D scatter=root:held:hw,name=heldScatter
KillDataFolder/Z root:held
Print "held folder:", exists("root:held:hw")
KillDataFolder root:held
Make/O/N=(5,3) source = 2*p + q
Duplicate/O source, root:held:hw
ModifyTrivex/N=H EULER={5,5,5}
SetDataFolder root:held
Print "overwritten:", hw[4][2], numpnts(hw)
SetDataFolder root:
RemoveFromTrivex object=heldScatter
KillDataFolder root:held
Print "released folder:", exists("root:held:hw")
RemoveFromTrivex object=sc2
KillWaves sctx
Print "released wave:", exists("sctx")
Make/O/N=(30,30) shown = p*q
CreateBrowser
ModifyBrowser SHOWINFO=1, SHOWPLOT=1, SELECTLIST="root:shown;"
KillWaves shown
ModifyBrowser SELECTLIST="root:hm;"
Print "browser's wave killed:", exists("shown")
ModifyTrivex/N=H EULER={0,0,0}
Print "waves in use done"
EOF
} >>"$work/in-use.vorn"

vorn_batch 200 "$work/in-use.vorn" "$work/history.txt" "waves in use done"
failed=0
expect() {  # a line of the history that must be there
  if ! grep -qxF -- "$1" "$work/history.txt"; then echo "missing: $1"; failed=1; fi
}
# answer COMMAND [N]: the history's lines of COMMAND (its first N, when N
# is given) with the line after each, its answer. Taken whole into a string
# before a check reads it, so that the check never ends the reading early.
answer() {
  grep ${2:+-m "$2"} -A1 -xF -- "> $1" "$work/history.txt" || true
}
for w in "${used[@]}"; do
  # /Z: no error line after it; without: Vorn's error.
  if grep -q "Error" <<<"$(answer "KillWaves/Z $w")"; then
    echo "KillWaves/Z $w reported an error"; failed=1
  fi
  if ! grep -qxF "  Error: The object is in use." <<<"$(answer "KillWaves $w")"; then
    echo "KillWaves $w was not refused as in use"; failed=1
  fi
done
kept="  kept:"
for _ in "${used[@]}"; do kept+="  1"; done
expect "$kept"
expect "  unused killed:  0"
expect "  held folder:  1"
expect "  overwritten:  10  15"
expect "  released folder:  0"
expect "  released wave:  0"
expect "  browser's wave killed:  0"
if grep -n -e "BUG" -e "openGL reports error" -e "Error in" "$work/history.txt"; then
  echo "diagnostic lines in the history"; failed=1
fi
# The folder kill without /Z is refused as the wave kills are.
if ! grep -qxF "  Error: The object is in use." <<<"$(answer "KillDataFolder root:held" 1)"; then
  echo "KillDataFolder of a folder with a wave in use was not refused"; failed=1
fi
[ "$failed" = 0 ] || cat "$work/history.txt"
exit "$failed"

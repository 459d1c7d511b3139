#!/usr/bin/env bash
# Commands a user types, run through the real vorn.exe --batch: a property
# change of an object inside a group scene, a voxelgram drawn point by point
# without compiled lists, and a light's position given without braces at
# the end of the command. The history must hold no diagnostic line ("BUG:",
# "openGL reports error") and the light must have taken its position.
#   check-batch-quiet.sh BINARY-FOLDER
. "$(dirname "$0")/batch-run.sh" batch-quiet "$@"

cat >"$work/quiet.vorn" <<'EOF'
NewTrivex/N=w
AppendToTrivex/D group,name=g
ModifyTrivex currentGroupObject="g"
AppendToTrivex/D sphere={0.5,10,10},name=s
ModifyTrivex ModifyObject=s property={RADIUS,0.25}
ModifyTrivex ModifyObject=s property={SLICES,12}
ModifyTrivex currentGroupObject="::"
Make/O/N=(4,4,4) vol = p+q+r
AppendToTrivex/D voxelgram=vol
ModifyTrivex ModifyObject=voxelgram0 property={VALUERGBA,0,3,1,0,0,1}
ModifyTrivex listMode=0
ModifyTrivex stopRotation
AppendToTrivex/D light=Directional,name=L
ModifyTrivex light=L position=0.1,0.2,0.3,0
GetTrivex objectList
Print S_trivexObjectList
Print "batch quiet done"
EOF

vorn_batch 120 "$work/quiet.vorn" "$work/history.txt" "batch quiet done"
failed=0
if grep -n -e "BUG" -e "openGL reports error" -e "Error in" "$work/history.txt"; then
  echo "diagnostic lines in the history"; failed=1
fi
if ! grep -q "property={ position,0.1,0.2,0.3,0}" "$work/history.txt"; then
  echo "the light did not take its position"; failed=1
fi
[ "$failed" = 0 ] || cat "$work/history.txt"
exit "$failed"

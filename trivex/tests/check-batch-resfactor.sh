#!/usr/bin/env bash
# An output resolution factor whose picture cannot be made, through the real
# vorn.exe --batch, in two runs that share their preferences (as a user's
# runs of Vorn do). The first run exports a BMP at factor 2, then sets the
# factor 1e6, which no capture of the window could use: the setting is
# refused with its error and a history line that names the factor and the
# picture's size (the window's size times the factor), and the window keeps
# factor 2, so the next export is made at 2. The second run's new window
# must export at the last factor that worked (2), not at 1e6.
#   check-batch-resfactor.sh BINARY-FOLDER
. "$(dirname "$0")/batch-run.sh" batch-resfactor "$@"
mkdir -p "$work/out"

cat >"$work/first.vorn" <<'EOF'
NewTrivex/N=w/W=(40,40,340,240)
AppendToTrivex/D sphere={0.5,20,20}
ModifyTrivex outputResFactor=2
ExportTrivex/O/P=out AS="two.bmp"
ModifyTrivex outputResFactor=1e6
ExportTrivex/O/P=out AS="huge.bmp"
Print "first run done"
EOF
cat >"$work/second.vorn" <<'EOF'
NewTrivex/N=w/W=(40,40,340,240)
AppendToTrivex/D sphere={0.5,20,20}
ExportTrivex/O/P=out AS="second.bmp"
Print "second run done"
EOF

run() {
  vorn_batch 120 "$work/$1" "$2" "$3" --path "out=$(winpath "$work/out")"
}

# The width and height of a BMP file's picture.
bmpSize() {
  od -An -t d4 -j 18 -N 8 "$1" | awk '{print $1, $2}'
}

failed=0
run first.vorn "$work/first.txt" "first run done"
if [ ! -s "$work/out/two.bmp" ]; then
  echo "the first run did not export at factor 2:"; cat "$work/first.txt"; exit 1
fi
read -r w2 h2 < <(bmpSize "$work/out/two.bmp")
w=$((w2 / 2)); h=$((h2 / 2))
expected="Trivex cannot make a picture of ${w}000000 x ${h}000000 pixels: the window's $w x $h pixels times the output resolution factor 1e+06."
if ! grep -qF "$expected" "$work/first.txt"; then
  echo "no history line naming the factor and the size; expected: $expected"; failed=1
fi
if ! grep -qF "The picture cannot be made at the window's size times its output resolution factor." \
  "$work/first.txt"; then
  echo "the factor 1e6 was not refused with its error"; failed=1
fi
if [ ! -s "$work/out/huge.bmp" ]; then
  echo "the export after the refused factor made no picture"; failed=1
else
  read -r wh hh < <(bmpSize "$work/out/huge.bmp")
  if [ "$wh $hh" != "$w2 $h2" ]; then
    echo "the export after the refused factor made $wh x $hh, not $w2 x $h2 at the kept factor 2"
    failed=1
  fi
fi

run second.vorn "$work/second.txt" "second run done"
if [ ! -s "$work/out/second.bmp" ]; then
  echo "the second run's window could not export:"; cat "$work/second.txt"; failed=1
else
  read -r ws hs < <(bmpSize "$work/out/second.bmp")
  if [ "$ws $hs" != "$w2 $h2" ]; then
    echo "the second run exported $ws x $hs, not $w2 x $h2 at the last factor that worked (2)"
    failed=1
  fi
fi
if grep -n -e "cannot make a picture" -e "unknown error" "$work/second.txt"; then
  echo "the second run's export failed"; failed=1
fi
[ "$failed" = 0 ] || { cat "$work/first.txt"; cat "$work/second.txt"; }
exit "$failed"

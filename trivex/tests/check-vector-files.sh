#!/usr/bin/env bash
# Reads the EPS and PDF files that trivex_test's ExportTest wrote with
# Ghostscript: each must be read without error and mark its page (the
# bounding box of what is drawn is not empty).
#   check-vector-files.sh FOLDER
set -euo pipefail
folder="$1"
status=0
for file in "$folder/trivex-export.eps" "$folder/trivex-export.pdf" "$folder/trivex-dense.eps"; do
  if [ ! -s "$file" ]; then
    echo "missing: $file"; status=1; continue
  fi
  extra=()
  [[ "$file" == *.eps ]] && extra=(-dEPSCrop)
  if ! box="$(gs -q -dSAFER -dBATCH -dNOPAUSE "${extra[@]}" -sDEVICE=bbox "$file" 2>&1)"; then
    echo "Ghostscript cannot read $file: $box"; status=1; continue
  fi
  # %%BoundingBox: llx lly urx ury; a blank page gives 0 0 0 0.
  read -r llx lly urx ury < <(echo "$box" | awk '/^%%BoundingBox:/ { print $2, $3, $4, $5; exit }')
  if [ -z "${urx:-}" ] || [ $((urx - llx)) -le 10 ] || [ $((ury - lly)) -le 10 ]; then
    echo "blank page: $file ($box)"; status=1; continue
  fi
  echo "ok: $file ($llx $lly $urx $ury)"
done
exit $status

# Sourced by the checks whose runs share a scratch Wine prefix that no
# Windows program runs over. scratch_prefix PREFIX makes PREFIX with a
# registry file that marks it as made (so that no run makes it anew).
# scratch_prefix_stop PREFIX ends what the runs over it left running: the
# Xvfb that its display file names and its wineserver.
scratch_prefix() {
  mkdir -p "$1"
  printf 'WINE REGISTRY Version 2\n' >"$1/system.reg"
}
scratch_prefix_stop() {
  local pid=""
  read -r _ pid _ 2>/dev/null <"$1.display" || true
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  WINEPREFIX="$1" /usr/lib/wine/wineserver -k 2>/dev/null || true
}

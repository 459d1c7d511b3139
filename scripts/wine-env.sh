# Sourced by the test and demo scripts: a private Xvfb display and a warmed,
# persistent wineserver over a Wine prefix inside the build tree. Everything
# started here is stopped again by process id in wine_env_stop.

WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
WINE_ENV_PIDS=()

wine_env_start() {
  local build="$1"
  export WINEPREFIX="$build/wineprefix"
  export WINEDEBUG="${WINEDEBUG:--all}"
  export WINEARCH=win64
  # No Mono or Gecko installers: nothing here needs them.
  export WINEDLLOVERRIDES="mscoree,mshtml="

  local dfile
  dfile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dfile" >/dev/null 2>&1 &
  WINE_ENV_PIDS+=($!)
  local i
  for i in $(seq 1 100); do
    [ -s "$dfile" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(head -n1 "$dfile")"
  rm -f "$dfile"

  "$WINESERVER" -f -p </dev/null >/dev/null 2>&1 &
  WINE_ENV_PIDS+=($!)
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$WINE64" wineboot --init </dev/null >/dev/null 2>&1 || true
  fi
  # Without a window manager on the display, Wine waits two seconds for each
  # window it hides unless its windows are unmanaged.
  if ! grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
      </dev/null >/dev/null 2>&1 || true
  fi
  # Start Wine's service processes now, away from any caller's pipes.
  "$WINE64" cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
}

wine_env_stop() {
  local pid
  # Wine's service processes of this prefix end with its server.
  "$WINESERVER" -k </dev/null >/dev/null 2>&1 || true
  for pid in "${WINE_ENV_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${WINE_ENV_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  WINE_ENV_PIDS=()
}

# Sourced by the test, demo, benchmark, run and GUI scripts. wine_env_start:
# a private Xvfb display and a warmed, persistent wineserver over the Wine
# prefix inside the build tree that the tests use. wine_gui_start: the same
# wineserver over a prefix of the GUI's own, on the display the user looks
# at. Everything started here is stopped again by process id in
# wine_env_stop.
#
# Several runs may use one prefix at once (the tests beside the demo or the
# benchmark, two GUI sessions). Each run holds a shared lock on the file
# PREFIX.lock beside the prefix from its start to its stop (through a small
# process of its own, which ends with the run's shell in any case), and only
# a run that can then take that lock alone, the last one, stops the
# prefix's wineserver, which would end every Windows process over the
# prefix, and the tests' prefix's Xvfb, which its runs share as well. The prefix is made under a lock of its own (PREFIX.setup.lock), so
# that a second run waits until it is ready.

WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
WINE_ENV_PIDS=()
WINE_SERVER_PID=""
WINE_LOCK_HOLDER=""

# The environment of Wine over the prefix $1, its persistent server and, on
# the prefix's first use, the prefix itself.
wine_prefix_start() {
  mkdir -p "$(dirname "$1")"
  # Wine takes only an absolute prefix.
  WINEPREFIX="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  export WINEPREFIX
  export WINEDEBUG="${WINEDEBUG:--all}"
  export WINEARCH=win64
  # No Mono or Gecko installers: nothing here needs them.
  export WINEDLLOVERRIDES="mscoree,mshtml="

  local held
  held="$(mktemp)"
  rm -f "$held"
  (flock -s 9 && : > "$held" && exec tail --pid=$$ -f /dev/null) \
    9>"$WINEPREFIX.lock" </dev/null >/dev/null 2>&1 &
  WINE_LOCK_HOLDER=$!
  while [ ! -e "$held" ]; do sleep 0.05; done
  rm -f "$held"
  [ "${2:-}" = xvfb ] && wine_shared_display
  # With a server already running over the prefix, this one ends at once.
  "$WINESERVER" -f -p </dev/null >/dev/null 2>&1 &
  WINE_SERVER_PID=$!
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Wine: creating the prefix $WINEPREFIX (once, about 20 s)" >&2
  fi
  flock -o "$WINEPREFIX.setup.lock" bash -c \
    '[ -f "$WINEPREFIX/system.reg" ] || "$0" wineboot --init' "$WINE64" \
    </dev/null >/dev/null 2>&1 || true
}

# The private Xvfb display of the prefix's runs, one for all of them (Wine's
# service processes, which the runs share, live on the display of the run
# that started them): the display and the Xvfb's process id are kept in
# PREFIX.display; the first run starts it and the last one stops it.
wine_shared_display() {
  local file="$WINEPREFIX.display" display="" pid="" comm="" dfile fd
  exec {fd}>"$WINEPREFIX.setup.lock"
  flock "$fd"
  read -r display pid 2>/dev/null < "$file" || true
  if [ -n "$pid" ]; then read -r comm < "/proc/$pid/comm" 2>/dev/null || true; fi
  if [ "$comm" != Xvfb ]; then
    dfile="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dfile" {fd}>&- \
      </dev/null >/dev/null 2>&1 &
    pid=$!
    while [ ! -s "$dfile" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    display="$(head -n1 "$dfile")"
    rm -f "$dfile"
    echo "$display $pid" > "$file"
  fi
  exec {fd}>&-
  export DISPLAY=":$display"
}

wine_env_start() {
  local build="$1"
  # Mesa writes its shader cache from a thread of the lowest priority, which
  # a process joins when it exits. Wineserver kills (SIGKILL) a process that
  # is still there half a second after its last Windows thread ended, so on
  # a busy machine, where that thread waits long for a CPU, a test program
  # whose tests all passed was reported killed. Without the cache there is
  # no such thread, and every program ends with its own exit code.
  export MESA_SHADER_CACHE_DISABLE=true

  wine_prefix_start "$build/wineprefix" xvfb
  # Without a window manager on the display, Wine waits two seconds for each
  # window it hides unless its windows are unmanaged.
  if ! grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
      </dev/null >/dev/null 2>&1 || true
  fi
  # Start Wine's service processes now, away from any caller's pipes.
  "$WINE64" cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
}

# The GUI's windows open on the display that $DISPLAY names: fails, saying
# so, when it names none or one that cannot be opened (xdpyinfo, from
# x11-utils, which setup.sh installs).
wine_gui_check() {
  if [ -z "${DISPLAY:-}" ]; then
    echo "The stand-in's frame opens on \$DISPLAY, which is not set" >&2
    return 1
  fi
  if ! timeout 20 xdpyinfo >/dev/null 2>&1; then
    echo "The stand-in's frame cannot be opened on the display $DISPLAY:" \
      "no X server there lets this user open a window" >&2
    return 1
  fi
}

# The GUI's Wine, on the user's display, over the prefix wineprefix-gui of
# the build tree $1: its windows are managed by the user's window manager,
# and stopping it never touches a test run's Wine.
wine_gui_start() {
  wine_gui_check
  wine_prefix_start "$1/wineprefix-gui"
}

wine_env_stop() {
  local pid
  if [ -n "$WINE_LOCK_HOLDER" ]; then
    kill "$WINE_LOCK_HOLDER" 2>/dev/null || true
    wait "$WINE_LOCK_HOLDER" 2>/dev/null || true
    # The last run over the prefix stops its server, and with it Wine's
    # service processes, before a run waiting to start starts a new one;
    # otherwise the server stays for the runs still using the prefix.
    if flock -x -n "$WINEPREFIX.lock" bash -c '"$0" -k; timeout 10 "$0" -w
        if read -r display pid < "$1"; then kill "$pid"; fi; rm -f "$1"; true' \
      "$WINESERVER" "$WINEPREFIX.display" </dev/null >/dev/null 2>&1; then
      wait "$WINE_SERVER_PID" 2>/dev/null || true
    fi
    WINE_LOCK_HOLDER=""
    WINE_SERVER_PID=""
  fi
  for pid in "${WINE_ENV_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${WINE_ENV_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  WINE_ENV_PIDS=()
}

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
# prefix, and the tests' prefix's Xvfb, which its runs share as well. The
# prefix is made under a lock of its own (PREFIX.setup.lock), so that a
# second run waits until it is ready. What the runs share (the Xvfb, the
# wineserver and Wine's service processes) runs in a session of its own
# (wine_detached), so that a Ctrl+C or a closed terminal in the run that
# started it ends none of it under the other runs. Run by itself it only
# says so (--help: these lines).
[ "${BASH_SOURCE[0]}" != "$0" ] || { . "$(dirname "$0")/usage.sh" && sourced_only "$@"; }

WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
WINE_SERVER_PID=""
WINE_LOCK_HOLDER=""

# Starts the command $@ in the background in a session of its own: a Ctrl+C
# in a terminal goes to the whole process group of the run there, and a
# closed terminal hangs up its session, but other runs may still use what
# this run started. $! is its process id. Job control is off meanwhile (in
# an interactive shell that sourced this file): a job that leads a process
# group of its own would make setsid fork, and $! name the parent that ends.
wine_detached() {
  local options="$-"
  set +m
  setsid "$@" &
  [[ "$options" != *m* ]] || set -m
}

# Runs Wine with the arguments $@ in a session of its own and waits for it:
# the first Windows program over a prefix starts Wine's service processes,
# which stay in its session and serve every run of the prefix.
wine_shared_run() {
  setsid -w "$WINE64" "$@"
}

# Starts Wine's service processes over the prefix now, when they are not
# running yet: in a session of their own (wine_shared_run), and away from
# any caller's pipes.
wine_services_start() {
  wine_shared_run cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
}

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
  wine_detached "$WINESERVER" -f -p </dev/null >/dev/null 2>&1
  WINE_SERVER_PID=$!
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Wine: creating the prefix $WINEPREFIX (once, about 20 s)" >&2
  fi
  flock -o "$WINEPREFIX.setup.lock" bash -c \
    '[ -f "$WINEPREFIX/system.reg" ] || setsid -w "$0" wineboot --init' "$WINE64" \
    </dev/null >/dev/null 2>&1 || true
}

# The private Xvfb display of the prefix's runs, one for all of them (Wine's
# service processes, which the runs share, live on the display of the run
# that started them): the display, the Xvfb's process id and its start time
# are kept in PREFIX.display; the first run starts it and the last one stops
# it. It does not reset when its last client leaves (-noreset): a reset
# drops a connection that another run makes meanwhile.
wine_shared_display() {
  local file="$WINEPREFIX.display" display="" pid="" dfile fd
  exec {fd}>"$WINEPREFIX.setup.lock"
  flock "$fd"
  read -r display pid _ < <(wine_display_xvfb "$file") || true
  if [ -z "$pid" ]; then
    dfile="$(mktemp)"
    wine_detached Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
      3>"$dfile" {fd}>&- </dev/null >/dev/null 2>&1
    pid=$!
    while [ ! -s "$dfile" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    display="$(head -n1 "$dfile")"
    rm -f "$dfile"
    echo "$display $pid $(process_start_time "$pid")" > "$file"
  fi
  exec {fd}>&-
  export DISPLAY=":$display"
}

# The fields of process $1's stat after its command name (which may hold
# spaces), from the 3rd, its state, on; nothing when there is no such
# process.
process_stat() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 0
  echo "${stat##*) }"
}

# The start time of process $1 (in clock ticks after boot, the 22nd field of
# its stat), which tells it from a later process given the same id; empty
# when there is no such process.
process_start_time() {
  local stat=()
  read -r -a stat < <(process_stat "$1") || true
  echo "${stat[19]:-}"
}

# Whether process $1, started at $2 (process_start_time), still runs: it is
# there, not a zombie, and not a later process given the same id.
process_running() {
  local stat=()
  read -r -a stat < <(process_stat "$1") || true
  [ "${stat[0]:-Z}" != Z ] && [ "${stat[19]}" = "$2" ]
}

# The display, the process id and the start time of the Xvfb that the
# display file $1 names, when that process is still the Xvfb that a run
# started (its name is Xvfb and its start time the one written) and has not
# ended (a zombie that no parent has reaped yet keeps both); nothing
# otherwise: the process id in a stale file may have been given to another
# process since.
wine_display_xvfb() {
  local display="" pid="" started="" comm=""
  read -r display pid started 2>/dev/null < "$1" || true
  [ -n "$pid" ] && [ -n "$started" ] || return 0
  read -r comm 2>/dev/null <"/proc/$pid/comm" || return 0
  if [ "$comm" = Xvfb ] && process_running "$pid" "$started"; then
    echo "$display $pid $started"
  fi
}

# Stops the Xvfb that the display file $1 names when it is still the runs'
# own (wine_display_xvfb), waits until it has ended (killing it after 5 s),
# and only then removes the file: a run that starts next finds either the
# file and its Xvfb or neither.
wine_display_stop() {
  local display="" pid="" started="" i
  read -r display pid started < <(wine_display_xvfb "$1") || true
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    for ((i = 0; i < 200; i++)); do
      process_running "$pid" "$started" || break
      if ((i == 100)); then kill -KILL "$pid" 2>/dev/null || true; fi
      sleep 0.05
    done
  fi
  rm -f "$1"
}

# Sets the value $2 (of reg's type $3) of the key $1 under HKEY_CURRENT_USER
# to $4, unless the prefix's user.reg holds it already as the line $5: a
# prefix made before the setting was added gets it at its next start.
wine_user_setting() {
  grep -qxF "$5" "$WINEPREFIX/user.reg" 2>/dev/null && return 0
  wine_shared_run reg add "HKCU\\$1" /v "$2" /t "$3" /d "$4" /f </dev/null >/dev/null 2>&1 || true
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
  wine_user_setting 'Software\Wine\X11 Driver' Managed REG_SZ N '"Managed"="N"'
  # No crash dialog: on the private display no one would close it, and the
  # crashed program would wait for it until ctest's time limit. Without it
  # Wine's debugger writes the exception and the backtrace to the program's
  # standard error, and the program ends at once.
  wine_user_setting 'Software\Wine\WineDbg' ShowCrashDialog REG_DWORD 0 \
    '"ShowCrashDialog"=dword:00000000'
  wine_services_start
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
  wine_services_start
}

wine_env_stop() {
  local fd
  [ -n "$WINE_LOCK_HOLDER" ] || return 0
  kill "$WINE_LOCK_HOLDER" 2>/dev/null || true
  wait "$WINE_LOCK_HOLDER" 2>/dev/null || true
  # The last run over the prefix stops its server, and with it Wine's
  # service processes, and the prefix's Xvfb, before a run waiting to start
  # starts new ones; otherwise they stay for the runs still using the
  # prefix. The lock is held while they stop (by this shell only, not by
  # the processes it starts meanwhile).
  # The stop is complete before the lock is given up: a run that joins then
  # starts the server and the Xvfb anew, and none of its processes can meet
  # the old server or a display that is going away.
  exec {fd}>"$WINEPREFIX.lock"
  if flock -x -n "$fd"; then
    "$WINESERVER" -k </dev/null >/dev/null 2>&1 {fd}>&- || true
    if ! timeout 10 "$WINESERVER" -w </dev/null >/dev/null 2>&1 {fd}>&-; then
      "$WINESERVER" -k9 </dev/null >/dev/null 2>&1 {fd}>&- || true
      timeout 10 "$WINESERVER" -w </dev/null >/dev/null 2>&1 {fd}>&- || true
    fi
    wine_display_stop "$WINEPREFIX.display"
    wait "$WINE_SERVER_PID" 2>/dev/null || true
  fi
  exec {fd}>&-
  WINE_LOCK_HOLDER=""
  WINE_SERVER_PID=""
}

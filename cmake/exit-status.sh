# Sourced by the scripts that run a program of the build and report how it
# ended.

# exit_status_words STATUS: the status, with what it means where the number
# alone does not say: 3 is the status with which the C runtime's abort()
# ends a Windows program (after a failed assert, or an exception that
# nothing caught), and 86 the one with which the hang watch of Vistrel's
# tests (vistrel/tests/HangWatch.h) ends one whose step ran past its limit.
exit_status_words() {
  case "$1" in
    3) echo "3: the program called abort(), after a failed assert or an exception nothing caught" ;;
    86) echo "86: the test's hang watch ended it, a step having run past its time limit" ;;
    *) echo "$1" ;;
  esac
}

# The lines with which Wine reports that an exception nothing handled ended
# a program: the program's own, on its standard error ("wine: Unhandled
# page fault on write access to ... starting debugger..."), and that of
# Wine's debugger (winedbg in auto mode), on its standard output
# ("Unhandled exception: page fault ...", then the registers and the
# backtrace). A grep and sed regular expression.
#
# The status of such a run cannot be trusted: winedbg ends the program with
# the exception's code, which Windows keeps (a cmd.exe around it reads
# 0xC0000005 every time), but the Unix process of the program ends with 0
# when the thread that ends it is ended by Wine's server rather than
# reading the code itself: 6 of 10 runs of the crash probe here, and none
# of 30 when strace slowed it. Only these lines tell the crash reliably.
WINE_CRASH_LINES='^wine: Unhandled \|^Unhandled exception: '

# wine_crashed FILE: whether the output FILE holds that report.
wine_crashed() {
  grep -q -e "$WINE_CRASH_LINES" "$1"
}

# wine_crash_watch: passes its input on line by line as it comes, and ends
# with status 1 when that report was in it: a program's standard error,
# streamed through it, says so once the program ends (by the program's own
# line).
wine_crash_watch() {
  sed -u -n -e p -e "/$WINE_CRASH_LINES/h" -e '${x;/./q1}'
}

# wine_watched_run NAME COMMAND [ARGUMENT ...]: runs COMMAND, the Windows
# program NAME under Wine, its standard output going straight on and its
# standard error passed on through wine_crash_watch. Its status is the
# program's, but a run that Wine reports ended by an exception that
# nothing handled fails in any case (1 where Wine gave 0), its last line
# on standard error saying so in the name of the script that ran it.
wine_watched_run() {
  local name="$1" statuses errexit=0
  shift
  [[ "$-" != *e* ]] || errexit=1
  set +e
  { "$@" 2>&1 1>&3 3>&- | wine_crash_watch >&2; } 3>&1
  statuses=("${PIPESTATUS[@]}")
  ((!errexit)) || set -e
  if [ "${statuses[1]}" = 1 ]; then
    echo "${0##*/}: $name was ended by an exception that nothing handled (Wine's report" \
      "above; status ${statuses[0]} from Wine)" >&2
    [ "${statuses[0]}" != 0 ] || return 1
  fi
  return "${statuses[0]}"
}

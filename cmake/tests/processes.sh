# Sourced by the checks of this folder. marked_processes NAME MARK: the ids
# of the processes named NAME (as Linux names a program under Wine: its file
# name, cut to 15 characters) whose environment holds the line MARK, an
# entry that only the processes a check started carry.
marked_processes() {
  local environ pid name
  for environ in /proc/[0-9]*/environ; do
    pid="${environ#/proc/}"
    pid="${pid%/environ}"
    name=""
    read -r name 2>/dev/null <"/proc/$pid/comm" || true
    [ "$name" = "$1" ] || continue
    if grep -qzxF -- "$2" "$environ" 2>/dev/null; then
      echo "$pid"
    fi
  done
}

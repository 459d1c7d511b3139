# Sourced by setup.sh and fetch-deps.sh. apt_get runs apt-get (through sudo
# when not root) and waits while another apt or dpkg run holds one of apt's
# locks (the package lists', the download cache's or dpkg's), at most
# VORN_APT_WAIT seconds in all (a whole number; default 600), then runs it
# again: on a fresh machine apt's daily timers hold them for a while after
# boot. apt's own option DPkg::Lock::Timeout covers dpkg's lock only; `apt-get
# update` gives up at once when the lists' lock is held. An error about a
# lock file that no process holds (one that apt cannot open: a read-only
# file system, no permission) is shown at once: waiting would not mend it.
# Run by itself it only says so (--help: these lines).
[ "${BASH_SOURCE[0]}" != "$0" ] || { . "$(dirname "$0")/usage.sh" && sourced_only "$@"; }
APT_SUDO=""
[ "$(id -u)" -ne 0 ] && APT_SUDO="sudo"

# Whether a process holds a lock on the file $1: the kernel's table of
# locks, /proc/locks, names a locked file by its device (major:minor, in
# hexadecimal) and inode.
apt_lock_held() {
  local major minor inode
  read -r major minor inode < <(stat -L -c '%Hd %Ld %i' "$1" 2>/dev/null) || return 1
  grep -q " $(printf '%02x:%02x' "$major" "$minor"):$inode " /proc/locks
}

apt_get() {
  local wait="${VORN_APT_WAIT:-600}" deadline errors status noted=0 lock retried=0
  if ! [[ "$wait" =~ ^[0-9]+$ ]]; then
    echo "apt-get $1: VORN_APT_WAIT must be a whole number of seconds, not '$wait'" >&2
    return 2
  fi
  deadline=$((SECONDS + 10#$wait))
  errors="$(mktemp)"
  while :; do
    status=0
    $APT_SUDO apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) \
      "$@" 2>"$errors" || status=$?
    # A lock file's path names the lock in apt's message, in any language.
    lock="$(grep -o -E '/[^[:space:]]*/lock(-frontend)?' "$errors" | head -n 1)" || true
    if [ "$status" != 0 ] && [ -n "$lock" ] && ((SECONDS < deadline)); then
      if apt_lock_held "$lock"; then
        if [ "$noted" = 0 ]; then
          echo "apt-get $1: waiting for another apt run to end, at most" \
            "$((deadline - SECONDS)) s more ($(grep -m 1 -F "$lock" "$errors" | sed 's/^E: //'))" >&2
          noted=1
        fi
        sleep 2
        continue
      fi
      # Held no more: the other run may have ended just now. Once more.
      if [ "$retried" = 0 ]; then
        retried=1
        continue
      fi
    fi
    cat "$errors" >&2
    rm -f "$errors"
    return "$status"
  done
}

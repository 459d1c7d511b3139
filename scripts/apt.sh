# Sourced by setup.sh and fetch-deps.sh. apt_get runs apt-get (through sudo
# when not root) and waits while another apt or dpkg run holds one of apt's
# locks (the package lists', the download cache's or dpkg's), at most
# VORN_APT_WAIT seconds in all (default 600), then runs it again: on a fresh
# machine apt's daily timers hold them for a while after boot. apt's own
# option DPkg::Lock::Timeout covers dpkg's lock only; `apt-get update` gives
# up at once when the lists' lock is held.
APT_SUDO=""
[ "$(id -u)" -ne 0 ] && APT_SUDO="sudo"

apt_get() {
  local deadline=$((SECONDS + ${VORN_APT_WAIT:-600})) errors status noted=0 held
  errors="$(mktemp)"
  while :; do
    status=0
    $APT_SUDO apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) \
      "$@" 2>"$errors" || status=$?
    # A lock file's path names the lock in apt's message, in any language.
    held="$(grep -m 1 -E '/lock(-frontend)?([^[:alnum:]-]|$)' "$errors" || true)"
    if [ "$status" = 0 ] || [ -z "$held" ] || ((SECONDS >= deadline)); then
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    if [ "$noted" = 0 ]; then
      echo "apt-get $1: waiting for another apt run to end, at most" \
        "$((deadline - SECONDS)) s more (${held#E: })" >&2
      noted=1
    fi
    sleep 2
  done
}

#!/usr/bin/env bash
# fetch-deps.sh while another apt run holds the package lists' lock: it
# waits, saying so, and goes on once the lock is free; it gives up with
# apt's own message when the lock stays held longer than VORN_APT_WAIT. A
# lock file that apt cannot open (here a folder in its place), which no
# run holds, gives apt's message at once, and a VORN_APT_WAIT that is not a
# whole number is an error.
# apt runs over a configuration of the check's own (APT_CONFIG: lists,
# cache and source lists in a scratch folder, no sources), so that the
# machine's apt is left alone and nothing is downloaded; a process of the
# check holds the lists' lock as apt does (an fcntl lock). Once the lock is
# free, `apt-get update` finds no sources and the fetch ends saying that no
# tarball could be fetched.
#   apt-lock-check.sh SOURCE-FOLDER
set -euo pipefail
root="$1"
if [ "$(id -u)" -ne 0 ]; then
  # Through sudo apt would not see the check's APT_CONFIG.
  echo "skipped: apt runs through sudo for this user"
  exit 77
fi
scratch="$(mktemp -d /tmp/vorn-apt-lock.XXXXXX)"
holder=""
cleanup() {
  if [ -n "$holder" ]; then kill "$holder" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch"/{lists/partial,cache/archives/partial,state,parts,conf.d,deps}
# The deb-src entry is there already: the fetch writes no source list.
: >"$scratch/parts/vorn-src.sources"
cat >"$scratch/apt.conf" <<CONF
Dir::State "$scratch/state";
Dir::State::Lists "$scratch/lists";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$scratch/cache";
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$scratch/parts";
Dir::Etc::Parts "$scratch/conf.d";
CONF
export APT_CONFIG="$scratch/apt.conf"

# Holds the lists' lock until it is killed.
hold_lock() {
  rm -f "$scratch/held"
  python3 -c '
import fcntl, sys, time
lock = open(sys.argv[1], "a")
fcntl.lockf(lock, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(600)' "$scratch/lists/lock" "$scratch/held" &
  holder=$!
  while [ ! -e "$scratch/held" ]; do sleep 0.05; done
}
release_lock() {
  kill "$holder"
  wait "$holder" 2>/dev/null || true
  holder=""
}

failures=0
fail() {
  echo "FAILED: $1"
  sed 's/^/    /' "$scratch/out.txt"
  failures=$((failures + 1))
}

# 1. The lock is released while the fetch waits.
hold_lock
start=$SECONDS
status=0
bash "$root/scripts/fetch-deps.sh" "$scratch/deps" >"$scratch/out.txt" 2>&1 &
fetch=$!
for _ in $(seq 600); do
  grep -q "waiting for another apt run" "$scratch/out.txt" && break
  kill -0 "$fetch" 2>/dev/null || break
  sleep 0.1
done
sleep 3
release_lock
wait "$fetch" || status=$?
echo "released: status $status after $((SECONDS - start)) s"
if ! grep -q "apt-get update: waiting for another apt run to end" "$scratch/out.txt"; then
  fail "no line says that the fetch waits for apt's lock"
elif [ "$status" != 1 ] || ! grep -q "no upstream tarball of libgctp" "$scratch/out.txt"; then
  fail "the fetch did not go on once the lock was free (status $status)"
fi

# 2. The lock stays held beyond the wait: apt's own message, apt's status.
hold_lock
start=$SECONDS
status=0
VORN_APT_WAIT=3 bash "$root/scripts/fetch-deps.sh" "$scratch/deps" >"$scratch/out.txt" 2>&1 ||
  status=$?
release_lock
took=$((SECONDS - start))
echo "held: status $status after $took s"
if [ "$status" != 100 ] || ! grep -q "$scratch/lists/lock" "$scratch/out.txt" || ((took < 3)); then
  fail "the fetch did not give up with apt's message after 3 s (status $status, $took s)"
fi

# 3. A lock file that apt cannot open: no wait.
rm -f "$scratch/lists/lock"
mkdir "$scratch/lists/lock"
start=$SECONDS
status=0
VORN_APT_WAIT=20 bash "$root/scripts/fetch-deps.sh" "$scratch/deps" >"$scratch/out.txt" 2>&1 ||
  status=$?
rmdir "$scratch/lists/lock"
took=$((SECONDS - start))
echo "not openable: status $status after $took s"
if [ "$status" != 100 ] || ! grep -q "$scratch/lists/lock" "$scratch/out.txt" ||
  grep -q "waiting for another apt run" "$scratch/out.txt" || ((took >= 10)); then
  fail "the fetch did not give apt's message at once for a lock file apt cannot open ($took s)"
fi

# 4. A wait that is not a whole number of seconds.
status=0
VORN_APT_WAIT=soon bash "$root/scripts/fetch-deps.sh" "$scratch/deps" >"$scratch/out.txt" 2>&1 ||
  status=$?
echo "VORN_APT_WAIT=soon: status $status"
if [ "$status" = 0 ] ||
  ! grep -q "VORN_APT_WAIT must be a whole number of seconds, not 'soon'" "$scratch/out.txt"; then
  fail "VORN_APT_WAIT=soon was not an error (status $status)"
fi
exit "$((failures > 0))"

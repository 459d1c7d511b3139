#!/usr/bin/env bash
# Stands in for a crashed program whose log is long, as a deep backtrace
# with many modules makes it: far more than the pipe between the check's
# commands holds, then the exception and the backtrace, and a failing
# status. crash_test.sh must judge it by its lines, whatever it shows of it.
for ((i = 0; i < 20000; i++)); do
  printf '%05d: a module of the crashed program at 0x%08x\n' "$i" "$((i * 4096))"
done
echo "Unhandled exception: page fault on write access to 0x00000000 in 64-bit code (0x0000000140001000)."
echo "Backtrace:"
echo "=>0 0x0000000140001000 in probe (+0x1000)"
exit 5

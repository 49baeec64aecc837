#!/usr/bin/env bash
# Builds and runs every test. The tests need a D-Bus session with an unlocked keyring (the
# secure-store test uses the real Secret Service); this script provides both.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-deps.sh"
# A build tree made here carries line tables only (backtraces keep files and lines), which
# compiles and links faster; a tree that exists keeps its own setting. QUARN_DEBUG_INFO=full
# overrides it.
QUARN_DEBUG_INFO="${QUARN_DEBUG_INFO:-lines}" "$root/tools/build.sh"
build="${BUILD_DIR:-$root/build}"
# One test per core (at least two): most tests wait on timers, sockets and other processes, but
# the journeys wait on deadlines too, so the machine is not oversubscribed. TEST_JOBS overrides.
jobs="$(nproc)"
[ "$jobs" -ge 2 ] || jobs=2
jobs="${TEST_JOBS:-$jobs}"
exec dbus-run-session -- bash "$root/tools/with-keyring.sh" \
  ctest --test-dir "$build" --output-on-failure --parallel "$jobs" "$@"

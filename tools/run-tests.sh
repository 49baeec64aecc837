#!/usr/bin/env bash
# Builds and runs every test. The tests need a D-Bus session with an unlocked keyring (the
# secure-store test uses the real Secret Service); this script provides both.
#
# By default the tests run in a tree of their own, build-sanitize/: a Debug build with
# AddressSanitizer and UndefinedBehaviorSanitizer, as CI runs it. A sanitizer report fails the
# test that made it. BUILD_DIR, BUILD_TYPE and QUARN_SANITIZE=OFF choose another tree.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-deps.sh"
export BUILD_DIR="${BUILD_DIR:-$root/build-sanitize}"
export BUILD_TYPE="${BUILD_TYPE:-Debug}"
export QUARN_SANITIZE="${QUARN_SANITIZE:-ON}"
# A build tree made here carries line tables only (backtraces keep files and lines), which
# compiles and links faster; a tree that exists keeps its own settings. QUARN_DEBUG_INFO=full
# overrides it.
QUARN_DEBUG_INFO="${QUARN_DEBUG_INFO:-lines}" "$root/tools/build.sh"
# Every process a test starts (the client, the stand-in) inherits these. Leak checking stays off:
# Qt's and the graphics stack's process-lifetime allocations would drown real reports.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
# One test per core (at least two): most tests wait on timers, sockets and other processes, but
# the journeys wait on deadlines too, so the machine is not oversubscribed. TEST_JOBS overrides.
jobs="$(nproc)"
[ "$jobs" -ge 2 ] || jobs=2
jobs="${TEST_JOBS:-$jobs}"
exec dbus-run-session -- bash "$root/tools/with-keyring.sh" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$jobs" "$@"

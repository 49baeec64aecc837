#!/usr/bin/env bash
# Builds and runs every test. The tests need a D-Bus session with an unlocked keyring (the
# secure-store test uses the real Secret Service); this script provides both.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
build="${BUILD_DIR:-$root/build}"
exec dbus-run-session -- bash "$root/tools/with-keyring.sh" \
  ctest --test-dir "$build" --output-on-failure --parallel "${TEST_JOBS:-3}" "$@"

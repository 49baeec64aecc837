#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client. Without QUARN_SERVICE_URL the local
# stand-in service is started beside it and the client talks to that. With --demo-sessions first,
# today's demo AI-assistant session logs are written into a throwaway folder and the footprint
# scanner reads them from there.
set -euo pipefail
demo_sessions=""
if [ "${1:-}" = "--demo-sessions" ]; then demo_sessions=1; shift; fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/install-deps.sh"
# Only what starts here: the client, and the stand-in when no service is given.
if [ -z "${QUARN_SERVICE_URL:-}" ]; then
  "$root/tools/build.sh" quarn quarn-standin
else
  "$root/tools/build.sh" quarn
fi
build="${BUILD_DIR:-$root/build}"
standin_pid=""
sessions_dir=""
cleanup() {
  [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null || true
  [ -n "$sessions_dir" ] && rm -rf "$sessions_dir" || true
}
trap cleanup EXIT
if [ -z "${QUARN_SERVICE_URL:-}" ]; then
  "$build/tools/standin/quarn-standin" --port 47900 --activity-every-ms "${QUARN_STANDIN_ACTIVITY_MS:-7000}" &
  standin_pid=$!
  export QUARN_SERVICE_URL="http://127.0.0.1:47900"
  export QUARN_OSS_HOST_SUFFIX="${QUARN_OSS_HOST_SUFFIX:-127.0.0.1}"
  sleep 0.5
fi
if [ -n "$demo_sessions" ]; then
  sessions_dir="$(mktemp -d)"
  "$root/tools/demo-sessions.sh" "$sessions_dir" > /dev/null
  # The scanner looks in USERPROFILE before HOME; nothing else of the client reads it on Linux.
  export USERPROFILE="$sessions_dir"
fi
# Under Wayland the window cannot place itself: use X11 (XWayland) on Linux desktops.
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -n "${DISPLAY:-}" ]; then export QT_QPA_PLATFORM=xcb; fi
"$build/src/quarn" "$@"

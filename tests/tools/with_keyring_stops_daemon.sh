#!/usr/bin/env bash
# tools/with-keyring.sh stops the gnome-keyring daemon it started once its command ends, so the
# next run does not meet a daemon holding a keyring it cannot unlock.
#   with_keyring_stops_daemon.sh <path of with-keyring.sh>
set -euo pipefail
case "${1:-}" in
  --daemons)
    # The keyring daemons of this user on this session bus.
    for pid in $(pgrep -u "$(id -u)" -x gnome-keyring-d || true); do
      if tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qxF "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS"; then
        echo "$pid"
      fi
    done
    exit 0 ;;
  --session)
    script="$2"
    seen="$(bash "$script" bash "$0" --daemons)"
    [ -n "$seen" ] || { echo "no keyring daemon ran under with-keyring.sh" >&2; exit 1; }
    status=0
    for pid in $seen; do
      if kill -0 "$pid" 2>/dev/null; then
        echo "the keyring daemon $pid still runs after with-keyring.sh ended" >&2
        kill "$pid" || true
        status=1
      fi
    done
    exit "$status" ;;
esac
exec dbus-run-session -- bash "$0" --session "$1"

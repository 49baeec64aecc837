#!/usr/bin/env bash
# Inside a D-Bus session (run it under dbus-run-session): starts gnome-keyring with a new,
# unlocked keyring in a throwaway folder, checks that the Secret Service answers, then runs "$@".
# Without a session bus or a working keyring it stops with an error instead of running the
# tests against nothing.
set -euo pipefail

if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
  echo "with-keyring.sh: no D-Bus session; run it as: dbus-run-session -- bash $0 <command>" >&2
  exit 2
fi
command -v gnome-keyring-daemon >/dev/null || { echo "with-keyring.sh: gnome-keyring-daemon is not installed" >&2; exit 2; }

created_runtime=""
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  created_runtime="$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
keyring_home="$(mktemp -d)"
# The daemon forks away and prints no pid: it is the gnome-keyring-daemon of this user whose
# environment holds this run's keyring folder (a new folder each run).
daemon_pids() {
  local pid
  for pid in $(pgrep -u "$(id -u)" -x gnome-keyring-d 2>/dev/null; pgrep -u "$(id -u)" -x gnome-keyring-daemon 2>/dev/null); do
    if tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qxF "XDG_DATA_HOME=$keyring_home"; then
      echo "$pid"
    fi
  done | sort -u
}
cleanup() {
  local pids pid
  pids="$(daemon_pids)"
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  for pid in $pids; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  rm -rf "$keyring_home" ${created_runtime:+"$created_runtime"}
}
trap cleanup EXIT

# The keyring keeps its files under XDG_DATA_HOME; keep them out of the real home. The password
# on stdin creates and unlocks the "login" keyring.
if ! daemon_env="$(printf 'quarn-test' | XDG_DATA_HOME="$keyring_home" gnome-keyring-daemon --unlock --components=secrets)"; then
  echo "with-keyring.sh: gnome-keyring-daemon did not start" >&2
  exit 1
fi
eval "$daemon_env"
export GNOME_KEYRING_CONTROL

# Wait until the Secret Service name is owned on the bus.
for _ in $(seq 50); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
       org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
    ready=1
    break
  fi
  sleep 0.1
done
if [[ -z "${ready:-}" ]]; then
  echo "with-keyring.sh: the Secret Service did not appear on the session bus" >&2
  exit 1
fi

"$@"

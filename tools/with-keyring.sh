#!/usr/bin/env bash
# Inside a D-Bus session: starts gnome-keyring unlocked with a throwaway password, then runs "$@".
set -euo pipefail
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
keyring_home="$(mktemp -d)"
export GNOME_KEYRING_CONTROL=""
# The keyring keeps its files under XDG_DATA_HOME; keep them out of the real home.
eval "$(printf 'quarn-test\n' | XDG_DATA_HOME="$keyring_home" gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
export GNOME_KEYRING_CONTROL
"$@"

#!/usr/bin/env bash
# Runs a command beside a fresh, unlocked desktop keyring on its own session
# bus: with_keyring.sh <command> [args...]
set -euo pipefail
if [[ -z "${ORVELO_KEYRING_BUS:-}" ]]; then
    export ORVELO_KEYRING_BUS=1
    exec dbus-run-session -- "$0" "$@"
fi
home=$(mktemp -d)
trap 'kill "${GNOME_KEYRING_PID:-0}" 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -p "$home/.cache" "$home/.local/share" "$home/runtime"
chmod 700 "$home/runtime"
export HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/.local/share"
eval "$(printf 'keyring-test' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
export GNOME_KEYRING_PID
"$@"

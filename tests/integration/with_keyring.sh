#!/usr/bin/env bash
# Runs a command beside a fresh, unlocked desktop keyring on its own session
# bus: with_keyring.sh <command> [args...]
set -euo pipefail
if [[ -z "${ORVELO_KEYRING_BUS:-}" ]]; then
    export ORVELO_KEYRING_BUS=1
    exec dbus-run-session -- "$0" "$@"
fi
home=$(mktemp -d)
daemon=""
cleanup() {
    [[ -n "$daemon" ]] && kill "$daemon" 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/.cache" "$home/.local/share" "$home/runtime"
chmod 700 "$home/runtime"
export HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/.local/share"
# The daemon stays in the foreground of its own background job, so its
# process id is known and nothing else is ever signalled.
printf 'keyring-test' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
daemon=$!
for _ in $(seq 1 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' && break
    sleep 0.1
done
"$@"

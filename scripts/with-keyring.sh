#!/bin/sh
# Runs a command inside a private D-Bus session with an unlocked Secret Service, so keychain
# code meets a real credential store without touching the user's own keyring and without a
# password prompt. Everything the keyring writes goes to a temporary directory that is removed
# afterwards. The command's exit status is passed through.
#
#   scripts/with-keyring.sh COMMAND [ARG...]
set -u

if [ "$#" -eq 0 ]; then
    echo "usage: $0 COMMAND [ARG...]" >&2
    exit 2
fi

for tool in dbus-run-session gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$0: $tool is not installed" >&2
        exit 127
    fi
done

root=$(mktemp -d -t kestrin-keyring.XXXXXX) || exit 1

# The keyring daemon detaches from the session and can outlive it. It is found by the private
# runtime directory in its environment, which no other process has, and ended with the run.
stop_keyring() {
    for environ in $(grep -lzxF "XDG_RUNTIME_DIR=$root/runtime" /proc/[0-9]*/environ 2>/dev/null); do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "gnome-keyring-d" ]; then
            kill "$pid" 2>/dev/null
        fi
    done
}
cleanup() {
    stop_keyring
    rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir -p "$root/data" "$root/config" "$root/cache" "$root/runtime" || exit 1
chmod 0700 "$root/runtime" || exit 1
export XDG_DATA_HOME="$root/data"
export XDG_CONFIG_HOME="$root/config"
export XDG_CACHE_HOME="$root/cache"
export XDG_RUNTIME_DIR="$root/runtime"

# The password only unlocks this throw-away keyring.
dbus-run-session -- sh -c \
    'printf %s test | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$@"' \
    sh "$@"

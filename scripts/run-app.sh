#!/usr/bin/env bash
# `make run`: the app against a local development server seeded with the demo company.
#
#   scripts/run-app.sh [BUILD_DIR]
#
# The server keeps its data in BUILD_DIR/run/server and the app its settings, blueprints and
# exports in BUILD_DIR/run/app, so a demo never touches the user's own app data. The server is
# stopped when the app exits. Without a display the app cannot open a window: the script says
# so and runs the headless demo instead (an annotated PDF of a demo drawing, made with
# `kestrin export`).
set -euo pipefail

build_dir=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
case "$build_dir" in /*) ;; *) build_dir="$root/$build_dir" ;; esac

devserver="$build_dir/tools/devserver/kestrin-devserver"
kestrin="$build_dir/tools/kestrin/kestrin"
app="$build_dir/src/app/qml/kestrindrawings"
run_dir="$build_dir/run"
server_data="$run_dir/server"
mkdir -p "$server_data" "$run_dir/app" "$run_dir/export"

server_pid=""
server_log="$run_dir/server.log"
stop_server() {
    if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
        kill -TERM "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    server_pid=""
}
trap stop_server EXIT
trap 'exit 130' INT TERM

# Starts the server on a free port of 127.0.0.1 and sets server_url from its first line.
start_server() {
    : >"$server_log"
    "$devserver" --data "$server_data" --port 0 --seed demo >"$server_log" 2>&1 &
    server_pid=$!
    server_url=""
    for _ in $(seq 1 200); do
        server_url=$(sed -n 's/^Listening on \(http:[^ ]*\).*/\1/p' "$server_log" | head -n 1)
        [ -n "$server_url" ] && return 0
        if ! kill -0 "$server_pid" 2>/dev/null; then break; fi
        sleep 0.05
    done
    echo "run-app: the development server did not start:" >&2
    cat "$server_log" >&2
    exit 1
}

start_server

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display (DISPLAY and WAYLAND_DISPLAY are empty): running the headless demo instead of the app."
    stop_server
    drawing="$server_data/files/plan-level1.pdf"
    echo "Exporting the demo drawing \"Level 1 plan\" with markups as an annotated PDF:"
    echo "  kestrin export plan-level1.pdf --annotations examples/merge/local.json --name \"Level 1 plan\""
    "$kestrin" export "$drawing" --annotations "$root/examples/merge/local.json" \
        --name "Level 1 plan" --output-dir "$run_dir/export"
    exit 0
fi

echo "Development server: $server_url (data in $server_data)"
echo "Demo sign-in: alex@demo.kestrin.example / demo-alex-2026 (more accounts in README.md)"
status=0
KESTRIN_DEFAULT_SERVER_URL="$server_url" KESTRIN_DATA_DIR="$run_dir/app" "$app" || status=$?
exit "$status"

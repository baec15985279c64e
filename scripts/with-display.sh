#!/usr/bin/env bash
# Runs a command with a private Xvfb display (the editor and JUCE's monitor queries need one).
set -euo pipefail
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi
# Xvfb picks a free display itself and writes its number once it takes connections, so runs
# started at the same moment never share one.
number_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$number_file"' EXIT
n=""
for _ in $(seq 1 100); do
    n="$(head -n 1 "$number_file" 2>/dev/null || true)"
    [ -n "$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$n" ]; then
    echo "no display could be started" >&2
    exit 1
fi
DISPLAY=":$n" "$@"

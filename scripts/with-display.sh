#!/usr/bin/env bash
# Runs a command with a private Xvfb display (the editor and JUCE's monitor queries need one).
set -euo pipefail
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi
for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 50); do
        DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
        DISPLAY=":$n" "$@"
        exit $?
    fi
    kill "$xvfb_pid" 2>/dev/null || true
done
echo "no display could be started" >&2
exit 1

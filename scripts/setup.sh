#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test the plug-ins.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libxcomposite-dev libgl-dev libpng-dev libjpeg-dev zlib1g-dev
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth x11-utils xdotool
    fonts-liberation fonts-crosextra-carlito
    lv2-dev sordi lilv-utils jalv jackd2
)
if [ "${TERVIX_WITH_ARDOUR:-0}" = "1" ]; then
    packages+=(ardour python3)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Another apt (a fresh desktop's automatic updates at boot) may hold the package lock: apt-get is
# run again once it is free, for as long as an update may take, and says what it waits for. Only a
# refused lock is waited out; apt takes it before it changes anything.
lock_wait_s="${TERVIX_APT_LOCK_WAIT:-1800}"
apt_get() {
    local log waited=0 status
    log="$(mktemp)"
    while :; do
        status=0
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout="$lock_wait_s" "$@" 2>&1 \
            | tee "$log" || status="${PIPESTATUS[0]}"
        if [ "$status" -eq 0 ] || ! grep -q "Could not get lock" "$log"; then
            rm -f "$log"
            return "$status"
        fi
        if [ "$waited" -ge "$lock_wait_s" ]; then
            echo "setup: the package lock was still held after ${lock_wait_s} s" >&2
            rm -f "$log"
            return "$status"
        fi
        echo "setup: waiting for the package lock ($(grep -m1 "Could not get lock" "$log" | sed 's/^E: //'))" >&2
        sleep 5
        waited=$((waited + 5))
    done
}

if [ "${#missing[@]}" -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    apt_get update
    apt_get install -y --no-install-recommends "${missing[@]}"
fi

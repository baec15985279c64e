#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the full suite (unit, bundles through JUCE's VST3 host) under Xvfb,
#   2. the non-GUI tests under AddressSanitizer + UndefinedBehaviorSanitizer,
#   3. the concurrency tests under ThreadSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The real-host test needs Ardour; set TERVIX_WITH_ARDOUR=0 to leave it out (it is then skipped).
export TERVIX_WITH_ARDOUR="${TERVIX_WITH_ARDOUR:-1}"
"$root/scripts/setup.sh"

export CCACHE_SLOPPINESS=time_macros
jobs="$(nproc)"
status=0

run_suite() { # name, build dir, cmake args..., -- ctest args...
    local name="$1" dir="$2"; shift 2
    local cmake_args=() ctest_args=()
    while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
    [ "$#" -gt 0 ] && shift
    ctest_args=("$@")
    echo "=== $name ==="
    cmake -S "$root" -B "$dir" -G Ninja "${cmake_args[@]}"
    cmake --build "$dir"
    (cd "$dir" && "$root/scripts/with-display.sh" ctest --output-on-failure --no-tests=error -j "$jobs" "${ctest_args[@]}") || status=1
}

run_suite "full suite" "$root/build/test" -DCMAKE_BUILD_TYPE=Debug
run_suite "AddressSanitizer + UndefinedBehaviorSanitizer" "$root/build/asan" \
    -DCMAKE_BUILD_TYPE=Debug -DTERVIX_SANITIZE=address -DTERVIX_BUILD_PLUGINS=OFF -- -LE gui
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
run_suite "ThreadSanitizer" "$root/build/tsan" \
    -DCMAKE_BUILD_TYPE=Debug -DTERVIX_SANITIZE=thread -DTERVIX_BUILD_PLUGINS=OFF -- -L concurrency

exit "$status"

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the full suite (unit, then the bundles through JUCE's VST3 host and in Ardour) under Xvfb,
#   2. the unit tests under AddressSanitizer + UndefinedBehaviorSanitizer (widgets included),
#   3. the concurrency tests under ThreadSanitizer, then the threaded host battery under it,
#   4. each benchmark once (Release, scripts/bench.sh --once): one that hangs or fails fails the run,
#   5. every fuzz target for a short fixed-seed session (scripts/fuzz.sh).
# Each sanitizer build compiles only the test executables its run needs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The real-host test needs Ardour; set TERVIX_WITH_ARDOUR=0 to leave it out (it is then skipped).
export TERVIX_WITH_ARDOUR="${TERVIX_WITH_ARDOUR:-1}"
"$root/scripts/setup.sh"
source "$root/scripts/ccache-env.sh"

jobs="$(nproc)"
status=0
# What failed, repeated at the end, where a log cut to its tail still shows it.
failed=()

run_suite() { # name, build dir, targets ("" for all, else separated by spaces), cmake args..., -- ctest args...
    local name="$1" dir="$2" target="$3"; shift 3
    local cmake_args=() ctest_args=() build_args=()
    while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
    [ "$#" -gt 0 ] && shift
    ctest_args=("$@")
    # shellcheck disable=SC2206
    [ -n "$target" ] && build_args=(--target $target)
    echo "=== $name ==="
    cmake -S "$root" -B "$dir" -G Ninja "${cmake_args[@]}"
    cmake --build "$dir" "${build_args[@]}"
    if ! (cd "$dir" && "$root/scripts/with-display.sh" ctest --output-on-failure --no-tests=error -j "$jobs" "${ctest_args[@]}"); then
        status=1
        failed+=("$name")
        # ctest writes no list when it fails before any test ran.
        local list="$dir/Testing/Temporary/LastTestsFailed.log"
        if [ -f "$list" ]; then
            while IFS= read -r test; do failed+=("  $test"); done < "$list"
        fi
    fi
}

run_suite "full suite" "$root/build/test" "" -DCMAKE_BUILD_TYPE=Debug -- -LE host
# Bundles loaded into a host process: no second try, a crash or a stall fails the run. Two at a
# time: the windows of the tests on the one display are driven by the pointer, and a loaded
# machine lets it outrun them.
run_suite "hosts" "$root/build/test" "" -DCMAKE_BUILD_TYPE=Debug -- -L host -j 2
run_suite "AddressSanitizer + UndefinedBehaviorSanitizer" "$root/build/asan" tervix_unit_tests \
    -DCMAKE_BUILD_TYPE=Debug -DTERVIX_SANITIZE=address -DTERVIX_BUILD_PLUGINS=OFF -- -L unit
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
run_suite "ThreadSanitizer" "$root/build/tsan" tervix_concurrency_tests \
    -DCMAKE_BUILD_TYPE=Debug -DTERVIX_SANITIZE=thread -DTERVIX_BUILD_PLUGINS=OFF -- -L concurrency
# The bundles under ThreadSanitizer (JUCE included) in JUCE's VST3 host: the host's thread, the
# audio thread and the plug-in's own message thread against each other (program changes and state
# while processing, several instances, editor and processor torn down while automation runs).
# Races wholly inside JUCE's VST3 code are suppressed, each named in tests/host/tsan.supp. The
# simulated instrument's dumps arrive on the MIDI input thread, which hands them to the message
# thread (ProcessorHost.AudioPasses..., HostViewHost), and hosts' orders of calls as a project
# reopens (HostOrder; pluginval's seeded orders left out for their length), and a host named Ardour
# (programs, its presets and the instrument while it processes, with and without the window), and
# a host that offers its run loop on its context and picks programs from a worker (CachingLoopHost).
# Left out: new instances made while the instrument edits, where the sanitizer slows the test
# host's set-up of one instance beyond the plug-in's ten-second wait for it.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/host/tsan.supp" \
run_suite "ThreadSanitizer: host battery" "$root/build/tsan-host" "tervix_host_tests tervix_ardour_named_host_tests" \
    -DCMAKE_BUILD_TYPE=Debug -DTERVIX_SANITIZE=thread -- -L host -j 2 \
    -R 'BatteryHostProcess|HostProgramChangesDuringProcessing|EditorAndProcessorTornDownInEitherOrder|ProcessorHost\.(ParametersWithNames|ProgramsNamed|AudioPassesThroughAndHostMidiReachesTheInstrument)|HostViewHost|HostOrder\.(Juces|Ardour|Qtractor)|ArdourNamedHost|CachingLoopHost'

echo "=== benchmarks, each once ==="
"$root/scripts/bench.sh" --once || { status=1; failed+=("benchmarks"); }

# --- fuzz stage (clang, ASan + UBSan): each target 25 s from its seed corpus ---------------------
echo "=== fuzz targets ==="
TERVIX_FUZZ_FRESH=1 "$root/scripts/fuzz.sh" 25 || { status=1; failed+=("fuzz targets"); }
# --- end of the fuzz stage -------------------------------------------------------------------------

if [ "${#failed[@]}" -gt 0 ]; then
    echo "=== failed ==="
    printf '%s\n' "${failed[@]}"
fi

exit "$status"

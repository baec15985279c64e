#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them; arguments go to the benchmark binary.
#   --once: each benchmark once, the cable-paced ones on a fast simulated cable, within a time
#   limit (the test command's check that every benchmark comes to its end; one that hangs or
#   fails fails the run).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
once=0
if [ "${1:-}" = "--once" ]; then
    once=1
    shift
fi
"$root/scripts/setup.sh"
source "$root/scripts/ccache-env.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTERVIX_BUILD_TESTS=OFF -DTERVIX_BUILD_BENCH=ON
cmake --build "$build" --target tervix_bench
if [ "$once" = 0 ]; then
    exec "$root/scripts/with-display.sh" "$build/bench/tervix_bench" "$@"
fi
limit=300
status=0
TERVIX_BENCH_ONCE=1 "$root/scripts/with-display.sh" timeout -k 10 "$limit" "$build/bench/tervix_bench" \
    --benchmark_min_time=0.001 "$@" || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "benchmarks: not done within $limit s" >&2
fi
exit "$status"

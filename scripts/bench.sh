#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
source "$root/scripts/ccache-env.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTERVIX_BUILD_TESTS=OFF -DTERVIX_BUILD_BENCH=ON
cmake --build "$build" --target tervix_bench
"$root/scripts/with-display.sh" "$build/bench/tervix_bench" "$@"

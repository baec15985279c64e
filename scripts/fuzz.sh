#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan, build/fuzz) and runs each one from its seed
# corpus (tests/fuzz/corpus/<name>/) for a fixed time with a fixed seed.
#   scripts/fuzz.sh [seconds per target, default 25] [target names...]
# Inputs found on the way stay in build/fuzz/found/<name>/ (a corpus for longer runs; with
# TERVIX_FUZZ_FRESH=1 it starts empty, so a run depends on the seeds alone); a failing input is
# written to build/fuzz/crashes/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-25}"
shift || true
source "$root/scripts/ccache-env.sh"

dir="$root/build/fuzz"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTERVIX_FUZZ=ON -DTERVIX_BUILD_TESTS=OFF -DTERVIX_BUILD_PLUGINS=OFF >/dev/null
cmake --build "$dir" --target tervix_fuzzers

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
    for corpus in "$root"/tests/fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi

mkdir -p "$dir/crashes"
status=0
for name in "${targets[@]}"; do
    found="$dir/found/$name"
    [ "${TERVIX_FUZZ_FRESH:-0}" = "1" ] && rm -rf "$found"
    mkdir -p "$found"
    echo "--- fuzz $name (${seconds} s)"
    start=$SECONDS
    # New inputs go to the first folder; the seeds in the repository are only read. The editor of
    # the geometry target needs the display.
    if ! (cd "$dir" && UBSAN_OPTIONS="print_stacktrace=1" \
            "$root/scripts/with-display.sh" "$dir/tests/fuzz/tervix_fuzz_$name" -seed=1 -max_total_time="$seconds" \
            -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$dir/crashes/$name-" \
            "$found" "$root/tests/fuzz/corpus/$name" 2>"$dir/fuzz-$name.log"); then
        status=1
        tail -n 60 "$dir/fuzz-$name.log"
    fi
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$dir/fuzz-$name.log" | tr '\n' ' '
    echo "($((SECONDS - start)) s)"
done
exit "$status"

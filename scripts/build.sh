#!/usr/bin/env bash
# Builds both VST3 bundles (Release) and installs them into ~/.vst3.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TERVIX_BUILD_DIR:-$root/build/release}"
"$root/scripts/setup.sh"
source "$root/scripts/ccache-env.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTERVIX_BUILD_TESTS=OFF
cmake --build "$build" --target TervixInstrument_VST3 TervixControl_VST3

mkdir -p "$HOME/.vst3"
for bundle in "$build"/TervixInstrument_artefacts/Release/VST3/*.vst3 "$build"/TervixControl_artefacts/Release/VST3/*.vst3; do
    name="$(basename "$bundle")"
    tmp="$HOME/.vst3/.$name.tmp"
    rm -rf "$tmp"
    cp -R "$bundle" "$tmp"
    rm -rf "$HOME/.vst3/$name"
    mv "$tmp" "$HOME/.vst3/$name"
    echo "installed $HOME/.vst3/$name"
done

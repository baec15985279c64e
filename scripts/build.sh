#!/usr/bin/env bash
# Builds both VST3 bundles and both LV2 bundles (Release) and installs them into ~/.vst3 and ~/.lv2.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TERVIX_BUILD_DIR:-$root/build/release}"
"$root/scripts/setup.sh"
source "$root/scripts/ccache-env.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTERVIX_BUILD_TESTS=OFF
cmake --build "$build" --target TervixInstrument_VST3 TervixControl_VST3 TervixInstrumentLv2_LV2 TervixControlLv2_LV2

# The standalone application into ~/.local/bin, its launcher and icon under ~/.local/share: each
# file written beside its place and renamed into it.
cmake --build "$build" --target TervixApp
install_as() { # mode, source, destination
    mkdir -p "$(dirname "$3")"
    local tmp
    tmp="$(dirname "$3")/.$(basename "$3").tmp"
    install -m "$1" "$2" "$tmp"
    sync "$tmp"
    mv -f "$tmp" "$3"
    echo "installed $3"
}
app=prophet12-tervix
share="${XDG_DATA_HOME:-$HOME/.local/share}"
install_as 755 "$build/$app" "$HOME/.local/bin/$app"
install_as 644 "$build/generated/images/appIcon.png" "$share/icons/hicolor/256x256/apps/$app.png"
desktop="$(mktemp)"
sed "s|@BIN@|$HOME/.local/bin/$app|" "$root/src/app/$app.desktop.in" >"$desktop"
install_as 644 "$desktop" "$share/applications/$app.desktop"
rm -f "$desktop"

# Each bundle copied beside its place and renamed into it.
install_bundles() { # destination folder, bundles...
    local dest="$1" bundle name tmp
    shift
    mkdir -p "$dest"
    for bundle in "$@"; do
        name="$(basename "$bundle")"
        tmp="$dest/.$name.tmp"
        rm -rf "$tmp"
        cp -R "$bundle" "$tmp"
        rm -rf "${dest:?}/$name"
        mv "$tmp" "$dest/$name"
        echo "installed $dest/$name"
    done
}
install_bundles "$HOME/.vst3" "$build"/TervixInstrument_artefacts/Release/VST3/*.vst3 "$build"/TervixControl_artefacts/Release/VST3/*.vst3
install_bundles "$HOME/.lv2" "$build"/TervixInstrumentLv2_artefacts/Release/LV2/*.lv2 "$build"/TervixControlLv2_artefacts/Release/LV2/*.lv2

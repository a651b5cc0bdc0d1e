#!/usr/bin/env bash
# Builds the plug-in (Release), installs the VST3 bundle into ~/.vst3 and starts the
# Standalone app. Without a display it installs and stops there.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MORVANE_BUILD_DIR:-$repo/build-release}"

bash "$repo/tools/install-deps.sh"

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCHMARKS=OFF -DMORVANE_BUILD_TOOLS=OFF
cmake --build "$build" --target MORVANE_VST3 MORVANE_Standalone

artefacts="$build/plugins/MORVANE_artefacts/Release"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/MOR-VANE.vst3"
cp -r "$artefacts/VST3/MOR-VANE.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/MOR-VANE.vst3"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: not starting the Standalone app ($artefacts/Standalone/MOR-VANE)."
    exit 0
fi

exec "$artefacts/Standalone/MOR-VANE"

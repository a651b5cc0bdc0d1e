#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; exits non-zero on any
# failure. CI runs exactly this. MORVANE_SKIP_WINDOWS=1 leaves out the Windows cross-build
# and its checks under Wine (a few minutes) for a quicker local run.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MORVANE_BUILD_DIR:-$repo/build-test}"
jobs="$(nproc)"

bash "$repo/tools/install-deps.sh"

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$jobs"

# The Windows x64 VST3 from the same sources, loaded and exercised by our Win32 test host.
if [ "${MORVANE_SKIP_WINDOWS:-0}" != "1" ]; then
    bash "$repo/tools/windows/cross-build.sh" "$repo/build-win"
    bash "$repo/tools/windows/check.sh" "$repo/build-win"
fi

# Tests that open real windows need a display; Xvfb gives them one.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600

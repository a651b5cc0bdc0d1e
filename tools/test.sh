#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; exits non-zero on any
# failure. CI runs exactly this.
#
# Everything is built once, with AddressSanitizer and UndefinedBehaviorSanitizer, and every
# test runs on that build: any finding stops the program and so fails its test.
# MORVANE_SKIP_SANITIZERS=1 builds and tests a plain Release build instead (in a folder of its
# own), and MORVANE_SKIP_WINDOWS=1 leaves out the Windows cross-build and its checks under Wine;
# both make a quicker local run.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

bash "$repo/tools/install-deps.sh"

if [ "${MORVANE_SKIP_SANITIZERS:-0}" != "1" ]; then
    build="${MORVANE_BUILD_DIR:-$repo/build-test}"
    config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_SANITIZE=ON)
    # The suppression files hold only the framework's and the system libraries' own known
    # reports, each with its reason.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:suppressions=$repo/cmake/asan-suppressions.txt"
    export LSAN_OPTIONS="suppressions=$repo/cmake/lsan-suppressions.txt"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$repo/cmake/ubsan-suppressions.txt"
else
    build="${MORVANE_BUILD_DIR:-$repo/build-test-release}"
    config=(-DCMAKE_BUILD_TYPE=Release)
fi

cmake -S "$repo" -B "$build" -G Ninja "${config[@]}"
cmake --build "$build" --parallel "$jobs"

# The Windows x64 VST3 from the same sources, loaded and exercised by our Win32 test host.
if [ "${MORVANE_SKIP_WINDOWS:-0}" != "1" ]; then
    bash "$repo/tools/windows/cross-build.sh" "$repo/build-win"
    bash "$repo/tools/windows/check.sh" "$repo/build-win"
fi

# Tests that open real windows need a display; Xvfb gives them one.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 900

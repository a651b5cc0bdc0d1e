#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; exits non-zero on any
# failure. CI runs exactly this. MORVANE_SKIP_WINDOWS=1 leaves out the Windows cross-build
# and its checks under Wine (a few minutes) for a quicker local run, and MORVANE_SKIP_SANITIZERS=1
# the unit and host-level tests built with AddressSanitizer and UndefinedBehaviorSanitizer
# (a few more).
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

# The unit and host-level tests once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a folder of their own, only the programs this run needs. Any
# finding stops the program and so fails its tests. The suppression files hold only the
# framework's and the system libraries' own known reports, each with its reason.
if [ "${MORVANE_SKIP_SANITIZERS:-0}" != "1" ]; then
    sanitize="${MORVANE_SANITIZE_BUILD_DIR:-$repo/build-sanitize}"
    cmake -S "$repo" -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_SANITIZE=ON \
        -DMORVANE_BUILD_BENCHMARKS=OFF -DMORVANE_BUILD_TOOLS=OFF
    cmake --build "$sanitize" --parallel "$jobs" --target morvane_tests morvane_host_tests morvane_host_window_tests

    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:suppressions=$repo/cmake/asan-suppressions.txt"
    export LSAN_OPTIONS="suppressions=$repo/cmake/lsan-suppressions.txt"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$repo/cmake/ubsan-suppressions.txt"
    xvfb-run -a -s "-screen 0 1920x1080x24" \
        ctest --test-dir "$sanitize" --output-on-failure --parallel "$jobs" --timeout 900
fi

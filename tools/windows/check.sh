#!/usr/bin/env bash
# Runs the Windows test host against the cross-built MOR-VANE.vst3 under Wine: once headless
# (no display: loading, factory, buses, parameters, audio and state) and once under Xvfb
# (the same, plus attaching the editor to a window).
#
#   tools/windows/check.sh [BUILD_DIR]      (default: build-win, as built by cross-build.sh)
#
# A fresh Wine prefix is made under BUILD_DIR for every run and removed afterwards.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-build-win}" && pwd)
dll="$build/plugin/plugins/MORVANE_artefacts/Release/VST3/MOR-VANE.vst3/Contents/x86_64-win/MOR-VANE.vst3"
host="$build/host/morvane_vst3_host.exe"
for f in "$dll" "$host"; do
  [ -f "$f" ] || { echo "Missing $f: run tools/windows/cross-build.sh first" >&2; exit 1; }
done

packages=(wine wine64 xvfb xauth)
bash "$repo/tools/install-deps.sh" "${packages[@]}"

export WINEPREFIX
WINEPREFIX=$(mktemp -d "$build/wineprefix.XXXXXX")
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers: the host needs neither, and they would ask for a download.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

echo "== Wine prefix"
env -u DISPLAY wine wineboot --init >/dev/null 2>&1
# A crash should print its backtrace and end the run, not wait for a click on a dialog.
env -u DISPLAY wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w

win_dll=$(wine winepath -w "$dll" 2>/dev/null | tr -d '\r')
wineserver -w
status=0

# The time limits only stop a hung run from holding up CI; nothing is measured by them.
echo
echo "== Wine, headless"
if ! env -u DISPLAY timeout 600 wine "$host" "$win_dll"; then
  echo "The headless Wine check failed" >&2
  status=1
fi
wineserver -k 2>/dev/null || true
wineserver -w

echo
echo "== Wine under Xvfb, with the editor"
# Wine's own processes are let finish before xvfb-run takes the display away.
if ! timeout 600 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
       sh -c 'wine "$@"; status=$?; wineserver -w; exit $status' wine "$host" "$win_dll" --editor; then
  echo "The Wine check under Xvfb failed" >&2
  status=1
fi

exit $status

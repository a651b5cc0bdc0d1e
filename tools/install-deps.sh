#!/usr/bin/env bash
# Installs the Debian packages named as arguments, or, with none, every package the build,
# the tests and the benchmarks need. Safe to run again: what is installed is skipped.
set -euo pipefail

packages=("$@")

if [ ${#packages[@]} -eq 0 ]; then
  packages=(
    build-essential cmake ninja-build pkg-config git
    juce-modules-source libstb-dev libfftw3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
    libxinerama-dev libxrandr-dev libxcursor-dev libxtst-dev libgl-dev libcurl4-gnutls-dev
    xvfb xauth fonts-dejavu-core python3 locales
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3 (MOR-VANE.vst3) and the Windows test host with Debian's
# MinGW-w64, from the same sources as the Linux build.
#
#   tools/windows/cross-build.sh [BUILD_DIR]      (default: build-win; JOBS=N sets parallelism)
#
# Debian ships no MinGW builds of libpng or libjpeg-turbo (nor of FFTW), and its framework
# package carries no bundled copies of the image libraries, so this script fetches Debian's own
# source packages, builds them as static Windows libraries under BUILD_DIR/deps, and then
# builds the plug-in against them. FFTW is built the same way only while the Linux build
# links it, so both builds keep the same FFT backend. Every run starts from scratch (the deps,
# plugin and host folders of BUILD_DIR are removed first); the machine's apt configuration is
# not touched (the source lines live in a private, temporary apt state folder).
#
# Results:
#   BUILD_DIR/plugin/plugins/MORVANE_artefacts/Release/VST3/MOR-VANE.vst3/Contents/x86_64-win/MOR-VANE.vst3
#   BUILD_DIR/host/morvane_vst3_host.exe
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-build-win}
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${JOBS:-$(nproc)}
triple=x86_64-w64-mingw32
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
juce_dir=${JUCE_DIR:-/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5}
deps="$build/deps"
prefix="$deps/prefix"

step() { printf '\n== %s (%ss)\n' "$*" "$SECONDS"; }

#------------------------------------------------------------------------------------------------
step "Packages"
packages=(
  cmake ninja-build pkg-config make dpkg-dev juce-modules-source
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev libstb-dev
)
bash "$repo/tools/install-deps.sh" "${packages[@]}"

#------------------------------------------------------------------------------------------------
step "Debian source packages"
# apt-get source needs deb-src lines; they live in a private apt state folder, so the
# machine's own configuration and package lists stay as they are.
apt_dir=$(mktemp -d "$deps.apt.XXXXXX")
trap 'rm -rf "$apt_dir"' EXIT
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
# The suites and mirrors are the machine's own (from its deb lines), as source lines.
mirrors=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list \
            2>/dev/null | grep -E '^(URIs:|deb )' \
          | sed -E 's/^URIs:[[:space:]]*//; s/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?//' \
          | tr ' ' '\n' | grep -E '/debian(-security)?/?$' | sort -u || true)
if [ -z "$mirrors" ]; then
  echo "No Debian mirror found in the apt sources" >&2
  exit 1
fi
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
{
  for m in $mirrors; do
    case "$m" in
      *security*) echo "deb-src [signed-by=$keyring] $m $codename-security main" ;;
      *) echo "deb-src [signed-by=$keyring] $m $codename main"
         echo "deb-src [signed-by=$keyring] $m $codename-updates main" ;;
    esac
  done
} > "$apt_dir/sources.list"
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/none"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root"
  -o "Acquire::Retries=3"
)
apt-get "${apt_opts[@]}" -q update

rm -rf "$deps"
mkdir -p "$deps/src" "$prefix"
fetch_source() { # package -> unpacked, with Debian's patches applied, in $deps/src/<package>
  local pkg=$1 v
  local dl="$deps/src/$pkg.download"
  # The newest version first; a mirror whose index is ahead of its pool may miss it, so older
  # versions from the other suites are tried in turn.
  for v in $(apt-cache "${apt_opts[@]}" madison "$pkg" | awk -F'|' '$3 ~ /Sources/ {gsub(/ /,"",$2); print $2}'); do
    rm -rf "$dl"; mkdir -p "$dl"
    if (cd "$dl" && apt-get "${apt_opts[@]}" -q source --download-only "$pkg=$v" >"$dl.log" 2>&1); then
      dpkg-source -x "$dl"/*.dsc "$deps/src/$pkg" >>"$dl.log" 2>&1 || { cat "$dl.log" >&2; return 1; }
      rm -rf "$dl"
      echo "$pkg $v"
      return 0
    fi
  done
  cat "$dl.log" >&2
  echo "Could not fetch the source package $pkg" >&2
  return 1
}
fetch_source libpng1.6
fetch_source libjpeg-turbo
png_src="$deps/src/libpng1.6"
jpeg_src="$deps/src/libjpeg-turbo"
# FFTW only when the build links it (the Linux build decides the FFT backend; the Windows one
# follows it).
if grep -Eqs 'pkg_check_modules\([^)]*fftw3f' "$repo/CMakeLists.txt" "$repo/plugins/CMakeLists.txt"; then
  fetch_source fftw3
  fftw_src="$deps/src/fftw3"
fi


cmake_dep() { # source build-folder extra-args...
  local src=$1 bld=$2; shift 2
  cmake -S "$src" -B "$bld" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DMORVANE_WIN_DEPS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    "$@" >"$bld.configure.log" 2>&1 || { cat "$bld.configure.log" >&2; return 1; }
  cmake --build "$bld" -j "$jobs" >"$bld.build.log" 2>&1 || { tail -n 60 "$bld.build.log" >&2; return 1; }
  cmake --install "$bld" >/dev/null
}

#------------------------------------------------------------------------------------------------
step "libpng (static, Windows x64)"
cmake_dep "$png_src" "$deps/build-png" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
  -DZLIB_LIBRARY="/usr/$triple/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$triple/include"

#------------------------------------------------------------------------------------------------
step "libjpeg-turbo (static, Windows x64)"
cmake_dep "$jpeg_src" "$deps/build-jpeg" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JAVA=OFF \
  -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include"
# The framework's JPEG reader defines JPEG_INTERNALS, which makes jpeglib.h include
# jpegint.h; the library does not install that header, so it is copied from the sources.
cp "$jpeg_src/jpegint.h" "$prefix/include/"
# The logo resizer is header-only (Debian's stb); the cross compiler sees only the prefix.
mkdir -p "$prefix/include/stb"
cp /usr/include/stb/stb_image_resize.h "$prefix/include/stb/"
# It also includes jpeglib.h inside a namespace of its own, after windows.h, and then names
# that namespace's `boolean`. jconfig.h skips its typedef when windows.h (rpcndr.h) has
# already made a global one, so the namespace would have none. Both are unsigned char, so
# the typedef is made unconditionally.
sed -i 's|^#ifndef __RPCNDR_H__ .*$|#if 1 /* always: see tools/windows/cross-build.sh */|' "$prefix/include/jconfig.h"
grep -q '^#if 1 /\* always' "$prefix/include/jconfig.h" || { echo "jconfig.h has changed; check the boolean typedef" >&2; exit 1; }

#------------------------------------------------------------------------------------------------
if [ -n "${fftw_src:-}" ]; then
  step "FFTW single precision (static, Windows x64)"
  # FFTW for the editor's analysis transforms, as in the Linux build (the framework's own FFT
  # stays on its built-in engine in both). FFTW's CMake build
  # is used rather than its libtool one, which takes several times as long for the same
  # library. Its SIMD switches apply to every file, so only SSE2, which every x64 processor
  # has, is enabled: an AVX build would fault on processors without AVX. FFTW has no aligned
  # allocator of its own for MinGW unless asked for one. Its 600 generated files are the
  # longest step of a clean build; at -O2 they compile a fifth faster than at -O3.
  cmake_dep "$fftw_src" "$deps/build-fftw" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DENABLE_FLOAT=ON -DENABLE_SSE2=ON -DDISABLE_FORTRAN=ON \
    -DCMAKE_C_FLAGS=-DWITH_OUR_MALLOC -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include"
fi

# Debian's MinGW zlib has no pkg-config file, and libpng's names it.
cat > "$prefix/lib/pkgconfig/zlib.pc" <<PC
prefix=/usr/$triple

Name: zlib
Description: zlib compression library (Debian's MinGW-w64 build)
Version: 1.2.13
Libs: -lz
PC

echo "built into $prefix"

#------------------------------------------------------------------------------------------------
step "MOR-VANE VST3 (Windows x64)"
# Tests, benchmarks and developer tools are Linux programs; only the plug-in is cross-built.
rm -rf "$build/plugin"
cmake -S "$repo" -B "$build/plugin" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DMORVANE_WIN_DEPS_PREFIX="$prefix" \
  -DJUCE_DIR="$juce_dir" \
  -DCMAKE_BUILD_TYPE=Release \
  -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCHMARKS=OFF -DMORVANE_BUILD_TOOLS=OFF
cmake --build "$build/plugin" --target MORVANE_VST3 -j "$jobs"

vst3_bundle="$build/plugin/plugins/MORVANE_artefacts/Release/VST3/MOR-VANE.vst3"
dll="$vst3_bundle/Contents/x86_64-win/MOR-VANE.vst3"
test -f "$dll"

#------------------------------------------------------------------------------------------------
step "Windows test host"
rm -rf "$build/host"
cmake -S "$repo/tests/windows" -B "$build/host" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/host" -j "$jobs"

#------------------------------------------------------------------------------------------------
step "Imports and exports of the DLL"
# A DLL that needs anything beyond the system's own DLLs (a MinGW runtime, zlib, FFTW)
# would not load on a Windows machine without them.
imports=$($triple-objdump -p "$dll" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
echo "imports: $(echo $imports)"
allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|comctl32|shlwapi|version|winmm|wininet|ws2_32|wsock32|imm32|rpcrt4|dxgi|opengl32|msvcrt|ucrtbase|setupapi|crypt32|dwmapi|uxtheme|d2d1|dwrite|api-ms-win-[a-z0-9-]+)\.dll$'
bad=$(echo "$imports" | grep -v -E "$allowed" || true)
if [ -n "$bad" ]; then
  echo "The DLL imports non-system DLLs: $bad" >&2
  exit 1
fi
exports=$($triple-objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p')
for symbol in GetPluginFactory InitDll ExitDll; do
  echo "$exports" | grep -q -w "$symbol" || { echo "The DLL does not export $symbol" >&2; exit 1; }
done
echo "exports GetPluginFactory, InitDll, ExitDll"

step "Done"
echo "VST3 bundle: $vst3_bundle"
echo "test host:   $build/host/morvane_vst3_host.exe"

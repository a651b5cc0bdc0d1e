# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix-threads flavour, which
# std::thread and std::mutex need). Everything is linked statically, so the binaries import
# only DLLs that every Windows installation has.
#
# MORVANE_WIN_DEPS_PREFIX names the folder where tools/windows/cross-build.sh installed the
# Windows builds of libpng, libjpeg-turbo and FFTW.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MORVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVANE_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MORVANE_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MORVANE_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# try_compile projects read this file again; they need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MORVANE_WIN_DEPS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${MORVANE_MINGW_TRIPLE})
if(MORVANE_WIN_DEPS_PREFIX)
    list(PREPEND CMAKE_FIND_ROOT_PATH "${MORVANE_WIN_DEPS_PREFIX}")
    list(PREPEND CMAKE_PREFIX_PATH "${MORVANE_WIN_DEPS_PREFIX}")
    # Only the Windows builds may answer pkg-config; the host's .pc files describe Linux
    # libraries that would link but never load.
    set(ENV{PKG_CONFIG_LIBDIR} "${MORVANE_WIN_DEPS_PREFIX}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "")
endif()

# Host programs (the framework's juceaide among them) run here; libraries and headers must
# come from the Windows side only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without -static the linker prefers import libraries (libz.dll.a, libwinpthread.dll.a, the
# compiler runtime), and the DLL would then need DLLs that a Windows machine does not have.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The cross compiler's precompiled headers (the Windows headers and the framework's) are large
# enough that reading one into every source file made this build slower, not faster.
set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)

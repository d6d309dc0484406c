# Cross-compiles for 64-bit Windows with Debian's mingw-w64, against the libraries that
# scripts/windows-deps builds from Debian's sources:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DGLUTTLE_WINDOWS_PREFIX=$(scripts/windows-deps)
# The posix-thread compilers, because the win32-thread ones have no std::thread.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(GLUTTLE_WINDOWS_PREFIX "" CACHE PATH "The prefix scripts/windows-deps prints")
if(NOT GLUTTLE_WINDOWS_PREFIX)
  message(FATAL_ERROR "GLUTTLE_WINDOWS_PREFIX is not set: run scripts/windows-deps and pass "
    "what it prints")
endif()
# The configure checks' own projects read this file again and need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GLUTTLE_WINDOWS_PREFIX)

# Headers, libraries and packages from the prefix and the cross compiler's own tree only, never
# the build machine's; programs (pkg-config, the code generators) from the build machine.
set(CMAKE_FIND_ROOT_PATH "${GLUTTLE_WINDOWS_PREFIX}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the prefix's .pc files and none of the build machine's.
set(PKG_CONFIG_EXECUTABLE pkg-config CACHE FILEPATH "")
set(ENV{PKG_CONFIG_LIBDIR}
  "${GLUTTLE_WINDOWS_PREFIX}/lib/pkgconfig:${GLUTTLE_WINDOWS_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

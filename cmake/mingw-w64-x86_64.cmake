# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers (package g++-mingw-w64-x86-64).
# KAVO_WINDOWS_PREFIX names the folder of the cross-built libraries (scripts/build-windows-deps);
# packages, libraries and headers are then found there and in MinGW's own folder, never on the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
# The posix thread model gives the full standard thread library.
find_program(CMAKE_CXX_COMPILER NAMES ${mingw_prefix}-g++-posix ${mingw_prefix}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${mingw_prefix}-gcc-posix ${mingw_prefix}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingw_prefix}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# try_compile projects read this file again: they get the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KAVO_WINDOWS_PREFIX)
if(KAVO_WINDOWS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${KAVO_WINDOWS_PREFIX})
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endif()

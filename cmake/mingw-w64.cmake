# Shared part of the mingw-w64 toolchain files: cross-compiles for Windows with
# the posix thread model (GoogleTest needs std::mutex) and links the C and C++
# runtimes and winpthreads statically, so that the programs need no DLL beyond
# the system's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${TESM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TESM_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TESM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

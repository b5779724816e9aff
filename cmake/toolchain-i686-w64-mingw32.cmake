# 32-bit Windows, the console maker's own platform.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TESM_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Large address aware: on 64-bit Windows a 32-bit program then has 4 GB of
# address space instead of 2 GB, room for the window's file in memory.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--large-address-aware")

// What the memory stream asks of the system's pages, on Windows: the heap
// commits every page of a block when it hands the block out, so there is
// nothing left to back in advance, and the request succeeds as it stands.
#pragma once

#include <windows.h>

#define MADV_POPULATE_WRITE 23
#define _SC_PAGESIZE 30

inline int madvise(void* /*address*/, size_t /*length*/, int /*advice*/) {
    return 0;
}

inline long sysconf(int /*name*/) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return static_cast<long>(system.dwPageSize);
}

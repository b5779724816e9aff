// Linked into a tesmcon of the tests' own, ahead of the C library: the
// fallocate of a file system that has none. Each call is refused with EOPNOTSUPP and leaves the file that
// TESM_FALLOCATE_CALLED names, so that a test sees whether the call was made.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <sys/types.h>

namespace {

int Refuse() {
    if (const char* note = std::getenv("TESM_FALLOCATE_CALLED")) {
        if (std::FILE* file = std::fopen(note, "w")) {
            (void)std::fclose(file);
        }
    }
    errno = EOPNOTSUPP;
    return -1;
}

}  // namespace

// Both names of the call (the second where off_t is narrower than 64 bits).
extern "C" int fallocate(int /*descriptor*/, int /*mode*/, off_t /*offset*/, off_t /*length*/) {
    return Refuse();
}
extern "C" int fallocate64(int /*descriptor*/, int /*mode*/, off64_t /*offset*/,
                           off64_t /*length*/) {
    return Refuse();
}

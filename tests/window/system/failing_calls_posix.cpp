/*
 * Stands in for eleven file calls of the C library and decides at each one whether to pass it on
 * or to return -1 with a chosen errno. Every wrapper asks FailsNow, which reads two process-wide
 * records: one failure armed by FailOnce and one lasting refusal set by FailEvery. A test sets
 * these before the code under test runs, and FailureMade tells afterwards whether the armed
 * failure was reached. The records have no lock.
 */
#include "failing_calls_posix.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

namespace tesm::test {
namespace {

// `set` drops when the failure is delivered, while `made` stays true until the next FailOnce.
struct Armed {
    bool set = false;
    Call call = Call::kWrite;
    int error = 0;
    int skip = 0;
    bool made = false;
};
Armed gArmed;

struct Refused {
    bool set = false;
    Call call = Call::kWrite;
    int error = 0;
};
Refused gRefused;

// True when this call is the one to fail: errno is then set.
bool FailsNow(Call call) {
    // The lasting refusal comes first, so a call it refuses neither uses up `skip` nor sets
    // `made`, even when the same kind is armed.
    if (gRefused.set && gRefused.call == call) {
        errno = gRefused.error;
        return true;
    }
    if (!gArmed.set || gArmed.call != call) {
        return false;
    }
    // With skip 1, the first matching call lowers it to 0 and goes through; the second one fails.
    if (gArmed.skip > 0) {
        --gArmed.skip;
        return false;
    }
    // Disarmed before returning, so a caller that retries after EINTR gets through.
    gArmed.set = false;
    gArmed.made = true;
    errno = gArmed.error;
    return true;
}

// The C library's own function of that name.
template <typename Function>
Function* Real(const char* name) {
    // RTLD_NEXT searches after this program's own definitions; a plain lookup could find the
    // wrapper again and recurse without end.
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

const char* CallName(Call call) {
    // Indexed by the enumerator's value, so the order must match Call: kLstat is 0, kRename is 10.
    static constexpr const char* kNames[] = {"lstat",  "readlink", "open",   "fstat",
                                             "fchown", "ftruncate", "write", "fsync",
                                             "fchmod", "linkat",   "rename"};
    return kNames[static_cast<int>(call)];
}

void FailOnce(Call call, int error, int skip) {
    gArmed = Armed{true, call, error, skip, false};
}

void FailEvery(Call call, int error) {
    // Nothing here lifts the refusal, so it lasts until the process ends or another FailEvery
    // replaces it.
    gRefused = Refused{true, call, error};
}

bool FailureMade() {
    return gArmed.made;
}

}  // namespace tesm::test

using tesm::test::Call;
using tesm::test::FailsNow;
using tesm::test::Real;

// Each has the C library's declaration, so that the code under test calls it.
extern "C" {

int lstat(const char* path, struct stat* status) noexcept {
    // Looked up before FailsNow runs, so the lookup cannot disturb the errno set there.
    static auto* const real = Real<int(const char*, struct stat*)>("lstat");
    return FailsNow(Call::kLstat) ? -1 : real(path, status);
}

ssize_t readlink(const char* path, char* buffer, size_t size) noexcept {
    static auto* const real = Real<ssize_t(const char*, char*, size_t)>("readlink");
    return FailsNow(Call::kReadlink) ? -1 : real(path, buffer, size);
}

int open(const char* path, int flags, ...) {
    static auto* const real = Real<int(const char*, int, ...)>("open");
    // The mode is there only when the call makes a file.
    mode_t mode = 0;
    // O_TMPFILE includes the O_DIRECTORY bit, so all its bits are compared; a nonzero test would
    // read a missing mode when a folder is opened.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list rest;
        va_start(rest, flags);
        mode = static_cast<mode_t>(va_arg(rest, unsigned int));
        va_end(rest);
    }
    return FailsNow(Call::kOpen) ? -1 : real(path, flags, mode);
}

int fstat(int fd, struct stat* status) noexcept {
    static auto* const real = Real<int(int, struct stat*)>("fstat");
    return FailsNow(Call::kFstat) ? -1 : real(fd, status);
}

int fchown(int fd, uid_t owner, gid_t group) noexcept {
    static auto* const real = Real<int(int, uid_t, gid_t)>("fchown");
    return FailsNow(Call::kFchown) ? -1 : real(fd, owner, group);
}

int ftruncate(int fd, off_t length) noexcept {
    static auto* const real = Real<int(int, off_t)>("ftruncate");
    return FailsNow(Call::kFtruncate) ? -1 : real(fd, length);
}

ssize_t write(int fd, const void* bytes, size_t size) {
    static auto* const real = Real<ssize_t(int, const void*, size_t)>("write");
    // The descriptor is not considered: a write to any file or pipe counts.
    return FailsNow(Call::kWrite) ? -1 : real(fd, bytes, size);
}

int fsync(int fd) {
    static auto* const real = Real<int(int)>("fsync");
    return FailsNow(Call::kFsync) ? -1 : real(fd);
}

int fchmod(int fd, mode_t mode) noexcept {
    static auto* const real = Real<int(int, mode_t)>("fchmod");
    return FailsNow(Call::kFchmod) ? -1 : real(fd, mode);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    static auto* const real = Real<int(int, const char*, int, const char*, int)>("linkat");
    return FailsNow(Call::kLinkat) ? -1 : real(fromFolder, from, toFolder, to, flags);
}

int rename(const char* from, const char* to) noexcept {
    static auto* const real = Real<int(const char*, const char*)>("rename");
    return FailsNow(Call::kRename) ? -1 : real(from, to);
}

}  // extern "C"

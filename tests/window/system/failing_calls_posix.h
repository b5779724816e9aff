// Makes one system call of the code under test fail once with a chosen
// error, as a real system can: this program's own definitions of the calls
// take the C library's place (a program's definitions come first) and pass
// every call on to it but the one chosen.
#pragma once

namespace tesm::test {

enum class Call {
    kLstat,
    kReadlink,
    kOpen,
    kFstat,
    kFchown,
    kFtruncate,
    kWrite,
    kFsync,
    kFchmod,
    kLinkat,
    kRename,
};

const char* CallName(Call call);

// The call of that kind after `skip` of them that go through fails with
// `error`, once; the calls after it go through again.
void FailOnce(Call call, int error, int skip = 0);

// From now on every call of that kind fails with `error`, as a file system
// that refuses every such change does.
void FailEvery(Call call, int error);

// Whether the chosen call was made and failed.
[[nodiscard]] bool FailureMade();

}  // namespace tesm::test

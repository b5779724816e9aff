#include "removal_on_signal_posix.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace tesm {
namespace {

// The name to remove, read by the handler; valid while `gRecorded` is set.
char gName[PATH_MAX + 1];
std::atomic<bool> gRecorded{false};

extern "C" void RemoveThenEnd(int signal) {
    if (gRecorded.load()) {
        (void)::unlink(gName);
    }
    // The default action is back (SA_RESETHAND), and the signal, held while
    // the handler runs, ends the program once it returns.
    (void)::raise(signal);
}

}  // namespace

RemovalOnSignal::RemovalOnSignal() {
    sigemptyset(&held_);
    struct sigaction removal {};
    removal.sa_handler = RemoveThenEnd;
    removal.sa_flags = SA_RESETHAND;
    sigemptyset(&removal.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        sigaddset(&held_, kSignals[i]);
        if (::sigaction(kSignals[i], nullptr, &saved_[i]) == 0 && saved_[i].sa_handler == SIG_DFL) {
            installed_[i] = ::sigaction(kSignals[i], &removal, nullptr) == 0;
        }
    }
}

RemovalOnSignal::~RemovalOnSignal() {
    Record("");
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (installed_[i]) {
            (void)::sigaction(kSignals[i], &saved_[i], nullptr);
        }
    }
}

void RemovalOnSignal::Hold() {
    (void)::pthread_sigmask(SIG_BLOCK, &held_, nullptr);
}

void RemovalOnSignal::Release() {
    (void)::pthread_sigmask(SIG_UNBLOCK, &held_, nullptr);
}

void RemovalOnSignal::Record(const std::string& name) {
    gRecorded.store(false);
    if (!name.empty() && name.size() < sizeof gName) {
        std::memcpy(gName, name.c_str(), name.size() + 1);
        gRecorded.store(true);
    }
}

}  // namespace tesm

#include "app/StopSignals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace housie::app {

namespace {

std::atomic<int> received{0};
struct sigaction previousInt {};
struct sigaction previousTerm {};

extern "C" void OnStopSignal(int signal) {
    int none = 0;
    if (!received.compare_exchange_strong(none, signal)) {
        ::_exit(128 + signal);  // the second one: nothing more is waited for
    }
}

}  // namespace

StopSignals::StopSignals() {
    received.store(0);
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, &previousInt);
    ::sigaction(SIGTERM, &action, &previousTerm);
}

StopSignals::~StopSignals() {
    ::sigaction(SIGINT, &previousInt, nullptr);
    ::sigaction(SIGTERM, &previousTerm, nullptr);
}

int StopSignals::Received() const {
    return received.load();
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "a signal";
    }
}

}  // namespace housie::app

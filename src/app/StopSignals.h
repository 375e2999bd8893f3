#pragma once
// SIGINT and SIGTERM ask the client to stop: the frame loop ends after the frame under way and
// everything closes in order (socket, transfers, files). A second signal ends the process at
// once, for a client that does not get that far.

namespace housie::app {

class StopSignals {
  public:
    // Installs the handlers; the previous ones come back on destruction. One at a time.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked to stop, or 0. Any thread.
    int Received() const;
};

// "SIGTERM", "SIGINT" or the number.
const char* SignalName(int signal);

}  // namespace housie::app

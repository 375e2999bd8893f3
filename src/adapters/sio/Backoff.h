#pragma once
// Reconnection delays as the reference JavaScript client computes them: the base delay
// doubled per attempt, spread by the randomisation factor, capped at the maximum.

#include <chrono>

namespace housie::sio {

class Backoff {
  public:
    Backoff(double minSeconds, double maxSeconds, double randomization);

    // The delay of the next attempt; `random` is uniform in [0, 1).
    std::chrono::milliseconds Next(double random);
    // After a successful connection the next delay is the base delay again.
    void Reset() { attempts_ = 0; }
    int attempts() const { return attempts_; }

  private:
    double minMs_;
    double maxMs_;
    double randomization_;
    int attempts_ = 0;
};

}  // namespace housie::sio

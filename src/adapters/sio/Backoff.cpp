#include "adapters/sio/Backoff.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace housie::sio {

Backoff::Backoff(double minSeconds, double maxSeconds, double randomization)
    : minMs_(std::max(0.0, minSeconds * 1000.0)),
      maxMs_(std::max(0.0, maxSeconds * 1000.0)),
      randomization_(std::clamp(randomization, 0.0, 1.0)) {}

std::chrono::milliseconds Backoff::Next(double random) {
    // 2^60 times any base delay is past every maximum, and pow stays finite.
    double ms = minMs_ * std::pow(2.0, std::min(attempts_, 60));
    if (attempts_ < std::numeric_limits<int>::max()) {
        ++attempts_;
    }
    if (randomization_ > 0) {
        double deviation = std::floor(random * randomization_ * ms);
        bool below = (static_cast<long long>(std::floor(random * 10)) & 1) == 0;
        ms = below ? ms - deviation : ms + deviation;
    }
    ms = std::min(ms, maxMs_);
    return std::chrono::milliseconds(static_cast<long long>(ms));
}

}  // namespace housie::sio

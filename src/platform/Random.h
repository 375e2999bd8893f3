#pragma once
// Random numbers. Main thread.

namespace housie::platform {

class IRandom {
  public:
    virtual ~IRandom() = default;
    // A uniform integer in [min, max), the upper bound excluded; min when max <= min.
    virtual int Range(int min, int max) = 0;
};

}  // namespace housie::platform

#pragma once
// The engine's clock over the monotonic system clock, counted from the clock's creation.

#include <chrono>

#include "engine/Engine.h"

namespace housie::stdlib {

class SteadyClock final : public engine::IClock {
  public:
    engine::Micros Now() const override {
        return std::chrono::duration_cast<engine::Micros>(std::chrono::steady_clock::now() -
                                                          start_);
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace housie::stdlib

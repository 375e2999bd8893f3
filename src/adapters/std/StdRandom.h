#pragma once
// Uniform random integers from a seedable Mersenne twister.

#include <cstdint>
#include <random>

#include "platform/Random.h"

namespace housie::stdlib {

class StdRandom final : public platform::IRandom {
  public:
    explicit StdRandom(std::uint64_t seed = std::random_device{}()) : engine_(seed) {}
    int Range(int min, int max) override {
        if (max <= min) {
            return min;
        }
        return std::uniform_int_distribution<int>(min, max - 1)(engine_);
    }

  private:
    std::mt19937_64 engine_;
};

}  // namespace housie::stdlib

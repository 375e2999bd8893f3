#pragma once
// A property that must hold for every input: a failed one ends the run as a crash.

#include <cstdlib>

namespace housie::fuzz {

inline void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace housie::fuzz

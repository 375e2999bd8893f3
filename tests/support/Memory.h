#pragma once
// The process's resident memory, for tests that bound what a hostile input may cost.

#include <string_view>

namespace housie::testing {

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 when absent.
long StatusKiB(std::string_view field);

// Starts a fresh peak (VmHWM) at the current size.
void ResetPeakRss();

// Sanitizers keep freed memory in quarantine and add shadow memory: bounds stated for a plain
// build are multiplied by this under one.
long SanitizerMemoryFactor();

}  // namespace housie::testing

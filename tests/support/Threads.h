#pragma once
// Whether a test program may start threads. The browser build has none: its socket, transfer
// and timer callbacks all arrive on the main thread between frames. There a test of work
// handed between threads (or of SDL's dummy audio device, which plays on a thread) is skipped,
// and a fixture that stands in for a platform thread runs that work on the calling thread.

#include <functional>
#include <thread>

namespace housie::testing {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

// Runs `work` where the platform's socket client runs its callbacks, and waits for it: on a
// thread of its own, or on the calling thread in a build without threads.
inline void OnSocketThread(const std::function<void()>& work) {
    if (!kThreads) {
        work();
        return;
    }
    std::thread io(work);
    io.join();
}

}  // namespace housie::testing

// In a GoogleTest test or fixture: skips it in a build without threads, saying what needs one.
#define HOUSIE_SKIP_WITHOUT_THREADS(what)                             \
    do {                                                              \
        if (!::housie::testing::kThreads) {                           \
            GTEST_SKIP() << "no threads in this build, and " << what; \
        }                                                             \
    } while (false)

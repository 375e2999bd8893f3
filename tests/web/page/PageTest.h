#pragma once
// A small test runner for programs that run in a browser page, where the adapters answer in the
// browser's callbacks: a test's body cannot wait for them, so each case starts its work and is
// then polled once per animation frame until it says it is finished (or its time is up).
//
//   PAGE_CASE(Http, GetsAnAnswer) {            // a function returning the case
//       auto t = std::make_shared<...>();
//       return {[t] { ...start... }, [t] { return done; }};
//   }
//
// Results go to the browser's console and, as JSON lines, to the test server that served the
// page (POST /__report), which ends the run when the page reports it is finished.

#include <functional>
#include <string>
#include <string_view>

namespace housie::pagetest {

struct Case {
    std::function<void()> start;
    std::function<bool()> finished;  // polled every frame after start
    double timeoutMs = 15000;
};

// Registers a case to run in `phase` (a page reloaded by NextPhase runs the next phase's
// cases, so a test can see what survives a reload).
bool Register(std::string name, std::function<Case()> make, int phase = 1);

// Records a failed expectation of the running case.
void Fail(std::string_view what);
inline bool Expect(bool ok, std::string_view what) {
    if (!ok) {
        Fail(what);
    }
    return ok;
}
void ExpectEq(std::string_view actual, std::string_view expected, std::string_view what);
void ExpectEq(long actual, long expected, std::string_view what);

// A value from the page's query string ("" when absent).
std::string QueryValue(std::string_view name);
// The page's origin, e.g. "http://127.0.0.1:8080".
std::string Origin();
// Milliseconds since an arbitrary start.
double NowMs();
// The phase this page runs.
int Phase();
// Writes a line to the console and the test server's transcript.
void Note(std::string_view line);

// Runs the cases of this page's phase, reloads the page for the next phase if one has cases,
// and reports the end. Returns at once; the work goes on in the browser's main loop.
void RunAll();

}  // namespace housie::pagetest

#define PAGE_CASE(suite, name)                                                  \
    static ::housie::pagetest::Case suite##_##name##_Make();                    \
    [[maybe_unused]] static const bool suite##_##name##_registered =            \
        ::housie::pagetest::Register(#suite "." #name, &suite##_##name##_Make); \
    static ::housie::pagetest::Case suite##_##name##_Make()

#define PAGE_CASE_IN_PHASE(phase, suite, name)                                         \
    static ::housie::pagetest::Case suite##_##name##_Make();                           \
    [[maybe_unused]] static const bool suite##_##name##_registered =                   \
        ::housie::pagetest::Register(#suite "." #name, &suite##_##name##_Make, phase); \
    static ::housie::pagetest::Case suite##_##name##_Make()

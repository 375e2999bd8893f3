#pragma once
// Counts what a run did from the lines it writes to the debug log, for the summary that an
// autoplayed run prints at its end. Passes every line on unchanged. Any thread.

#include <mutex>
#include <string>

#include "platform/Log.h"

namespace housie::app {

struct RunCounts {
    int rooms = 0;       // room answers that opened a game
    int questions = 0;   // questions thrown to the client
    int marks = 0;       // cells the autoplayer pressed
    int granted = 0;     // claims the backend granted
    int refused = 0;     // claims it refused
    std::string points;  // the player's points in the last answer that named them
};

class RunTally final : public platform::ILog {
  public:
    explicit RunTally(platform::ILog& inner) : inner_(inner) {}

    void Write(std::string_view label, std::string_view text = {}) override;
    void Print(std::string_view text) override { inner_.Print(text); }

    RunCounts Counts() const;

  private:
    void Count(std::string_view label, std::string_view text);

    platform::ILog& inner_;
    mutable std::mutex mutex_;
    RunCounts counts_;
};

// The summary lines: rooms, questions, marks, claims granted and refused, points.
std::string SummaryText(const RunCounts& counts);

}  // namespace housie::app

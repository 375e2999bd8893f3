#pragma once
// Thread-safe recorders for what a socket hands to its owner: log lines and events.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace housie::testing {

class RecordingLog final : public platform::ILog {
  public:
    void Write(std::string_view label, std::string_view text) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::string(label) + std::string(text));
        changed_.notify_all();
    }
    void Print(std::string_view text) override { Write("", text); }

    bool WaitFor(std::string_view part, int count = 1,
                 std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return CountLocked(part) >= count; });
    }
    int Count(std::string_view part) {
        std::lock_guard lock(mutex_);
        return CountLocked(part);
    }
    std::string Dump() {
        std::lock_guard lock(mutex_);
        std::string all;
        for (const auto& line : lines_) {
            all += line + "\n";
        }
        return all;
    }

  private:
    int CountLocked(std::string_view part) const {
        int n = 0;
        for (const auto& line : lines_) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

struct ReceivedEvent {
    std::string name;
    std::optional<std::string> argument;
};

class EventInbox {
  public:
    void Add(std::string name, const std::optional<std::string>& argument) {
        std::lock_guard lock(mutex_);
        events_.push_back({std::move(name), argument});
        changed_.notify_all();
    }
    bool WaitForCount(std::size_t count,
                      std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
    }
    std::vector<ReceivedEvent> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ReceivedEvent> events_;
};

}  // namespace housie::testing

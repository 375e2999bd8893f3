#pragma once
// A record or text that one thread publishes whole and another reads: a reader gets the old
// value or the new one, never a half-written one, and keeps what it got alive while it uses
// it. Published values are never changed; a new value replaces the reference.
//
// Only the reference swap happens under the lock. (libstdc++ 12's atomic<shared_ptr> releases
// its internal lock with relaxed order after a load, which the thread sanitizer reports as a
// race; this form is checked clean.)

#include <memory>
#include <mutex>
#include <utility>

namespace housie::game {

template <class T>
class Published {
  public:
    explicit Published(std::shared_ptr<const T> initial) : value_(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    std::shared_ptr<const T> load() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void store(std::shared_ptr<const T> value) {
        {
            std::lock_guard lock(mutex_);
            value_.swap(value);
        }
        // The old value is released here, outside the lock.
    }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const T> value_;
};

}  // namespace housie::game

#pragma once
// Errors as values: a result holds either a value or an error. [[nodiscard]]: a result dropped
// unread is a failure nobody hears of.

#include <string>
#include <utility>
#include <variant>

namespace housie::platform {

// Most callers only need to know that something failed; Empty is the one failure they may
// treat apart: there was nothing to read at all (an empty text), not something unreadable.
enum class ErrorKind { Failed, Empty };

struct Error {
    std::string message;
    ErrorKind kind = ErrorKind::Failed;
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
    Result(Error error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    const Error& error() const { return std::get<1>(state_); }
    // True when the failure is an empty input (ErrorKind::Empty).
    bool emptyInput() const { return !ok() && error().kind == ErrorKind::Empty; }

  private:
    std::variant<T, Error> state_;
};

}  // namespace housie::platform

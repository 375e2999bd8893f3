#pragma once
// A decoded value or the reason it could not be decoded.

#include <optional>
#include <string>
#include <utility>

namespace housie::sio {

template <class T>
class Parsed {
  public:
    static Parsed Ok(T value) { return Parsed(std::move(value), {}); }
    static Parsed Fail(std::string reason) { return Parsed(std::nullopt, std::move(reason)); }

    explicit operator bool() const { return value_.has_value(); }
    const T& operator*() const { return *value_; }
    T& operator*() { return *value_; }
    const T* operator->() const { return &*value_; }
    // Why decoding failed; empty on success.
    const std::string& error() const { return error_; }

  private:
    Parsed(std::optional<T> value, std::string error)
        : value_(std::move(value)), error_(std::move(error)) {}
    std::optional<T> value_;
    std::string error_;
};

}  // namespace housie::sio

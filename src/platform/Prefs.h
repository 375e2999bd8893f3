#pragma once
// Preferences store: persistent text entries by key. Main thread only; the store is owned by
// the application and outlives every scene.

#include <optional>
#include <string>
#include <string_view>

namespace housie::platform {

class IPrefs {
  public:
    virtual ~IPrefs() = default;
    // True when an entry with this key was read from storage or set since.
    virtual bool HasKey(std::string_view key) const = 0;
    // The entry's text, or an empty text when there is none.
    virtual std::string GetString(std::string_view key) const = 0;
    // Sets an entry in memory; Save() makes it durable.
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // Writes every entry to storage; false (and a log line) when that failed.
    virtual bool Save() = 0;
};

}  // namespace housie::platform

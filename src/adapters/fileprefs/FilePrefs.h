#pragma once
// The preferences store as a JSON file of text entries, "prefs.json" in the data directory.
// Saves replace the file atomically under an advisory lock and merge this store's changes into
// what another instance may have saved meanwhile; a file that cannot be read is moved aside with a
// log line and the store starts empty, so nothing is ever overwritten unseen.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/Log.h"
#include "platform/Prefs.h"

namespace housie::fileprefs {

using PrefsEntries = std::map<std::string, std::string, std::less<>>;

class FilePrefs final : public platform::IPrefs {
  public:
    // Creates `dataDir` (mode 0700) when missing and loads the file. Main thread.
    FilePrefs(std::string dataDir, platform::ILog& log);

    bool HasKey(std::string_view key) const override;
    std::string GetString(std::string_view key) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool Save() override;

    const std::string& Path() const { return path_; }
    // Where an unreadable file was moved at load; empty when none was.
    const std::string& MovedAside() const { return movedAside_; }

  private:
    std::optional<PrefsEntries> ReadFile(std::string& why) const;
    void Load();
    void MoveAside(const std::string& why);

    platform::ILog& log_;
    std::string dir_;
    std::string path_;
    std::string lockPath_;
    std::string movedAside_;
    // Set when an unreadable file could not be moved away: saving would destroy it.
    bool keepOff_ = false;
    PrefsEntries entries_;
    std::set<std::string, std::less<>> changed_;  // keys set since the last save
};

// The file's text for `entries`: one JSON object, one entry per line.
std::string FormatPrefs(const PrefsEntries& entries);
// The entries of a file's text; nullopt with `why` set when it is no object of texts.
std::optional<PrefsEntries> ParsePrefs(std::string_view text, std::string& why);

}  // namespace housie::fileprefs

#pragma once
// The preferences store of the browser build, on IndexedDB: one record per entry in the object
// store "entries" of a database of the page's origin.
//
// Reading is asynchronous, so the app loads the store before its first scene (Load). Each
// Save() starts writing at once: the entries set since the last save go into the database in one
// transaction, on top of what another tab may have saved meanwhile, so neither side's entries
// are lost. A save made while a write is in flight goes next; one that failed is tried again by
// the next Save() or Flush(). Hiding the page (a phone switching apps may end it without
// warning) flushes every store. Main thread only.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/Prefs.h"

namespace housie::web {

using PrefsEntries = std::map<std::string, std::string, std::less<>>;

class IdbPrefs final : public platform::IPrefs {
  public:
    static constexpr std::string_view kDefaultDatabase = "housie-prefs";

    IdbPrefs(std::string database, platform::ILog& log);
    ~IdbPrefs() override;
    IdbPrefs(const IdbPrefs&) = delete;
    IdbPrefs& operator=(const IdbPrefs&) = delete;

    // Opens the database and reads every entry; `ready` runs once they are in, or once the
    // database turned out unreadable (logged; the store then starts empty and saves nothing).
    // Entries set before that stay on top of the ones read. Call once.
    void Load(std::function<void()> ready);
    bool Loaded() const { return state_ != State::Loading && state_ != State::Idle; }

    bool HasKey(std::string_view key) const override;
    std::string GetString(std::string_view key) const override;
    void SetString(std::string_view key, std::string_view value) override;
    // False (with a log line) when the database cannot be used; otherwise the write has
    // started, and a failure is logged when it comes.
    bool Save() override;

    // Starts writing what was saved and is not stored yet. Also run when the page is hidden.
    void Flush();
    // True when every save so far is stored.
    bool Stored() const { return pending_.empty() && !writing_; }
    // Writes that have completed successfully.
    int WritesStored() const { return writesStored_; }

    // Called from the page's script with the outcome of the operations started here.
    void Opened(std::string_view entriesJson, std::string_view error);
    void Written(std::string_view error);

  private:
    enum class State { Idle, Loading, Ready, Broken };

    void StartWrite();

    std::string database_;
    platform::ILog& log_;
    int id_;  // how the page's script names this store
    State state_ = State::Idle;
    std::function<void()> ready_;
    PrefsEntries entries_;
    std::set<std::string, std::less<>> changed_;  // keys set since the last Save()
    PrefsEntries pending_;                        // saved, not yet written
    PrefsEntries inFlight_;                       // being written
    bool writing_ = false;
    int writesStored_ = 0;
};

}  // namespace housie::web

#include "adapters/fileprefs/FilePrefs.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <utility>

#include "adapters/fileprefs/AtomicFile.h"
#include "adapters/fileprefs/FileLock.h"
#include "platform/Json.h"

namespace housie::fileprefs {

namespace {

constexpr std::string_view kLabel = "Preferences: ";

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// "20240131-235959": the moment in UTC, sortable.
std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

}  // namespace

std::string FormatPrefs(const PrefsEntries& entries) {
    std::string out = "{";
    const char* separator = "\n  ";
    for (const auto& [key, value] : entries) {
        out += separator;
        platform::json::AppendQuoted(out, key);
        out += ": ";
        platform::json::AppendQuoted(out, value);
        separator = ",\n  ";
    }
    out += "\n}\n";
    return out;
}

FilePrefs::FilePrefs(std::string dataDir, platform::ILog& log)
    : log_(log),
      dir_(std::move(dataDir)),
      path_(dir_ + "/prefs.json"),
      lockPath_(dir_ + "/prefs.json.lock") {
    if (auto error = MakeDirs(dir_)) {
        log_.Write(kLabel, *error);
    }
    Load();
}

std::optional<PrefsEntries> ParsePrefs(std::string_view text, std::string& why) {
    auto parsed = platform::json::Parse(text);
    if (!parsed) {
        why = "not JSON: " + parsed.error().message;
        return std::nullopt;
    }
    if (parsed->kind != platform::json::Kind::Object) {
        why = "not a JSON object";
        return std::nullopt;
    }
    PrefsEntries entries;
    for (auto& [key, value] : parsed->members) {
        if (value.kind != platform::json::Kind::String) {
            why = "the entry \"" + key + "\" is not text";
            return std::nullopt;
        }
        entries[key] = std::move(value.text);
    }
    return entries;
}

// The entries in the file (none when it is missing); nullopt with `why` set when it cannot be
// read.
std::optional<PrefsEntries> FilePrefs::ReadFile(std::string& why) const {
    ReadResult read = ReadWholeFile(path_);
    if (read.status == ReadStatus::Missing) {
        return PrefsEntries{};
    }
    if (read.status == ReadStatus::Failed) {
        why = read.error;
        return std::nullopt;
    }
    return ParsePrefs(read.content, why);
}

void FilePrefs::Load() {
    const FileLock lock(lockPath_);
    if (lock.Error()) {
        log_.Write(kLabel, *lock.Error());
    }
    std::string why;
    if (auto entries = ReadFile(why)) {
        entries_ = std::move(*entries);
    } else {
        MoveAside(why);
    }
}

void FilePrefs::MoveAside(const std::string& why) {
    std::string base = path_ + ".corrupt-" + Timestamp();
    std::string target = base;
    for (int n = 1; Exists(target); ++n) {
        target = base + "-" + std::to_string(n);
    }
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        keepOff_ = true;
        log_.Write(kLabel, "cannot read " + path_ + " (" + why +
                               ") nor move it aside; it is left as it is and nothing will be "
                               "saved in this run");
        return;
    }
    movedAside_ = target;
    log_.Write(kLabel, "cannot read " + path_ + " (" + why + "); moved it to " + target +
                           " and started empty");
}

bool FilePrefs::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

std::string FilePrefs::GetString(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::string() : it->second;
}

void FilePrefs::SetString(std::string_view key, std::string_view value) {
    entries_.insert_or_assign(std::string(key), std::string(value));
    changed_.insert(std::string(key));
}

bool FilePrefs::Save() {
    if (keepOff_) {
        log_.Write(kLabel, "not saved: " + path_ + " could not be read and is kept as it is");
        return false;
    }
    if (auto error = MakeDirs(dir_)) {
        log_.Write(kLabel, "not saved: " + *error);
        return false;
    }
    // Another instance on the same directory may have saved since we read the file: under
    // the lock, our changes go on top of what is there now, so neither side's entries are lost.
    const FileLock lock(lockPath_);
    if (lock.Error()) {
        log_.Write(kLabel, "not saved: " + *lock.Error());
        return false;
    }
    RemoveTemporaries(path_);
    std::string why;
    std::optional<PrefsEntries> onDisk = ReadFile(why);
    PrefsEntries merged = onDisk ? std::move(*onDisk) : entries_;
    for (const std::string& key : changed_) {
        merged.insert_or_assign(key, entries_.at(key));
    }
    if (auto error = WriteAtomically(path_, FormatPrefs(merged))) {
        log_.Write(kLabel, "not saved: " + *error);
        return false;
    }
    entries_ = std::move(merged);
    changed_.clear();
    return true;
}

}  // namespace housie::fileprefs

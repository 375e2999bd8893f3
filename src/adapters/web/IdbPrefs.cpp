#include "adapters/web/IdbPrefs.h"

#include <emscripten/emscripten.h>

#include <map>
#include <utility>

#include "adapters/web/JsBridge.h"
#include "platform/Json.h"

namespace housie::web {

namespace {

constexpr std::string_view kLabel = "Preferences: ";

// The stores alive, by the number the page's script knows them by: an answer that comes after
// its store went away finds nothing.
std::map<int, IdbPrefs*>& Stores() {
    static std::map<int, IdbPrefs*> stores;
    return stores;
}

IdbPrefs* Find(int id) {
    auto it = Stores().find(id);
    return it == Stores().end() ? nullptr : it->second;
}

// Opens the database and reads it; answers with {"entries": {...}, "skipped": n} or an error.
// clang-format off
EM_JS(void, housie_idb_open, (int id, const char* name), {
    var answer = function(json, error) {
        var nj = lengthBytesUTF8(json) + 1;
        var ne = lengthBytesUTF8(error) + 1;
        var p = _housie_web_buffer(nj + ne);
        stringToUTF8(json, p, nj);
        stringToUTF8(error, p + nj, ne);
        _housie_idb_opened(id, p, nj - 1, p + nj, ne - 1);
    };
    var dbs = Module.housieIdb || (Module.housieIdb = {});
    if (typeof indexedDB === "undefined") {
        answer("", "this browser has no IndexedDB");
        return;
    }
    var request;
    try {
        request = indexedDB.open(UTF8ToString(name), 1);
    } catch (e) {
        answer("", String(e));
        return;
    }
    request.onupgradeneeded = function() {
        request.result.createObjectStore("entries");
    };
    request.onerror = function() {
        answer("", String(request.error));
    };
    request.onsuccess = function() {
        var db = request.result;
        dbs[id] = db;
        db.onversionchange = function() {
            db.close();
            delete dbs[id];
        };
        var entries = {};
        var skipped = 0;
        try {
            var tx = db.transaction("entries", "readonly");
            var cursor = tx.objectStore("entries").openCursor();
            cursor.onsuccess = function() {
                var c = cursor.result;
                if (!c) {
                    return;
                }
                if (typeof c.key === "string" && typeof c.value === "string") {
                    entries[c.key] = c.value;
                } else {
                    skipped++;
                }
                c.continue();
            };
            tx.oncomplete = function() {
                answer(JSON.stringify({entries : entries, skipped : skipped}), "");
            };
            tx.onabort = function() {
                answer("", String(tx.error || "reading was aborted"));
            };
        } catch (e) {
            answer("", String(e));
        }
    };
});
// clang-format on

// Puts the entries of a JSON object in one transaction that reaches the disk before it
// completes (a hidden page may be ended at any moment). A connection the browser closed (the
// database deleted or upgraded elsewhere) is opened again first.
// clang-format off
EM_JS(void, housie_idb_put, (int id, const char* name, const char* json), {
    var answer = function(error) {
        var n = lengthBytesUTF8(error) + 1;
        var p = _housie_web_buffer(n);
        stringToUTF8(error, p, n);
        _housie_idb_written(id, p, n - 1);
    };
    var text = UTF8ToString(json);
    var put = function(db) {
        try {
            var entries = JSON.parse(text);
            var tx = db.transaction("entries", "readwrite", {durability: "strict"});
            var store = tx.objectStore("entries");
            for (var key in entries) {
                store.put(entries[key], key);
            }
            tx.oncomplete = function() { answer(""); };
            tx.onabort = function() { answer(String(tx.error || "writing was aborted")); };
        } catch (e) {
            var why = String(e);
            setTimeout(function() { answer(why); }, 0);
        }
    };
    var dbs = Module.housieIdb || (Module.housieIdb = {});
    if (dbs[id]) {
        return put(dbs[id]);
    }
    try {
        var request = indexedDB.open(UTF8ToString(name), 1);
        request.onupgradeneeded = function() { request.result.createObjectStore("entries"); };
        request.onerror = function() { answer("cannot open it again: " + request.error); };
        request.onsuccess = function() {
            var db = request.result;
            dbs[id] = db;
            db.onversionchange = function() {
                db.close();
                delete dbs[id];
            };
            put(db);
        };
    } catch (e) {
        var failed = String(e);
        setTimeout(function() { answer(failed); }, 0);
    }
});
// clang-format on

// clang-format off
EM_JS(void, housie_idb_close, (int id), {
    var db = Module.housieIdb && Module.housieIdb[id];
    if (db) {
        db.close();
        delete Module.housieIdb[id];
    }
});
// clang-format on

// Flushes every store when the page is hidden or left.
// clang-format off
EM_JS(void, housie_idb_watch_page, (), {
    if (Module.housieIdbWatched || typeof document === "undefined") {
        return;
    }
    Module.housieIdbWatched = true;
    document.addEventListener(
        "visibilitychange", function() {
            if (document.visibilityState === "hidden") {
                _housie_idb_flush_all();
            }
        });
    window.addEventListener(
        "pagehide", function() { _housie_idb_flush_all(); });
});
// clang-format on

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void housie_idb_opened(int id, const char* json, std::size_t jsonLength,
                                            const char* error, std::size_t errorLength) {
    // Copied first: the buffer is reused by the next call from a script.
    const std::string entries = FromScript(json, jsonLength);
    const std::string why = FromScript(error, errorLength);
    if (IdbPrefs* store = Find(id)) {
        store->Opened(entries, why);
    }
}

EMSCRIPTEN_KEEPALIVE void housie_idb_written(int id, const char* error, std::size_t errorLength) {
    const std::string why = FromScript(error, errorLength);
    if (IdbPrefs* store = Find(id)) {
        store->Written(why);
    }
}

EMSCRIPTEN_KEEPALIVE void housie_idb_flush_all() {
    for (auto& [id, store] : Stores()) {
        store->Flush();
    }
}

}  // extern "C"

IdbPrefs::IdbPrefs(std::string database, platform::ILog& log)
    : database_(std::move(database)), log_(log) {
    static int nextId = 1;
    id_ = nextId++;
    Stores()[id_] = this;
}

IdbPrefs::~IdbPrefs() {
    Stores().erase(id_);
    housie_idb_close(id_);
}

void IdbPrefs::Load(std::function<void()> ready) {
    if (state_ != State::Idle) {
        return;
    }
    state_ = State::Loading;
    ready_ = std::move(ready);
    housie_idb_watch_page();
    housie_idb_open(id_, database_.c_str());
}

namespace {

// The entries of the script's answer; false with `why` set when it is not what it sends.
bool ReadAnswer(std::string_view json, PrefsEntries& entries, std::string& why, int& skipped) {
    auto parsed = platform::json::Parse(json);
    const platform::json::Value* list = parsed ? parsed->Find("entries") : nullptr;
    if (list == nullptr || list->kind != platform::json::Kind::Object) {
        why = "unreadable answer from the database";
        return false;
    }
    for (const auto& [key, value] : list->members) {
        entries[key] = value.text;
    }
    const platform::json::Value* count = parsed->Find("skipped");
    skipped = count != nullptr && count->kind == platform::json::Kind::Number
                  ? std::stoi(count->text)
                  : 0;
    return true;
}

}  // namespace

void IdbPrefs::Opened(std::string_view entriesJson, std::string_view error) {
    std::string why(error);
    PrefsEntries read;
    int skipped = 0;
    if (why.empty() && ReadAnswer(entriesJson, read, why, skipped)) {
        state_ = State::Ready;
        // What was set before the entries came stays on top of them.
        for (auto& [key, value] : read) {
            if (changed_.find(key) == changed_.end() && pending_.find(key) == pending_.end()) {
                entries_[key] = std::move(value);
            }
        }
        if (skipped > 0) {
            log_.Write(kLabel, "left out " + std::to_string(skipped) + " records of the database " +
                                   database_ + " that are not text");
        }
    } else {
        state_ = State::Broken;
        log_.Write(kLabel, "cannot read the database " + database_ + " (" + why +
                               "); started empty, and nothing will be saved in this run");
    }
    if (state_ == State::Ready && !pending_.empty()) {
        StartWrite();
    }
    if (auto ready = std::move(ready_)) {
        ready_ = nullptr;
        ready();
    }
}

bool IdbPrefs::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

std::string IdbPrefs::GetString(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::string() : it->second;
}

void IdbPrefs::SetString(std::string_view key, std::string_view value) {
    entries_.insert_or_assign(std::string(key), std::string(value));
    changed_.insert(std::string(key));
}

bool IdbPrefs::Save() {
    if (state_ == State::Broken) {
        log_.Write(kLabel, "not saved: the database " + database_ + " could not be read");
        return false;
    }
    for (const std::string& key : changed_) {
        pending_.insert_or_assign(key, entries_.at(key));
    }
    changed_.clear();
    Flush();
    return true;
}

void IdbPrefs::Flush() {
    if (state_ == State::Ready && !writing_ && !pending_.empty()) {
        StartWrite();
    }
}

void IdbPrefs::StartWrite() {
    std::string json = "{";
    for (const auto& [key, value] : pending_) {
        if (json.size() > 1) {
            json += ',';
        }
        platform::json::AppendQuoted(json, key);
        json += ':';
        platform::json::AppendQuoted(json, value);
    }
    json += '}';
    inFlight_ = std::move(pending_);
    pending_.clear();
    writing_ = true;
    housie_idb_put(id_, database_.c_str(), json.c_str());
}

void IdbPrefs::Written(std::string_view error) {
    writing_ = false;
    if (error.empty()) {
        ++writesStored_;
        inFlight_.clear();
    } else {
        log_.Write(kLabel, "not saved: " + std::string(error) + " (tried again at the next save)");
        // Saved again since are newer than what failed.
        for (auto& [key, value] : inFlight_) {
            pending_.try_emplace(key, std::move(value));
        }
        inFlight_.clear();
        return;
    }
    Flush();
}

}  // namespace housie::web

// The preferences store on IndexedDB: what a page saves is there after a reload; two stores on
// one database (two tabs) keep each other's entries; unsaved entries and unreadable records are
// not taken for saved ones.

#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "adapters/web/IdbPrefs.h"
#include "page/PageTest.h"

namespace housie::web {
namespace {

using pagetest::Expect;
using pagetest::ExpectEq;

const std::string kText = "\xE0\xAA\x97\xE0\xAB\x81\xE0\xAA\x9C \"quoted\" \\ \n\t end";

class LinesLog final : public platform::ILog {
  public:
    void Write(std::string_view label, std::string_view text) override {
        lines.push_back(std::string(label) + std::string(text));
        pagetest::Note(lines.back());
    }
    void Print(std::string_view text) override { Write("", text); }
    bool Has(std::string_view part) const {
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> lines;
};

struct Store {
    explicit Store(std::string name) : prefs(std::move(name), log) {}
    LinesLog log;
    IdbPrefs prefs;
    bool ready = false;
    void Load() {
        prefs.Load([this] { ready = true; });
    }
};

// A record that is no text, as another program (or an older version) might leave it.
void PlantForeignRecord() {
    // clang-format off
    EM_ASM({
        var request = indexedDB.open("housie-test-main", 1);
        request.onsuccess = function() {
            var tx = request.result.transaction("entries", "readwrite");
            tx.objectStore("entries").put({not: "text"}, "foreign");
            tx.oncomplete = function() { request.result.close(); Module.foreignPlanted = 1; };
        };
    });
    // clang-format on
}

bool ForeignPlanted() {
    return EM_ASM_INT({ return Module.foreignPlanted ? 1 : 0; }) != 0;
}

PAGE_CASE(Prefs, StartsEmptyAndSaves) {
    auto s = std::make_shared<Store>("housie-test-main");
    auto step = std::make_shared<int>(0);
    return {[s] { s->Load(); },
            [s, step] {
                if (!s->ready) {
                    return false;
                }
                if (*step == 0) {
                    *step = 1;
                    Expect(!s->prefs.HasKey("a"), "a fresh database is empty");
                    s->prefs.SetString("a", "1");
                    s->prefs.SetString("text", kText);
                    s->prefs.SetString("twice", "x");
                    s->prefs.SetString("twice", "y");
                    Expect(s->prefs.Save(), "Save");
                    // Set after the save: in memory only.
                    s->prefs.SetString("later", "z");
                    ExpectEq(s->prefs.GetString("later"), "z", "in memory");
                    return false;
                }
                if (!s->prefs.Stored()) {
                    return false;
                }
                ExpectEq(s->prefs.WritesStored(), 1, "writes");
                PlantForeignRecord();
                return true;
            }};
}

// A save made while the last one is still being written follows it; the newest value wins.
PAGE_CASE(Prefs, SavesDuringAWriteFollowIt) {
    auto s = std::make_shared<Store>("housie-test-queue");
    auto step = std::make_shared<int>(0);
    return {[s] { s->Load(); },
            [s, step] {
                if (!s->ready) {
                    return false;
                }
                if (*step == 0) {
                    *step = 1;
                    for (int i = 0; i < 5; ++i) {
                        s->prefs.SetString("n", std::to_string(i));
                        s->prefs.Save();
                    }
                    Expect(!s->prefs.Stored(), "writing");
                    return false;
                }
                if (!s->prefs.Stored()) {
                    return false;
                }
                Expect(s->prefs.WritesStored() >= 2, "the later saves were written too");
                return ForeignPlanted();
            }};
}

// clang-format off
// Closes the store's connection as the browser does when another page deletes or upgrades the
// database.
EM_JS(void, housie_test_close_connections, (), {
    for (var id in Module.housieIdb) {
        Module.housieIdb[id].close();
        delete Module.housieIdb[id];
    }
});
// clang-format on

// A connection the browser closed is opened again by the next save.
PAGE_CASE(Prefs, SavesAfterTheBrowserClosedTheConnection) {
    auto s = std::make_shared<Store>("housie-test-reopen");
    auto step = std::make_shared<int>(0);
    return {[s] { s->Load(); },
            [s, step] {
                if (!s->ready) {
                    return false;
                }
                if (*step == 0) {
                    *step = 1;
                    housie_test_close_connections();
                    s->prefs.SetString("after", "reopened");
                    s->prefs.Save();
                    return false;
                }
                if (!s->prefs.Stored()) {
                    return false;
                }
                Expect(!s->log.Has("not saved"), "no failure logged");
                return true;
            }};
}

// clang-format off
// A database another version of the page left at a newer schema.
EM_JS(void, housie_test_plant_newer_database, (), {
    var request = indexedDB.open("housie-test-newer", 2);
    request.onupgradeneeded = function() { request.result.createObjectStore("other"); };
    request.onsuccess = function() {
        request.result.close();
        Module.newerPlanted = 1;
    };
});
// clang-format on

// A database that cannot be opened leaves the store empty and the app running; saves say why.
PAGE_CASE(Prefs, AnUnreadableDatabaseIsLoggedAndLeftAlone) {
    auto s = std::make_shared<Store>("housie-test-newer");
    auto step = std::make_shared<int>(0);
    return {[] { housie_test_plant_newer_database(); },
            [s, step] {
                if (*step == 0) {
                    if (EM_ASM_INT({ return Module.newerPlanted ? 1 : 0; }) == 0) {
                        return false;
                    }
                    *step = 1;
                    s->Load();
                    return false;
                }
                if (!s->ready) {
                    return false;
                }
                Expect(s->log.Has("cannot read the database housie-test-newer"), "logged");
                s->prefs.SetString("k", "v");
                Expect(!s->prefs.Save(), "Save says it did not save");
                Expect(s->log.Has("not saved: the database housie-test-newer could not be read"),
                       "and why");
                ExpectEq(s->prefs.GetString("k"), "v", "the entry is kept in memory");
                return true;
            }};
}

// Two tabs: each saves its own entry; neither save takes the other's away.
PAGE_CASE(Prefs, TwoStoresKeepEachOthersEntries) {
    auto a = std::make_shared<Store>("housie-test-tabs");
    auto b = std::make_shared<Store>("housie-test-tabs");
    auto step = std::make_shared<int>(0);
    return {[a, b] {
                a->Load();
                b->Load();
            },
            [a, b, step] {
                if (!a->ready || !b->ready) {
                    return false;
                }
                if (*step == 0) {
                    *step = 1;
                    a->prefs.SetString("from-a", "A");
                    b->prefs.SetString("from-b", "B");
                    a->prefs.Save();
                    b->prefs.Save();
                    return false;
                }
                return a->prefs.Stored() && b->prefs.Stored();
            }};
}

PAGE_CASE_IN_PHASE(2, Prefs, WhatWasSavedIsThereAfterAReload) {
    auto s = std::make_shared<Store>("housie-test-main");
    auto tabs = std::make_shared<Store>("housie-test-tabs");
    auto reopened = std::make_shared<Store>("housie-test-reopen");
    return {
        [s, tabs, reopened] {
            s->Load();
            // Set while the database is read: stays on top of what is read.
            s->prefs.SetString("a", "local");
            tabs->Load();
            reopened->Load();
        },
        [s, tabs, reopened] {
            if (!s->ready || !tabs->ready || !reopened->ready) {
                return false;
            }
            ExpectEq(reopened->prefs.GetString("after"), "reopened", "saved on a new connection");
            ExpectEq(s->prefs.GetString("a"), "local", "set before the load ended");
            ExpectEq(s->prefs.GetString("text"), kText, "text");
            ExpectEq(s->prefs.GetString("twice"), "y", "the last value saved");
            Expect(!s->prefs.HasKey("later"), "an entry set after the save is not stored");
            Expect(!s->prefs.HasKey("foreign"), "a record that is no text is left out");
            Expect(s->log.Has("left out 1 records of the database housie-test-main"), "and logged");
            ExpectEq(tabs->prefs.GetString("from-a"), "A", "first tab's entry");
            ExpectEq(tabs->prefs.GetString("from-b"), "B", "second tab's entry");
            return true;
        }};
}

}  // namespace
}  // namespace housie::web

int main() {
    housie::pagetest::RunAll();
}

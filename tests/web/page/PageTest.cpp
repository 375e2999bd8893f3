#include "page/PageTest.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

namespace housie::pagetest {

namespace {

struct Entry {
    std::string name;
    std::function<Case()> make;
    int phase;
};

std::vector<Entry>& Registry() {
    static std::vector<Entry> entries;
    return entries;
}

// Sends one JSON line to the test server; lines arrive in the order sent.
// clang-format off
EM_JS(void, housie_page_report, (const char* json), {
    var body = UTF8ToString(json);
    Module.pageReports = (Module.pageReports || Promise.resolve()).then(function() {
        return fetch("/__report", {method : "POST", body : body}).catch(function(){});
    });
});
// clang-format on

// Loads the page again for `phase`, once every report is out.
// clang-format off
EM_JS(void, housie_page_reload, (int phase), {
    var url = new URL(location.href);
    url.searchParams.set("phase", String(phase));
    (Module.pageReports || Promise.resolve()).then(function() { location.replace(url.href); });
});
// clang-format on

// clang-format off
EM_JS(int, housie_page_text, (int what, const char* name, char* out, int room), {
    var text = "";
    if (what === 0) {
        text = new URL(location.href).searchParams.get(UTF8ToString(name)) || "";
    } else {
        text = location.origin;
    }
    var need = lengthBytesUTF8(text) + 1;
    if (need <= room) {
        stringToUTF8(text, out, room);
    }
    return need;
});
// clang-format on

std::string PageText(int what, std::string_view name) {
    const std::string key(name);
    std::string out(64, '\0');
    int need = housie_page_text(what, key.c_str(), out.data(), static_cast<int>(out.size()));
    if (need > static_cast<int>(out.size())) {
        out.assign(static_cast<std::size_t>(need), '\0');
        housie_page_text(what, key.c_str(), out.data(), need);
    }
    out.resize(static_cast<std::size_t>(need - 1));
    return out;
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

struct Run {
    std::vector<const Entry*> cases;
    std::size_t next = 0;
    const Entry* current = nullptr;
    Case running;
    double deadline = 0;
    std::vector<std::string> failures;
    int failed = 0;
    bool finished = false;
};

Run& State() {
    static Run run;
    return run;
}

void Report(std::string_view event, std::string_view name, bool ok,
            const std::vector<std::string>& failures) {
    std::string json = "{\"event\":";
    AppendJsonString(json, event);
    json += ",\"phase\":" + std::to_string(Phase()) + ",\"name\":";
    AppendJsonString(json, name);
    json += ok ? ",\"ok\":true" : ",\"ok\":false";
    json += ",\"failures\":[";
    for (std::size_t i = 0; i < failures.size(); ++i) {
        if (i > 0) {
            json += ',';
        }
        AppendJsonString(json, failures[i]);
    }
    json += "]}";
    housie_page_report(json.c_str());
}

void EndCase() {
    Run& run = State();
    const bool ok = run.failures.empty();
    std::printf("[%s] %s\n", ok ? "  OK  " : " FAIL ", run.current->name.c_str());
    for (const std::string& failure : run.failures) {
        std::printf("    %s\n", failure.c_str());
    }
    if (!ok) {
        ++run.failed;
    }
    Report("case", run.current->name, ok, run.failures);
    run.failures.clear();
    run.current = nullptr;
    run.running = {};
}

void Finish() {
    Run& run = State();
    run.finished = true;
    emscripten_cancel_main_loop();
    bool later = false;
    for (const Entry& entry : Registry()) {
        later = later || entry.phase > Phase();
    }
    if (later && run.failed == 0) {
        Report("phase", "", true, {});
        housie_page_reload(Phase() + 1);
        return;
    }
    std::printf("%d of %zu cases failed in phase %d\n", run.failed, run.cases.size(), Phase());
    Report("done", "", run.failed == 0, {});
}

void Frame() {
    Run& run = State();
    if (run.finished) {
        return;
    }
    if (run.current == nullptr) {
        if (run.next == run.cases.size()) {
            return Finish();
        }
        run.current = run.cases[run.next++];
        run.running = run.current->make();
        run.deadline = NowMs() + run.running.timeoutMs;
        if (run.running.start) {
            run.running.start();
        }
    }
    if (!run.running.finished || run.running.finished()) {
        return EndCase();
    }
    if (NowMs() >= run.deadline) {
        Fail("timed out after " + std::to_string(static_cast<long>(run.running.timeoutMs)) + " ms");
        EndCase();
    }
}

}  // namespace

bool Register(std::string name, std::function<Case()> make, int phase) {
    Registry().push_back({std::move(name), std::move(make), phase});
    return true;
}

void Fail(std::string_view what) {
    State().failures.emplace_back(what);
}

void ExpectEq(std::string_view actual, std::string_view expected, std::string_view what) {
    if (actual != expected) {
        Fail(std::string(what) + ": got \"" + std::string(actual.substr(0, 300)) +
             "\", expected \"" + std::string(expected.substr(0, 300)) + "\"");
    }
}

void ExpectEq(long actual, long expected, std::string_view what) {
    if (actual != expected) {
        Fail(std::string(what) + ": got " + std::to_string(actual) + ", expected " +
             std::to_string(expected));
    }
}

std::string QueryValue(std::string_view name) {
    return PageText(0, name);
}

std::string Origin() {
    return PageText(1, {});
}

double NowMs() {
    return emscripten_get_now();
}

int Phase() {
    static const int phase = [] {
        const std::string text = QueryValue("phase");
        return text.empty() ? 1 : std::stoi(text);
    }();
    return phase;
}

void Note(std::string_view line) {
    std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
    Report("note", line, true, {});
}

void RunAll() {
    Run& run = State();
    for (const Entry& entry : Registry()) {
        if (entry.phase == Phase()) {
            run.cases.push_back(&entry);
        }
    }
    emscripten_set_main_loop(&Frame, 0, 0);
}

}  // namespace housie::pagetest

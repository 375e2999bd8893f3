// housie-bench-frame: the cost of one frame step of the real scenes in a scripted game on the
// deterministic test platform (fake backend and socket, virtual clock): the step alone, with
// the screenshot renderer attached (what a screenshot costs the main thread), the fingerprint
// a window takes to decide whether to draw, and a full software redraw of the tree for
// comparison. Prints "name: value" lines; times in microseconds.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "adapters/fake/FakePlatform.h"
#include "adapters/sdl/AssetNames.h"
#include "adapters/sdl/SoftwareScreenshots.h"
#include "adapters/sdl/SoftwareTarget.h"
#include "adapters/sdl/TreeRenderer.h"
#include "adapters/sdl/TreeState.h"
#include "backend/Endpoints.h"
#include "backend/RecordJson.h"
#include "converter/UnicodeConverter.h"
#include "game/RoomRecords.h"
#include "scenes/AppScenes.h"
#include "shell/GameDataManager.h"
#include "shell/SceneNames.h"

namespace {

using namespace housie;
using Clock = std::chrono::steady_clock;
using engine::Widget;

constexpr int kQuestions = 30;
constexpr int kFramesPerStep = 30;  // half a second of frames between two events

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

std::string RoomJson() {
    game::GetRoomDetailsResponse room;
    room.error = "false";
    room.message = "Room is open.";
    room.body.room_no = "101";
    room.body.room_id = "1";
    room.body.language = "en";
    for (int i = 0; i < kQuestions; ++i) {
        room.body.questions.push_back(
            {"Which answer is number " + std::to_string(i) + " of this quiz?", std::to_string(i)});
        room.body.answer.push_back({"Answer " + std::to_string(i), std::to_string(i)});
    }
    return backend::ToJson(room);
}

std::string BoardJson(bool claimed) {
    std::string body;
    const char* names[] = {"Early Five",       "Top Two Lines", "Middle Line",
                           "Bottom Two Lines", "Four Corners",  "Full House"};
    for (int r = 1; r <= 6; ++r) {
        body += std::string(body.empty() ? "" : ",") + R"({"rule_name":")" + names[r - 1] +
                R"(","master_rule_id":")" + std::to_string(r) +
                R"(","rule_points":"50","number_of_questions":"12","allow_users_claim":"2",)"
                R"("total_claim_player":"3","rule_type":")" +
                (r % 2 == 0 ? "2" : "1") + R"(","users":[)" +
                (claimed && r == 1 ? R"({"user_name":"Bench Bot"})" : "") + "]}";
    }
    return R"({"error":"false","msg":"","body":[)" + body + "]}";
}

Widget* FindPressable(Widget& node, std::string_view prefix) {
    if (!node.ActiveSelf()) {
        return nullptr;
    }
    if (node.Name().starts_with(prefix) && node.button && node.button->interactable) {
        return &node;
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        if (Widget* w = FindPressable(*node.Child(i), prefix)) {
            return w;
        }
    }
    return nullptr;
}

// One whole scripted game; `step` runs (and times) each frame.
void PlayGame(fake::FakePlatform& p, const std::function<void()>& step) {
    p.http.Answer(backend::VESKA_HOUSIE_API::GET_ROOM_DETAILS_URL, RoomJson());
    p.http.Answer(
        backend::VESKA_HOUSIE_API::GET_CLAIM_DATA,
        R"({"error":"false","msg":"Yours!","body":{"master_rule_id":"1","user_points":"50"}})");
    p.http.Answer(backend::VESKA_HOUSIE_API::GET_CLAIMED_USER_LIST + "1", BoardJson(false));
    p.http.Answer(backend::VESKA_HOUSIE_API::WINNER_LIST + "1", BoardJson(true));
    p.engine.LoadScene(shell::kMainGameScene);
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            step();
        }
    };
    frames(3 * 60);  // the room, the ticket, the join
    auto socket = p.sockets.Last();
    for (int count = 5; count >= 0; --count) {
        socket->Deliver("counter", R"({"count":")" + std::to_string(count) + "\"}");
        frames(kFramesPerStep);
    }
    socket->Deliver("playstartingmusic", std::string("{}"));
    socket->Deliver("show_online_counter", std::string(R"({"user_counter":"12"})"));
    for (int q = 0; q < kQuestions; ++q) {
        socket->Deliver("thrown_question", R"({"q_id":")" + std::to_string(q) + R"(","q_no":")" +
                                               std::to_string(q + 1) + "\"}");
        frames(kFramesPerStep);
        socket->Deliver("thrown_answer", R"({"a_id":")" + std::to_string(q) + R"(","a_no":")" +
                                             std::to_string(q + 1) + "\"}");
        step();
        if (Widget* cell = FindPressable(p.Root(), "Cell")) {
            p.Press(*cell);
        }
        frames(kFramesPerStep);
        if (q % 6 == 5) {  // a look at the claim board, a claim, and back
            if (Widget* open = p.Root().Find("MainGamePanel/ClaimButton")) {
                p.Press(*open);
            }
            frames(10);
            if (Widget* claim = FindPressable(p.Root(), "ClaimButton")) {
                p.Press(*claim);
            }
            frames(20);
            if (Widget* close = FindPressable(p.Root(), "CloseButton")) {
                p.Press(*close);
            }
        }
    }
    socket->Deliver("showgameverscreen", std::string("{}"));
    frames(4 * 60);
}

int Usage(std::ostream& out, int status) {
    out << "usage: housie-bench-frame [--games N] [--each-shot]\n\nTimes the frame step of a "
           "scripted game "
           "of "
        << kQuestions
        << " questions on the test platform; prints name: value lines (microseconds).\n\n"
           "  --games N    games per measurement (default: 3)\n"
           "  --each-shot  also print each screenshot's main-thread time to standard error\n"
           "  -h, --help   show this text\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    int games = 3;
    bool dumpShots = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return Usage(std::cout, 0);
        }
        if (arg == "--each-shot") {
            dumpShots = true;
        } else if (arg == "--games" && i + 1 < argc) {
            games = std::max(1, std::atoi(argv[++i]));
        } else {
            return Usage(std::cerr, 2);
        }
    }
    // The screenshot and drawing back ends need no display.
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // NOLINT(concurrency-mt-unsafe): before threads
    fake::FakePlatform p;
    scenes::AppContext context{
        p.services, [] { return std::make_unique<EightBitConverter::UnicodeConverter>(); }};
    scenes::RegisterAppScenes(
        [&](std::string name, engine::SceneFactory f) {
            p.engine.RegisterScene(std::move(name), std::move(f));
        },
        context);
    // The glyph-table loader reports on std::cout at every game scene; the figures go out
    // through printf.
    std::ostringstream quiet;
    std::cout.rdbuf(quiet.rdbuf());
    p.engine.Boot(shell::kSplashScreen);
    p.Frame();
    shell::GameDataManager::user_id = "1";

    const auto timed = [&](std::vector<double>& into) {
        return [&p, &into] {
            const auto t0 = Clock::now();
            p.Frame();
            into.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        };
    };

    // The frame step alone, as a headless run without screenshots takes it.
    std::vector<double> plain;
    for (int g = 0; g < games; ++g) {
        PlayGame(p, timed(plain));
    }

    // With the screenshot renderer: the frames that hand a shot to the drawing thread.
    const std::string dir = (std::filesystem::temp_directory_path() /
                             ("housie-bench-frame-" + std::to_string(getpid())))
                                .string();
    std::vector<double> shotFrames;   // the renderer's part of a frame that takes a shot
    std::vector<double> otherFrames;  // whole frame steps with the renderer attached
    {
        sdl::SoftwareScreenshots shots({.dir = dir}, sdl::DefaultAssetsDir(), p.log);
        // Times the renderer's own call: the frame's scene work is measured above.
        struct Timed final : engine::IRenderer {
            sdl::SoftwareScreenshots& shots;
            std::vector<double>& out;
            Timed(sdl::SoftwareScreenshots& s, std::vector<double>& o) : shots(s), out(o) {}
            void Render(const Widget& root, const engine::FrameTime& time) override {
                const int before = shots.Queued();
                const auto t0 = Clock::now();
                shots.Render(root, time);
                if (shots.Queued() != before) {
                    out.push_back(
                        std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
                }
            }
        } timedShots(shots, shotFrames);
        p.engine.SetRenderer(&timedShots);
        for (int g = 0; g < games; ++g) {
            PlayGame(p, [&] {
                const std::size_t before = shotFrames.size();
                const auto t0 = Clock::now();
                p.Frame();
                const double us =
                    std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
                if (shotFrames.size() != before) {
                    shots.Flush();  // untimed: a real run has two seconds for it
                } else {
                    otherFrames.push_back(us);
                }
            });
        }
        shots.Flush();
        p.engine.SetRenderer(nullptr);
    }
    std::filesystem::remove_all(dir);

    // What a window pays per frame to decide, and what a full redraw would cost.
    std::vector<double> fingerprint;
    std::vector<double> redraw;
    {
        sdl::SoftwareTarget target(540, 960);
        sdl::TreeRenderer tree(target.Renderer(), sdl::DefaultAssetsDir(), p.log);
        PlayGame(p, [&] {
            p.Frame();
            auto t0 = Clock::now();
            volatile std::uint64_t h = sdl::Fingerprint(p.Root(), nullptr, p.engine.Time().now);
            (void)h;
            fingerprint.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            if (p.engine.Time().frame % 10 == 0) {
                t0 = Clock::now();
                tree.Draw(p.Root(), {});
                SDL_RenderFlush(target.Renderer());
                redraw.push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            }
        });
    }

    const auto print = [](const char* name, double value) {
        std::printf("%s: %.2f\n", name, value);
    };
    print("frames", static_cast<double>(plain.size()));
    print("frame_step_us_median", Percentile(plain, 0.5));
    print("frame_step_us_p99", Percentile(plain, 0.99));
    print("frame_step_us_max", Percentile(plain, 1.0));
    if (dumpShots) {
        for (std::size_t i = 0; i < shotFrames.size(); ++i) {
            std::fprintf(stderr, "shot %zu: %.1f\n", i, shotFrames[i]);
        }
    }
    print("screenshot_frames", static_cast<double>(shotFrames.size()));
    print("screenshot_main_thread_us_median", Percentile(shotFrames, 0.5));
    print("screenshot_main_thread_us_p90", Percentile(shotFrames, 0.9));
    print("screenshot_main_thread_us_max", Percentile(shotFrames, 1.0));
    print("frame_step_with_screenshots_us_median", Percentile(otherFrames, 0.5));
    print("window_fingerprint_us_median", Percentile(fingerprint, 0.5));
    print("window_fingerprint_us_p99", Percentile(fingerprint, 0.99));
    print("software_redraw_540x960_us_median", Percentile(redraw, 0.5));
    return 0;
}

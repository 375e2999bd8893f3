// The client against a hostile or broken server: an in-process HTTP server answers with every
// kind of bad answer, and each exchange must end within its deadline with a clear log line,
// the app running on, and memory kept within a bound. The figures each case reaches are
// printed (peak RSS growth, time) for the record.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "HostileAnswers.h"
#include "adapters/curl/CurlHttpClient.h"
#include "adapters/fake/FakePlatform.h"
#include "adapters/sdlmedia/ClipDecoder.h"
#include "adapters/sdlmedia/MixerSession.h"
#include "adapters/sdlmedia/SdlPictureDecoder.h"
#include "adapters/stdlog/StreamLog.h"
#include "backend/Exchanges.h"
#include "game/ClaimRecords.h"
#include "game/RoomRecords.h"
#include "services/TestServer.h"
#include "support/Memory.h"

namespace housie::hostile {
namespace {

using backend::Outcome;
using Clock = std::chrono::steady_clock;
using housie::testing::ResetPeakRss;
using housie::testing::SanitizerMemoryFactor;
using housie::testing::StatusKiB;

// Peak memory growth a case may cause: the largest body taken is 8 MiB (JSON) or 32 MiB
// (media), held once as the answer and once as a string being appended to.
constexpr long kMaxRssGrowthKiB = 96 * 1024;
// Short deadlines keep the slow cases fast; a real run uses curl::kDefaultTotalTimeoutMs.
constexpr long kTotalTimeoutMs = 1500;

struct Screen final : backend::ExchangeScreen {
    void ShowLoading() override {}
    void HideLoading() override {}
    void SetLoadingText(std::string_view) override {}
    void HideLoadingLater(double) override {}
};

struct Owner : engine::SceneObject {
    explicit Owner(engine::IScheduler& s) : scope(s) {}
    engine::Scope scope;
};

class HostileServerTest : public ::testing::Test {
  protected:
    HostileServerTest() {
        ServeHostileAnswers(server_);
        p_.engine.RegisterScene(
            "S", [this](engine::SceneBuilder& b) { owner_ = &b.Add<Owner>(p_.engine); });
        p_.engine.AddPoller([this] { http_.Poll(); });
        p_.engine.Boot("S");
    }

    // Runs one exchange against `path` on the real HTTP client; the frame loop keeps running
    // (in real time) until it ends.
    template <class R>
    backend::Reply<R> Exchange(const backend::ExchangeKind& kind, const std::string& path) {
        backend::Reply<R> reply;
        bool done = false;
        owner_->scope.Start([](backend::Reply<R>& reply, bool& done, platform::IHttpClient& http,
                               platform::ILog& log, const platform::IPrefs& prefs, Screen& screen,
                               const backend::ExchangeKind& kind, std::string url)
                                -> engine::Task<> {
            reply = co_await backend::Exchange<R>(http, log, prefs, screen, kind, std::move(url));
            done = true;
        }(reply, done, http_, log_, p_.prefs, screen_, kind,
                                path.starts_with("http") ? path : server_thread_.Url(path)));
        const auto start = Clock::now();
        while (!done && Clock::now() - start < std::chrono::seconds(10)) {
            p_.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        elapsed_ = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_TRUE(done) << path;
        return reply;
    }

    bool Logged(std::string_view part) const {
        for (const std::string& line : log_.Recent()) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    httplib::Server server_;
    curl::testing::ServerThread server_thread_{server_};
    curl::CurlHttpClient http_{curl::CurlOptions{.totalTimeoutMs = kTotalTimeoutMs}};
    stdlog::StreamLog log_{stdlog::StreamLogOptions{.toStderr = false}};
    fake::FakePlatform p_;
    Owner* owner_ = nullptr;
    Screen screen_;
    double elapsed_ = 0;
};

TEST_F(HostileServerTest, EveryBadAnswerEndsInTimeWithALogLineAndBoundedMemory) {
    struct Case {
        const char* path;
        Outcome outcome;
        const char* logged;  // a part of the line that tells what happened
        double seconds;      // the exchange ends within this
    };
    const Case cases[] = {
        {"/status-500", Outcome::ServerError, "No answer to GetRoomDetailsCo: HTTP 500", 1},
        {"/empty", Outcome::ServerError, "#### GET ROOM DETAILS : ", 1},
        {"/not-json", Outcome::NotJson, "Could not read the answer of GetRoomDetailsCo", 1},
        {"/deep", Outcome::NotJson, "Could not read the answer of GetRoomDetailsCo", 2},
        {"/over-cap", Outcome::ServerError, "is larger than 8388608 bytes", 2},
        {"/endless-chunks", Outcome::ServerError, "is larger than 8388608 bytes", 3},
        {"/drip", Outcome::ServerError, "timed out after", kTotalTimeoutMs / 1000.0 + 1},
        {"/invalid-utf8", Outcome::NotJson, "Invalid encoding in string", 1},
        {"/huge-number", Outcome::Granted, "\"room_no\":1e400", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const long before = StatusKiB("VmRSS:");
        ResetPeakRss();
        auto reply =
            Exchange<game::GetRoomDetailsResponse>(backend::exchanges::GetRoomDetails, c.path);
        const long growth = StatusKiB("VmHWM:") - before;
        EXPECT_EQ(reply.outcome, c.outcome);
        EXPECT_TRUE(Logged(c.logged)) << c.logged;
        EXPECT_LT(elapsed_, c.seconds);
        EXPECT_LT(growth, kMaxRssGrowthKiB * SanitizerMemoryFactor());
        std::printf("%-16s %6.3f s, peak RSS growth %6ld KiB\n", c.path, elapsed_, growth);
    }
    // A number beyond double range is kept as its text.
    auto big =
        Exchange<game::GetRoomDetailsResponse>(backend::exchanges::GetRoomDetails, "/huge-number");
    ASSERT_TRUE(big.record);
    EXPECT_EQ(big.record->body.room_no, "1e400");
    // A transfer that failed says why in the log, beside the empty answer.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(curl::testing::ClosedPort()) + "/roominfo";
    EXPECT_EQ(
        Exchange<game::GetRoomDetailsResponse>(backend::exchanges::GetRoomDetails, refused).outcome,
        Outcome::ServerError);
    EXPECT_TRUE(Logged("#### No answer to GetRoomDetailsCo: Failed to connect to 127.0.0.1"));
    // No line holds more than a few KiB, whatever came.
    for (const std::string& line : log_.Recent()) {
        EXPECT_LT(line.size(), platform::kMaxLoggedTextBytes + 100);
    }
}

TEST_F(HostileServerTest, AMegabyteMessageIsReadWholeButLoggedCut) {
    const long before = StatusKiB("VmRSS:");
    ResetPeakRss();
    auto reply = Exchange<game::ClaimResponse>(backend::exchanges::RequestClaimForSelectedRules,
                                               "/long-msg");
    const long growth = StatusKiB("VmHWM:") - before;
    ASSERT_EQ(reply.outcome, Outcome::Granted);
    EXPECT_EQ(reply.record->msg.size(), kLongTextBytes);
    // The log line holds the head of the answer and its full length.
    bool cut = false;
    for (const std::string& line : log_.Recent()) {
        if (line.starts_with("#### REQUESTED CLAIM RESPONSE: {\"error\":\"false\",\"msg\":\"mmm")) {
            cut = line.size() < platform::kMaxLoggedTextBytes + 100 &&
                  line.find(" (" + std::to_string(kLongTextBytes + 36) + " bytes)") !=
                      std::string::npos;
        }
    }
    EXPECT_TRUE(cut);
    EXPECT_LT(growth, kMaxRssGrowthKiB * SanitizerMemoryFactor());
    std::printf("/long-msg         %6.3f s, peak RSS growth %6ld KiB\n", elapsed_, growth);
}

// Pictures and music are judged before decoding: the refusal costs no more than the file.
TEST_F(HostileServerTest, MediaOverBudgetIsRefusedBeforeDecoding) {
    sdlmedia::MixerSession mixer(sdlmedia::AudioDriver::Dummy);
    ASSERT_TRUE(mixer.Open()) << mixer.Error();
    struct Case {
        const char* path;
        const char* refusal;
    };
    for (const Case& c : {Case{"/huge.png", "20000x20000 pixels is over the budget"},
                          Case{"/silent.mp3", "s is over the budget of 300 s"}}) {
        SCOPED_TRACE(c.path);
        const long before = StatusKiB("VmRSS:");
        ResetPeakRss();
        platform::HttpRequest request{.method = platform::HttpMethod::Get,
                                      .url = server_thread_.Url(c.path),
                                      .maxBodyBytes = platform::kMaxMediaBodyBytes};
        auto transfer = http_.Start(std::move(request));
        curl::testing::PollUntilDone(http_, *transfer, 5);
        ASSERT_TRUE(transfer->Done());
        const std::string& body = transfer->Response().body;
        ASSERT_FALSE(body.empty());
        std::string why;
        const bool decoded = std::string_view(c.path).ends_with(".png")
                                 ? sdlmedia::TryDecodePicture(c.path, body, &why) != nullptr
                                 : sdlmedia::TryDecodeClip(c.path, body, &why) != nullptr;
        const long growth = StatusKiB("VmHWM:") - before;
        EXPECT_FALSE(decoded);
        EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
        EXPECT_LT(growth, kMaxRssGrowthKiB * SanitizerMemoryFactor());
        std::printf("%-16s %zu bytes, peak RSS growth %6ld KiB: %s\n", c.path, body.size(), growth,
                    why.c_str());
    }
}

}  // namespace
}  // namespace housie::hostile

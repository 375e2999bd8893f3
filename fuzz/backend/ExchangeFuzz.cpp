// libFuzzer target for the shared exchange routine: a reply of any bytes, with any status,
// goes through the exchanges that read the room and the claim list; each ends with an outcome
// and never throws past its frame.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "adapters/fake/FakePlatform.h"
#include "backend/Exchanges.h"
#include "game/ClaimRecords.h"
#include "game/RoomRecords.h"

namespace {

using namespace housie;
using housie::fuzz::Require;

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

template <class R>
void RunOnce(const backend::ExchangeKind& kind, const std::string& body, long status) {
    fake::FakePlatform p;
    Owner* owner = nullptr;
    p.engine.RegisterScene("S", [&](engine::SceneBuilder& b) { owner = &b.Add<Owner>(p.engine); });
    p.engine.Boot("S");
    const std::string url = "http://127.0.0.1/x";
    p.http.AnswerWith(url, [&](const platform::HttpRequest&) {
        return platform::HttpResponse{
            .status = status, .body = body, .httpError = status >= 400, .error = {}};
    });
    Screen screen;
    bool finished = false;
    owner->scope.Start([](bool& finished, fake::FakePlatform& p, Screen& screen,
                          const backend::ExchangeKind& kind, std::string url) -> engine::Task<> {
        backend::Reply<R> reply = co_await backend::Exchange<R>(p.http, p.log, p.prefs, screen,
                                                                kind, std::move(url), "{}");
        Require(reply.record.has_value() == (reply.outcome != backend::Outcome::NotJson &&
                                             reply.outcome != backend::Outcome::NoRecord &&
                                             reply.outcome != backend::Outcome::ServerError &&
                                             reply.outcome != backend::Outcome::Logged));
        finished = true;
    }(finished, p, screen, kind, url));
    p.Frame();
    p.Frame();
    Require(finished);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the status; the rest is the body.
    const long status = data[0] < 128 ? 200 : 500;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    RunOnce<game::GetRoomDetailsResponse>(backend::exchanges::GetRoomDetails, body, status);
    RunOnce<game::GetClaimedUserListResponse>(backend::exchanges::GetClaimedRuleUser, body, status);
    return 0;
}

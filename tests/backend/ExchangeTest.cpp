#include <gtest/gtest.h>

#include "adapters/fake/FakePlatform.h"
#include "backend/Endpoints.h"
#include "backend/Exchanges.h"

namespace housie::backend {
namespace {

using fake::FakePlatform;

struct Envelope {
    std::string error;
    std::string message;
    HOUSIE_RECORD(error, message)
};

// Records what the exchange did to the screen, in order.
struct Screen final : ExchangeScreen {
    void ShowLoading() override { steps.push_back("show"); }
    void HideLoading() override { steps.push_back("hide"); }
    void SetLoadingText(std::string_view t) override { steps.push_back("text " + std::string(t)); }
    void HideLoadingLater(double s) override { steps.push_back("hide in " + std::to_string(s)); }
    std::vector<std::string> steps;
};

struct Owner : engine::SceneObject {
    explicit Owner(engine::IScheduler& s) : scope(s) {}
    engine::Scope scope;
};

struct ExchangeTest : ::testing::Test {
    ExchangeTest() {
        p.engine.RegisterScene(
            "S", [this](engine::SceneBuilder& b) { owner = &b.Add<Owner>(p.engine); });
        p.engine.Boot("S");
    }
    Reply<Envelope> Run(const ExchangeKind& kind, const std::string& url, std::string body = {}) {
        Reply<Envelope> out;
        owner->scope.Start([](Reply<Envelope>& out, FakePlatform& p, Screen& screen,
                              const ExchangeKind& kind, std::string url,
                              std::string body) -> engine::Task<> {
            out = co_await Exchange<Envelope>(p.http, p.log, p.prefs, screen, kind, std::move(url),
                                              std::move(body));
        }(out, p, screen, kind, url, std::move(body)));
        p.Frame();
        return out;
    }
    FakePlatform p;
    Owner* owner = nullptr;
    Screen screen;
};

TEST_F(ExchangeTest, EachOutcomeOfTheFullTest) {
    const std::string& url = VESKA_HOUSIE_API::GET_ROOM_DETAILS_URL;
    const std::pair<std::string, Outcome> cases[] = {
        {"", Outcome::ServerError},
        {R"({"error":"true","message":"No room"})", Outcome::Refused},
        {R"({"error":"false","message":""})", Outcome::Granted},
        {R"({"error":"True"})", Outcome::Undecided},
        {R"({"error":1})", Outcome::Undecided},
        {"<html>", Outcome::NotJson},
    };
    for (const auto& [body, outcome] : cases) {
        SCOPED_TRACE(body);
        screen.steps.clear();
        p.http.Answer(url, body);
        EXPECT_EQ(Run(exchanges::GetRoomDetails, url).outcome, outcome);
        std::vector<std::string> expected{"show"};
        if (outcome == Outcome::ServerError) {
            expected.insert(expected.end(), {"text Server Error", "hide in 1.000000"});
        }
        EXPECT_EQ(screen.steps, expected);
        EXPECT_EQ(p.log.Lines().back().rfind("#### ", 0), 0U);
    }
    EXPECT_TRUE(p.log.Has("#### GET ROOM DETAILS : {\"error\":\"true\",\"message\":\"No room\"}"));
    EXPECT_TRUE(p.log.Has("#### Could not read the answer of GetRoomDetailsCo: "));
}

TEST_F(ExchangeTest, GetCarriesTheContentTypeAndNoBody) {
    const std::string& url = VESKA_HOUSIE_API::GET_ROOM_DETAILS_URL;
    p.http.Answer(url, R"({"error":"false"})");
    Run(exchanges::GetRoomDetails, url, "ignored");
    const auto& r = p.http.Requests().back();
    EXPECT_EQ(r.method, platform::HttpMethod::Get);
    EXPECT_EQ(r.headerName, "Content-Type");
    EXPECT_EQ(r.headerValue, "application/json");
    EXPECT_EQ(r.body, "");
}

TEST_F(ExchangeTest, OrderOfStepsDiffersByExchange) {
    const std::string& url = VESKA_HOUSIE_API::GET_USER_DETAILS;
    p.http.Answer(url, "");
    const Reply<Envelope> r = Run(exchanges::GetUserDetails, url, R"({"user_mobile":"1"})");
    // No empty-body test: the loading screen was hidden first, then the failure is logged.
    EXPECT_EQ(r.outcome, Outcome::NoRecord);
    EXPECT_EQ(screen.steps, (std::vector<std::string>{"show", "hide"}));
    const auto lines = p.log.Lines();
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines[lines.size() - 3], "#### GET USER DETAILS REQUEST : {\"user_mobile\":\"1\"}");
    EXPECT_EQ(lines[lines.size() - 2], "#### GET USER DETAILS RESPONSE : ");
    EXPECT_EQ(p.http.Requests().back().body, "{\"user_mobile\":\"1\"}");

    // "false" against every other value.
    p.http.Answer(url, R"({"error":"maybe"})");
    EXPECT_EQ(Run(exchanges::GetUserDetails, url).outcome, Outcome::Refused);

    // Log only: the answer is never read, whatever it holds.
    p.http.Answer(VESKA_HOUSIE_API::UPDATE_DEVICE_TOKEN, "<not json>");
    EXPECT_EQ(Run(exchanges::UpdateMyDeviceToken, VESKA_HOUSIE_API::UPDATE_DEVICE_TOKEN).outcome,
              Outcome::Logged);
    EXPECT_EQ(p.log.Lines().back(), "#### DEVICE TOKEN Response: <not json>");
}

TEST_F(ExchangeTest, ARefusedConnectionIsAnEmptyAnswer) {
    const std::string& url = VESKA_HOUSIE_API::GET_CLAIM_DATA;
    p.http.Refuse(url);
    EXPECT_EQ(Run(exchanges::RequestClaimForSelectedRules, url, "{}").outcome,
              Outcome::ServerError);
}

TEST(EndpointTest, RoomIdIsEncodedAsAQueryValue) {
    const std::string base = "http://h/housie-api/public/claimuserlist?room_id=";
    EXPECT_EQ(WithRoomId(base, "12"), base + "12");
    EXPECT_EQ(WithRoomId(base, "1&x=2 #"), base + "1%26x%3D2%20%23");
    EXPECT_EQ(WithRoomId(base, ""), base);
}

TEST(EndpointTest, CompositeFieldsFollowTheBaseAddress) {
    EndpointSettings s;
    s.baseUrl = "http://example.test:9/housie-api/public/";
    VESKA_HOUSIE_API::Configure(s);
    EXPECT_EQ(VESKA_HOUSIE_API::GET_CLAIMED_USER_LIST,
              "http://example.test:9/housie-api/public/claimuserlist?room_id=");
    EXPECT_EQ(VESKA_HOUSIE_API::VERSION_INFO, "http://example.test:9/housie-api/public/updateapp");
    VESKA_HOUSIE_API::Configure({});
}

}  // namespace
}  // namespace housie::backend

// The game scene's boards as the player sees them, drawn by the real renderer from the real
// layout: long winner lists stay inside their boxes and scroll. With HOUSIE_LOOK_DIR set, the
// frames are also written there as PNG files for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "PlainConverter.h"
#include "Support.h"
#include "adapters/fake/FakePlatform.h"
#include "adapters/pcre2/Pcre2Regex.h"
#include "adapters/sdl/SoftwareTarget.h"
#include "adapters/sdl/TreeRenderer.h"
#include "backend/Endpoints.h"
#include "converter/IConverter.h"
#include "scenes/AppScenes.h"
#include "shell/SceneNames.h"

namespace housie::sdl {
namespace {

using backend::VESKA_HOUSIE_API;

using testing::PlainConverter;

std::string Room() {
    std::string questions;
    std::string answers;
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        questions += std::string(i ? "," : "") + R"({"question_text":"Question )" + n +
                     R"(","question_id":"q)" + n + "\"}";
        answers += std::string(i ? "," : "") + R"({"answer_text":"Answer )" + n +
                   R"(","answer_id":"a)" + n + "\"}";
    }
    return R"({"error":"false","message":"ok","body":{"room_no":"3","language":"en",)"
           R"("room_id":"7","questions":[)" +
           questions + "],\"answer\":[" + answers + "],\"rules\":[]}}";
}

// Every rule with `winners` names.
std::string List(int winners) {
    const char* names[] = {"First Five",       "Top Two Lines", "Middle Line",
                           "Bottom Two Lines", "Four Corners",  "Full Housie"};
    std::string body;
    for (int r = 1; r <= 6; ++r) {
        std::string users;
        for (int k = 0; k < winners; ++k) {
            users += (k ? "," : "") + std::string(R"({"user_name":"Player )") +
                     std::to_string(r * 10 + k) + "\"}";
        }
        body += (r > 1 ? "," : "") + std::string(R"({"rule_name":")") + names[r - 1] +
                R"(","master_rule_id":")" + std::to_string(r) +
                R"(","rule_points":"50","number_of_questions":"20","allow_users_claim":"4",)"
                R"("total_claim_player":"12","rule_type":"2","users":[)" +
                users + "]}";
    }
    return R"({"error":"false","msg":"ok","body":[)" + body + "]}";
}

class SceneLookTest : public ::testing::Test {
  protected:
    SceneLookTest() {
        testing::UseDummyDrivers();
        scenes::RegisterAppScenes(
            [this](std::string name, engine::SceneFactory f) {
                p.engine.RegisterScene(std::move(name), std::move(f));
            },
            context);
        p.http.Answer(VESKA_HOUSIE_API::GET_ROOM_DETAILS_URL, Room());
        p.random.Queue({0, 5, 10, 14, 18});
        p.engine.Boot(shell::kSplashScreen);
        p.engine.LoadScene(shell::kMainGameScene);
        p.RunFor(1.5);
    }

    // Draws the scene at the frame's time; writes it as `name`.png when asked to.
    void Draw(const std::string& name) {
        if (!tree) {
            tree = std::make_unique<TreeRenderer>(target.Renderer(), HOUSIE_SOURCE_ASSETS, p.log);
        }
        tree->Draw(p.Root(), {nullptr, p.engine.Time().now});
        if (const char* dir = std::getenv("HOUSIE_LOOK_DIR")) {
            EXPECT_FALSE(target.SavePng(std::string(dir) + "/" + name + ".png"));
        }
    }
    // Copies of the pixels of the last frame.
    std::vector<SDL_Color> Pixels() const {
        std::vector<SDL_Color> out;
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 540; ++x) {
                out.push_back(target.PixelAt(x, y));
            }
        }
        return out;
    }
    // Pixels that differ between two frames, outside the name lists' boxes.
    int ChangedOutsideLists(const std::vector<SDL_Color>& a, const std::vector<SDL_Color>& b,
                            const std::string& screen) {
        std::vector<SDL_Rect> lists;
        for (int r = 1; r <= 6; ++r) {
            const engine::Rect c =
                p.Get(screen + "/RuleBox" + std::to_string(r) + "/Winners").ScreenRect();
            lists.push_back({static_cast<int>(c.x / 2) - 1, static_cast<int>(c.y / 2) - 1,
                             static_cast<int>(c.w / 2) + 2, static_cast<int>(c.h / 2) + 2});
        }
        int changed = 0;
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 540; ++x) {
                const SDL_Point at{x, y};
                bool inList = false;
                for (const SDL_Rect& l : lists) {
                    inList = inList || SDL_PointInRect(&at, &l) == SDL_TRUE;
                }
                const SDL_Color& u = a[static_cast<std::size_t>(y * 540 + x)];
                const SDL_Color& v = b[static_cast<std::size_t>(y * 540 + x)];
                if (!inList && (u.r != v.r || u.g != v.g || u.b != v.b)) {
                    ++changed;
                }
            }
        }
        return changed;
    }

    fake::FakePlatform p{std::make_unique<pcre2::Pcre2Regex>()};
    scenes::AppContext context{p.services, [] { return std::make_unique<PlainConverter>(); }};
    SoftwareTarget target{540, 960};
    std::unique_ptr<TreeRenderer> tree;
};

TEST_F(SceneLookTest, EightWinnersPerRuleStayInsideTheClaimBoardsBoxesAndScroll) {
    const std::string url = VESKA_HOUSIE_API::GET_CLAIMED_USER_LIST + "7";
    p.http.Answer(url, List(0));
    p.Press(p.Get("MainGamePanel/ClaimButton"));
    p.Frame();
    Draw("claim-board-empty");
    const auto empty = Pixels();

    p.http.Answer(url, List(8));
    p.Press(p.Get("WinnerClaimScreen/CloseButton"));
    p.Press(p.Get("MainGamePanel/ClaimButton"));
    p.Frame();
    p.Frame();  // the first list's names are gone
    Draw("claim-board-eight");
    const auto full = Pixels();
    EXPECT_EQ(ChangedOutsideLists(empty, full, "WinnerClaimScreen"), 0);

    // A drag over the first list scrolls it, and only it.
    p.QueueScroll(p.Get("WinnerClaimScreen/RuleBox1/Winners"), 200);
    p.Frame();
    EXPECT_GT(p.Get("WinnerClaimScreen/RuleBox1/Winners/Viewport").scroll->offset, 0);
    Draw("claim-board-scrolled");
    const auto scrolled = Pixels();
    EXPECT_EQ(ChangedOutsideLists(full, scrolled, "WinnerClaimScreen"), 0);
    EXPECT_NE(std::memcmp(full.data(), scrolled.data(), full.size() * sizeof(SDL_Color)), 0);

    // A claim the ticket does not support: the message shows below the boxes.
    p.Press(p.Get("WinnerClaimScreen/RuleBox6/ClaimButton"));
    Draw("claim-message");
    EXPECT_TRUE(p.Get("ClaimValidationScreen").ActiveSelf());
}

TEST_F(SceneLookTest, ARefusedRegistrationShowsTheServersReason) {
    p.http.Answer(VESKA_HOUSIE_API::VERSION_INFO, R"({"version_code":"40"})");
    p.http.Answer(VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE,
                  R"({"error":"true","message":"user_name is too long."})");
    p.engine.LoadScene(shell::kMainMenuScene);
    p.Frame();
    p.Frame();
    ASSERT_TRUE(p.Get("RegisterScreen").ActiveSelf());
    p.Get("RegisterScreen/UsernameInput").input->text = "Asha";
    p.Get("RegisterScreen/Mobile_Number_Input").input->text = "9123456789";
    p.Get("RegisterScreen/TermsCondition").toggle->on = true;
    p.Press(p.Get("RegisterScreen/GoButton"));
    p.Frame();
    Draw("registration-refused");
    EXPECT_EQ(p.Get("LoadingScreen/LoadingDetailText").text->text, "user_name is too long.");
}

bool Overlaps(const engine::Widget& a, const engine::Widget& b) {
    const engine::Rect r = a.ScreenRect();
    const engine::Rect o = b.ScreenRect();
    return r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h;
}

TEST_F(SceneLookTest, ACodeRequestShowsItsMessageAndInputOnTheForm) {
    p.http.Answer(VESKA_HOUSIE_API::VERSION_INFO, R"({"version_code":"40"})");
    p.http.Answer(VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE,
                  R"({"error":"true","message":"Enter the one-time code sent to it.",)"
                  R"("otp_required":"true"})");
    p.engine.LoadScene(shell::kMainMenuScene);
    p.Frame();
    p.Frame();
    p.Get("RegisterScreen/UsernameInput").input->text = "Asha";
    p.Get("RegisterScreen/Mobile_Number_Input").input->text = "9123456789";
    p.Get("RegisterScreen/TermsCondition").toggle->on = true;
    p.Press(p.Get("RegisterScreen/GoButton"));
    p.RunFor(3.0);
    ASSERT_FALSE(p.Get("LoadingScreen").ActiveSelf());
    Draw("registration-code");
    const engine::Widget& code = p.Get("RegisterScreen/OneTimeCodeInput");
    ASSERT_TRUE(code.ActiveSelf());
    for (const char* other : {"GoButton", "ProfileMessageText", "TermsCondition"}) {
        EXPECT_FALSE(Overlaps(code, p.Get(std::string("RegisterScreen/") + other))) << other;
    }
}

TEST_F(SceneLookTest, EightWinnersPerRuleStayInsideTheGameOverBoxes) {
    const std::string url = VESKA_HOUSIE_API::WINNER_LIST + "7";
    p.http.Answer(url, List(0));
    p.sockets.Last()->Deliver("showgameverscreen", std::nullopt);
    p.Frame();
    p.Frame();
    Draw("game-over-empty");
    const auto empty = Pixels();
    p.http.Answer(url, List(8));
    p.sockets.Last()->Deliver("showgameverscreen", std::nullopt);
    p.Frame();
    p.Frame();
    p.Frame();
    Draw("game-over-eight");
    EXPECT_EQ(ChangedOutsideLists(empty, Pixels(), "GameOverScreen"), 0);
}

}  // namespace
}  // namespace housie::sdl

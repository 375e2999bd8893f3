// The game's feedback as the player sees it, drawn by the real renderer from the real layout
// at two phone sizes: the time to the next step, "Get ready", the last question, the claims
// that can be made, why a claim is closed, the outcome of a request, the connection banner and
// the game-over note. The widgets each adds stay inside the box they belong to and clear of the
// texts beside them. With HOUSIE_LOOK_DIR set, the frames are also written there as PNG files
// for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "PlainConverter.h"
#include "Support.h"
#include "adapters/fake/FakePlatform.h"
#include "adapters/pcre2/Pcre2Regex.h"
#include "adapters/sdl/SoftwareTarget.h"
#include "adapters/sdl/TreeRenderer.h"
#include "backend/Endpoints.h"
#include "converter/IConverter.h"
#include "converter/UnicodeConverter.h"
#include "scenes/AppScenes.h"
#include "shell/GameDataManager.h"
#include "shell/SceneNames.h"
#include "support/Threads.h"

namespace housie::sdl {
namespace {

using backend::VESKA_HOUSIE_API;

using testing::PlainConverter;

const char* kRules[] = {"First Five",       "Top Two Lines", "Middle Line",
                        "Bottom Two Lines", "Four Corners",  "Full Housie"};

std::string Room() {
    std::string questions;
    std::string answers;
    for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        questions += std::string(i ? "," : "") + R"({"question_text":"Which number comes after )" +
                     n + R"(?","question_id":"q)" + n + "\"}";
        answers += std::string(i ? "," : "") + R"({"answer_text":"Answer )" + n +
                   R"(","answer_id":"a)" + n + "\"}";
    }
    return R"({"error":"false","message":"ok","body":{"room_no":"3","language":"en",)"
           R"("room_id":"7","questions":[)" +
           questions + "],\"answer\":[" + answers + "],\"rules\":[]}}";
}

// Rule 1 closed after question 3, rule 2 won by someone else, the others open.
std::string Board() {
    std::string body;
    for (int r = 1; r <= 6; ++r) {
        const bool byQuestion = r == 1;
        body += (r > 1 ? "," : "") + std::string(R"({"rule_name":")") + kRules[r - 1] +
                R"(","master_rule_id":")" + std::to_string(r) +
                R"(","rule_points":"50","number_of_questions":"3","allow_users_claim":")" +
                (r == 2 ? "0" : "1") + R"(","total_claim_player":")" + (r == 2 ? "1" : "3") +
                R"(","rule_type":")" + (byQuestion ? "1" : "2") + R"(","users":[)" +
                (r == 2 ? R"({"user_name":"Meera"})" : "") + "]}";
    }
    return R"({"error":"false","msg":"ok","body":[)" + body + "]}";
}

bool Inside(const engine::Widget& inner, const engine::Widget& outer) {
    const engine::Rect a = inner.ScreenRect();
    const engine::Rect b = outer.ScreenRect();
    return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
}

bool Overlap(const engine::Widget& a, const engine::Widget& b) {
    const engine::Rect r = a.ScreenRect();
    const engine::Rect o = b.ScreenRect();
    return r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h;
}

class GameFeedbackLookTest : public ::testing::Test {
  protected:
    GameFeedbackLookTest() {
        testing::UseDummyDrivers();
        scenes::RegisterAppScenes(
            [this](std::string name, engine::SceneFactory f) {
                p.engine.RegisterScene(std::move(name), std::move(f));
            },
            context);
        p.http.Answer(VESKA_HOUSIE_API::GET_ROOM_DETAILS_URL, Room());
        p.random.Queue({0, 5, 10, 14, 18});
        for (int i = 0; i < 20; ++i) {
            p.random.Queue({i});
        }
        p.engine.Boot(shell::kSplashScreen);
        p.engine.LoadScene(shell::kMainGameScene);
        p.RunFor(1.5);
    }

    // Draws the scene at both sizes; writes <name>-<width>.png when asked to.
    void Draw(const std::string& name) {
        for (Size& size : sizes) {
            if (!size.tree) {
                size.tree = std::make_unique<TreeRenderer>(size.target.Renderer(),
                                                           HOUSIE_SOURCE_ASSETS, p.log);
            }
            size.tree->Draw(p.Root(), {nullptr, p.engine.Time().now});
            if (const char* dir = std::getenv("HOUSIE_LOOK_DIR")) {
                EXPECT_FALSE(size.target.SavePng(std::string(dir) + "/" + name + "-" +
                                                 std::to_string(size.width) + ".png"));
            }
        }
    }

    void Deliver(const std::string& event, const std::string& payload) {
        housie::testing::OnSocketThread([&] { p.sockets.Last()->Deliver(event, payload); });
        p.Frame();
    }

    void Mark(int cell, int number) {
        const std::string n = std::to_string(cell);
        Deliver("thrown_question",
                R"({"q_id":"q)" + n + R"(","q_no":")" + std::to_string(number) + "\"}");
        Deliver("thrown_answer", R"({"a_id":"a)" + n + R"(","a_no":"1"})");
        p.Press(p.Get("MainGamePanel/Ticket/Cell" + n));
    }

    struct Size {
        int width;
        SoftwareTarget target;
        std::unique_ptr<TreeRenderer> tree;
    };

    fake::FakePlatform p{std::make_unique<pcre2::Pcre2Regex>()};
    // The game's converter: one that changes nothing, until a test asks for the real one.
    bool realConverter = false;
    scenes::AppContext context{
        p.services, [this]() -> std::unique_ptr<EightBitConverter::IConverter> {
            if (realConverter) {
                return std::make_unique<EightBitConverter::UnicodeConverter>();
            }
            return std::make_unique<PlainConverter>();
        }};
    Size sizes[2] = {{540, SoftwareTarget(540, 960), nullptr},
                     {360, SoftwareTarget(360, 640), nullptr}};
};

TEST_F(GameFeedbackLookTest, TheQuestionBoxSaysWhatComesAndWhen) {
    engine::Widget& box = p.Get("MainGamePanel/QuestionBox");
    Draw("get-ready");
    EXPECT_TRUE(p.Get("MainGamePanel/QuestionBox/GetReadyText").ActiveInHierarchy());

    Deliver("thrown_question", R"({"q_id":"q4","q_no":"30","next_in_ms":"8000"})");
    Draw("last-question-countdown");
    engine::Widget& next = p.Get("MainGamePanel/QuestionBox/NextEventText");
    engine::Widget& last = p.Get("MainGamePanel/QuestionBox/LastQuestionText");
    EXPECT_TRUE(last.ActiveInHierarchy());
    EXPECT_EQ(next.text->text, "Answer in 8 s");
    for (const engine::Widget* w : {&next, &last}) {
        EXPECT_TRUE(Inside(*w, box)) << w->Name();
        EXPECT_FALSE(Overlap(*w, p.Get("MainGamePanel/QuestionBox/QuestionBoxText"))) << w->Name();
        EXPECT_FALSE(Overlap(*w, p.Get("MainGamePanel/QuestionBox/Current_QuestionText")))
            << w->Name();
    }
    EXPECT_FALSE(Overlap(next, last));
}

TEST_F(GameFeedbackLookTest, TheBoardShowsWhatCanBeClaimedAndWhatIsClosed) {
    p.http.Answer(VESKA_HOUSIE_API::GET_CLAIMED_USER_LIST + "7", Board());
    for (int cell : {8, 9, 11, 1}) {
        Mark(cell, cell == 1 ? 4 : 1 + (cell - 8));
    }
    Draw("claim-ready");
    p.Press(p.Get("MainGamePanel/ClaimButton"));
    p.Frame();
    Draw("claim-board-feedback");
    engine::Widget& reason = p.Get("WinnerClaimScreen/RuleBox1/ClosedReason");
    EXPECT_TRUE(reason.ActiveInHierarchy());
    EXPECT_EQ(reason.text->text, "Closed: too late");
    EXPECT_TRUE(Inside(reason, p.Get("WinnerClaimScreen/RuleBox1")));
    EXPECT_EQ(p.Get("WinnerClaimScreen/RuleBox3/ClaimButton/Caption").text->text, "Claim now");
}

TEST_F(GameFeedbackLookTest, TheBannerAndTheGameOverNote) {
    p.sockets.Last()->SetState(platform::ConnectionState::Reconnecting);
    p.Frame();
    Draw("reconnecting");
    engine::Widget& banner = p.Get("ConnectionBanner");
    EXPECT_TRUE(banner.ActiveInHierarchy());
    // Under the bar, over the question box's top row only: the question stays readable and
    // the bar's buttons pressable.
    for (const char* other : {"MainGamePanel/QuestionBox/Current_QuestionText", "TopBar/MenuButton",
                              "TopBar/OnlineUserBox", "TopBar/SoundToggle"}) {
        EXPECT_FALSE(Overlap(banner, p.Get(other))) << other;
    }

    p.http.Answer(VESKA_HOUSIE_API::WINNER_LIST + "7", R"({"error":"true","body":[]})");
    p.sockets.Last()->SetState(platform::ConnectionState::Connected);
    p.Frame();
    Deliver("showgameverscreen", "{}");
    p.Frame();
    Draw("game-over-away");
    EXPECT_TRUE(p.Get("GameOverScreen/GameOverNoteText").ActiveInHierarchy());
}

TEST_F(GameFeedbackLookTest, TheWinnersSayWhoWonWhat) {
    p.prefs.SetString(shell::GameDataManager::UserKey,
                      R"({"error":"false","message":"","body":{"user_id":"42","user_name":"Asha",)"
                      R"("user_points":"10"}})");
    p.http.Answer(VESKA_HOUSIE_API::GET_CLAIM_DATA,
                  R"({"error":"false","msg":"Yours!","body":{"master_rule_id":"3",)"
                  R"("user_points":"60"}})");
    p.http.Answer(VESKA_HOUSIE_API::GET_CLAIMED_USER_LIST + "7", Board());
    for (int cell : {8, 9, 11}) {
        Mark(cell, cell);
    }
    p.Press(p.Get("MainGamePanel/ClaimButton"));
    p.Frame();
    p.Press(p.Get("WinnerClaimScreen/RuleBox3/ClaimButton"));
    Draw("claim-granted");  // the frame the answer came in
    EXPECT_TRUE(p.Get("LoadingScreen/ResultMark").ActiveInHierarchy());
    EXPECT_FALSE(p.Get("LoadingScreen/Spinner").ActiveSelf());
    p.Frame();
    Draw("claim-board-after-grant");

    std::string body;
    const char* names[] = {"\"Meera\",\"Ravi\"", "", "\"Ravi\",\"Asha\"", "", "\"Kiran\"", ""};
    for (int r = 1; r <= 6; ++r) {
        std::string users;
        std::string list = names[r - 1];
        for (std::size_t at = 0; !list.empty();) {
            const std::size_t end = list.find(',', at);
            users += (users.empty() ? "" : ",") + std::string(R"({"user_name":)") +
                     list.substr(at, end == std::string::npos ? std::string::npos : end - at) + "}";
            if (end == std::string::npos) {
                break;
            }
            at = end + 1;
        }
        body += (r > 1 ? "," : "") + std::string(R"({"rule_name":")") + kRules[r - 1] +
                R"(","master_rule_id":")" + std::to_string(r) + R"(","rule_points":")" +
                std::to_string(r * 10) + R"(","users":[)" + users + "]}";
    }
    p.http.Answer(VESKA_HOUSIE_API::WINNER_LIST + "7",
                  R"({"error":"false","msg":"ok","body":[)" + body + "]}");
    Deliver("showgameverscreen", "{}");
    p.Frame();
    Draw("winners");
    EXPECT_EQ(p.Get("GameOverScreen/GameOverPointsText").text->text,
              "You won 30 points in this game");
    for (int r = 1; r <= 6; ++r) {
        const std::string box = "GameOverScreen/RuleBox" + std::to_string(r);
        EXPECT_FALSE(Overlap(p.Get(box + "/RuleName"), p.Get(box + "/RulePoints"))) << r;
        EXPECT_TRUE(Inside(p.Get(box + "/RulePoints"), p.Get(box))) << r;
    }
    EXPECT_FALSE(
        Overlap(p.Get("GameOverScreen/GameOverPointsText"), p.Get("GameOverScreen/RuleBox6")));
    EXPECT_FALSE(
        Overlap(p.Get("GameOverScreen/GameOverPointsText"), p.Get("GameOverScreen/MenuButton")));
}

// Names typed and sent back in Gujarati, Hindi and other scripts, never as boxes: the winners,
// the menu's header and the name field.
TEST_F(GameFeedbackLookTest, NamesAreDrawnInTheirOwnScript) {
    realConverter = true;
    const char* names[] = {
        "\u0AB0\u0AAE\u0AC7\u0AB6 \u0AAA\u0A9F\u0AC7\u0AB2",              // Gujarati
        "\u0938\u0941\u0930\u0947\u0936 \u0915\u0941\u092E\u093E\u0930",  // Hindi
        "\u0BB0\u0BB5\u0BBF",                                             // Tamil
        "\u0645\u062D\u0645\u062F",                                       // Arabic
        "\u041E\u043B\u044F",                                             // Cyrillic
        "\u0E2A\u0E21\u0E0A\u0E32\u0E22",                                 // Thai
    };
    // Each prize won by one of them.
    std::string body;
    for (int r = 1; r <= 6; ++r) {
        body += (r > 1 ? "," : "") + std::string(R"({"rule_name":")") + kRules[r - 1] +
                R"(","master_rule_id":")" + std::to_string(r) + R"(","rule_points":"10",)" +
                R"("users":[{"user_name":")" + names[r - 1] + "\"}]}";
    }
    p.http.Answer(VESKA_HOUSIE_API::WINNER_LIST + "7",
                  R"({"error":"false","msg":"ok","body":[)" + body + "]}");
    p.random.Queue({0, 5, 10, 14, 18});
    p.engine.LoadScene(shell::kMainGameScene);
    p.RunFor(1.5);
    Deliver("showgameverscreen", "{}");
    p.Frame();
    Draw("names-winners");

    const std::string profile =
        std::string(R"({"error":"false","message":"","body":{"user_id":"42",)") +
        R"("user_name":")" + names[0] + R"(","user_mobile":"9123456789",)" +
        R"("user_points":"60"}})";
    p.prefs.SetString(shell::GameDataManager::UserKey, profile);
    p.http.Answer(VESKA_HOUSIE_API::VERSION_INFO, R"({"version_code":"40"})");
    p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS, profile);
    p.engine.LoadScene(shell::kMainMenuScene);
    p.RunFor(0.5);
    Draw("names-menu");
    p.Press(p.Get("MainScreen/ProfileButton"));
    p.Frame();
    Draw("names-form");
    const engine::InputPart& input = *p.Get("RegisterScreen/UsernameInput").input;
    EXPECT_EQ(input.text, names[0]);
    ASSERT_TRUE(input.shownText.has_value());
    EXPECT_EQ(input.shownFont, "GJ-Zemla-Regular-offset");
    // A failed rule: the status stands over the Go button, the field it is about outlined.
    p.Get("RegisterScreen/Mobile_Number_Input").input->editable = true;
    p.Get("RegisterScreen/Mobile_Number_Input").input->text = "98765";
    p.Press(p.Get("RegisterScreen/GoButton"));
    Draw("form-error");
    EXPECT_TRUE(p.Get("RegisterScreen/Mobile_Number_Input/ErrorOutline").ActiveInHierarchy());
}

}  // namespace
}  // namespace housie::sdl

// Every screen a player meets in a game, drawn by the real renderer from the real scenes at
// three sizes (two phones in portrait, a tablet in landscape), measured as a phone player
// meets it: no bar beside the picture, text large enough to read at arm's length, targets large
// enough for a thumb, enough contrast, nothing overlapping or cut (tests/sdl/look_checks.h).
// It prints its figures; with HOUSIE_LOOK_DIR set it also writes each screen and one contact
// sheet per size there as PNG files.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "LookChecks.h"
#include "PlainConverter.h"
#include "Support.h"
#include "adapters/fake/FakePlatform.h"
#include "adapters/pcre2/Pcre2Regex.h"
#include "adapters/sdl/FontLibrary.h"
#include "backend/Endpoints.h"
#include "converter/IConverter.h"
#include "scenes/AppScenes.h"
#include "shell/GameDataManager.h"
#include "shell/SceneNames.h"

namespace housie::sdl {
namespace {

using backend::VESKA_HOUSIE_API;
using look::Device;
using look::Findings;
using look::Shot;

using testing::PlainConverter;

const char* const kAnswers[] = {"Mars",     "366",     "Sabarmati", "Jaipur",      "Carbon dioxide",
                                "Everest",  "Peacock", "Tiger",     "Lotus",       "Blue whale",
                                "Ganga",    "Delhi",   "Mumbai",    "Hockey",      "Mango",
                                "Elephant", "Kolkata", "Saturn",    "Gandhinagar", "Venus",
                                "Banyan",   "Diwali",  "Himalaya",  "Narmada",     "Thermometer",
                                "Cobra",    "Chennai", "Sitar",     "Neptune",     "Camel"};
constexpr int kRoomSize = 30;

// The index of the answer written on a cell.
int AnswerOn(const engine::Widget& cell) {
    for (int i = 0; i < kRoomSize; ++i) {
        if (cell.Child(0)->text->text == kAnswers[i]) {
            return i;
        }
    }
    return -1;
}

// Thirty questions and answers of the lengths a real room has.
std::string Room() {
    const char* questions[] = {
        "Which planet is known as the red planet?",
        "How many days are there in a leap year?",
        "Which river flows through the city of Ahmedabad?",
        "What is the capital of Rajasthan?",
        "Which gas do plants take in from the air?",
    };
    std::string qs;
    std::string as;
    for (int i = 0; i < kRoomSize; ++i) {
        const std::string n = std::to_string(i);
        qs += std::string(i ? "," : "") + R"({"question_text":")" + questions[i % 5] +
              R"(","question_id":"q)" + n + "\"}";
        as += std::string(i ? "," : "") + R"({"answer_text":")" + kAnswers[i] +
              R"(","answer_id":"a)" + n + "\"}";
    }
    return R"({"error":"false","message":"ok","body":{"room_no":"3","language":"en",)"
           R"("room_id":"7","questions":[)" +
           qs + "],\"answer\":[" + as + "],\"rules\":[]}}";
}

// The six rules with a few winners each; rule 1 may be claimed up to question 2 only, so its
// claim button is off once question 3 is out.
std::string RuleList() {
    const char* names[] = {"First Five",       "Top Two Lines", "Middle Line",
                           "Bottom Two Lines", "Four Corners",  "Full Housie"};
    const char* winners[] = {"Asha Patel", "Ramesh Kumar",
                             "Bhagyalakshmi Venkataraman Subramaniam Iyer", "Suresh"};
    std::string body;
    for (int r = 1; r <= 6; ++r) {
        std::string users;
        for (int k = 0; k < (r % 3) + 1; ++k) {
            users +=
                (k ? "," : "") + std::string(R"({"user_name":")") + winners[(r + k) % 4] + "\"}";
        }
        body += (r > 1 ? "," : "") + std::string(R"({"rule_name":")") + names[r - 1] +
                R"(","master_rule_id":")" + std::to_string(r) + R"(","rule_points":")" +
                std::to_string(r * 25) +
                R"(","number_of_questions":"2","allow_users_claim":"2",)"
                R"("total_claim_player":"5","rule_type":")" +
                (r == 1 ? "1" : "2") + R"(","users":[)" + users + "]}";
    }
    return R"({"error":"false","msg":"ok","body":[)" + body + "]}";
}

std::string ProfileAnswer() {
    return R"({"error":"false","message":"ok","body":{"user_id":"771","user_name":"Asha Patel",)"
           R"("user_mobile":"9123456789","paytm_number":"","gender":"Male",)"
           R"("device_name":"Android","user_status":"0","user_points":"120"}})";
}

// The screens of one game at one device size.
class ScreensLook : public ::testing::TestWithParam<Device> {
  protected:
    ScreensLook() {
        testing::UseDummyDrivers();
        shell::GameDataManager::user_id = "771";
        scenes::RegisterAppScenes(
            [this](std::string name, engine::SceneFactory f) {
                p.engine.RegisterScene(std::move(name), std::move(f));
            },
            context);
        shot = std::make_unique<Shot>(GetParam(), HOUSIE_SOURCE_ASSETS, p.log);
        // The canvas the window of that size gives the engine.
        p.engine.SetCanvas(engine::CanvasFor(static_cast<float>(GetParam().width),
                                             static_cast<float>(GetParam().height)));
    }

    // Draws the screen, runs every check on it and keeps its picture for the contact sheet.
    Findings Look(const std::string& key) {
        shot->Take(p.Root(), p.engine.Time().now, p.engine.Focused());
        Findings f = look::Inspect(*shot);
        if (const char* dir = std::getenv("HOUSIE_LOOK_DIR")) {
            const std::string path = std::string(dir) + "/" + GetParam().name + "-" + key + ".png";
            EXPECT_FALSE(shot->Shown().SavePng(path));
            tiles.emplace_back(key, path);
        }
        return f;
    }
    void Report(const std::string& key, const Findings& f) {
        std::cout << "[" << GetParam().name << " " << key << "]\n";
        for (const std::string& line : f.figures) {
            std::cout << "  " << line << "\n";
        }
        for (const std::string& problem : f.problems) {
            std::cout << "  PROBLEM: " << problem << "\n";
        }
        EXPECT_TRUE(f.problems.empty()) << key << ": " << f.problems.size() << " problems";
    }
    void Deliver(const std::string& event, const std::string& payload) {
        p.sockets.Last()->Deliver(event, payload);
    }
    void WriteContactSheet();

    fake::FakePlatform p{std::make_unique<pcre2::Pcre2Regex>()};
    scenes::AppContext context{p.services, [] { return std::make_unique<PlainConverter>(); }};
    std::unique_ptr<Shot> shot;
    std::vector<std::pair<std::string, std::string>> tiles;  // key, PNG file
};

// The screens side by side, three to a row, each named under it, at half their pixel size.
void ScreensLook::WriteContactSheet() {
    const char* dir = std::getenv("HOUSIE_LOOK_DIR");
    if (dir == nullptr || tiles.empty()) {
        return;
    }
    const Device& d = GetParam();
    const int tileW = d.PixelWidth() / 2;
    const int tileH = d.PixelHeight() / 2;
    constexpr int kGap = 24;
    constexpr int kCaption = 44;
    const int columns = 3;
    const int rows = static_cast<int>((tiles.size() + 2) / 3);
    const int sheetW = columns * tileW + (columns + 1) * kGap;
    const int sheetH = rows * (tileH + kCaption) + (rows + 1) * kGap + kCaption;
    SurfacePtr sheet(SDL_CreateRGBSurfaceWithFormat(0, sheetW, sheetH, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(sheet);
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGBA(sheet->format, 0x1E, 0x1E, 0x28, 255));
    FontLibrary fonts(HOUSIE_SOURCE_ASSETS, p.log);
    TTF_Font* font = fonts.Get("NotoSans-Regular", 26);
    ASSERT_NE(font, nullptr);
    const auto write = [&](const std::string& text, int x, int y) {
        SurfacePtr line(TTF_RenderUTF8_Blended(font, text.c_str(), {0xF2, 0xF2, 0xF2, 255}));
        SDL_Rect at{x, y, 0, 0};
        SDL_BlitSurface(line.get(), nullptr, sheet.get(), &at);
    };
    write(d.name + " dp at " + std::to_string(d.ratio).substr(0, 3) + " pixels per dp", kGap, 8);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const int x = kGap + static_cast<int>(i % 3) * (tileW + kGap);
        const int y = kCaption + kGap + static_cast<int>(i / 3) * (tileH + kCaption + kGap);
        SurfacePtr picture(IMG_Load(tiles[i].second.c_str()));
        ASSERT_TRUE(picture);
        SDL_Rect to{x, y, tileW, tileH};
        SDL_BlitScaled(picture.get(), nullptr, sheet.get(), &to);
        write(tiles[i].first, x, y + tileH + 6);
    }
    const std::string path = std::string(dir) + "/contact-sheet-" + d.name + ".png";
    EXPECT_EQ(IMG_SavePNG(sheet.get(), path.c_str()), 0) << IMG_GetError();
}

TEST_P(ScreensLook, EveryScreenOfAGameReadsAndPressesWell) {
    // The menu of a signed-in player.
    p.prefs.SetString(shell::GameDataManager::UserKey, ProfileAnswer());
    p.http.Answer(VESKA_HOUSIE_API::VERSION_INFO, R"({"version_code":"40"})");
    p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS, ProfileAnswer());
    p.engine.Boot(shell::kSplashScreen);
    p.Frame();
    Report("splash", Look("splash"));
    p.RunFor(1.5);
    ASSERT_EQ(p.Scene(), shell::kMainMenuScene);
    ASSERT_TRUE(p.Get("MainScreen").ActiveSelf());
    Report("menu", Look("menu"));

    p.Press(p.Get("MainScreen/HowToPlayButton"));
    ASSERT_TRUE(p.Get("HowToPlayScreen").ActiveSelf());
    Report("rules", Look("rules"));
    p.Press(p.Get("HowToPlayScreen/BackButton"));

    // The profile form, the Paytm number left empty (its placeholder shows).
    p.Press(p.Get("MainScreen/ProfileButton"));
    ASSERT_TRUE(p.Get("RegisterScreen").ActiveSelf());
    Report("profile", Look("profile"));
    // A rule the form fails: its message, over the Go button, must keep clear of every field.
    p.Get("RegisterScreen/UsernameInput").input->text.clear();
    p.Press(p.Get("RegisterScreen/GoButton"));
    p.Frame();
    ASSERT_TRUE(p.Get("LoadingScreen/StatusScreen").ActiveSelf());
    {
        Findings f = Look("profile-error");
        const engine::Rect status = p.Get("LoadingScreen/StatusScreen").ScreenRect();
        for (const char* field : {"UsernameInput", "Mobile_Number_Input", "Paytm_Number_Input"}) {
            const engine::Rect r = p.Get(std::string("RegisterScreen/") + field).ScreenRect();
            if (r.x < status.x + status.w && status.x < r.x + r.w && r.y < status.y + status.h &&
                status.y < r.y + r.h) {
                f.problems.push_back(std::string("the form's message covers ") + field);
            }
        }
        Report("profile-error", f);
    }
    p.RunFor(3);

    // The game: three cells marked, the answer of the fourth question thrown and its cell lit.
    p.http.Answer(VESKA_HOUSIE_API::GET_ROOM_DETAILS_URL, Room());
    p.random.Queue({0, 5, 10, 14, 18});
    p.engine.LoadScene(shell::kMainGameScene);
    p.RunFor(3);
    Deliver("show_online_counter", R"({"user_counter":"128"})");
    const auto cell = [&](int i) -> engine::Widget& {
        return p.Get("MainGamePanel/Ticket/Cell" + std::to_string(i));
    };
    // The last answer tells the time to the next question, so its countdown shows.
    const auto throwOn = [&](int i, int number, const std::string& timing = "") {
        const std::string a = std::to_string(AnswerOn(cell(i)));
        Deliver("thrown_question",
                R"({"q_id":"q)" + a + R"(","q_no":")" + std::to_string(number) + R"("})");
        Deliver("thrown_answer", R"({"a_id":"a)" + a + R"(","a_no":")" + a + R"(")" + timing + "}");
        p.Frame();
    };
    int number = 0;
    for (const int i : {1, 2, 7}) {
        throwOn(i, ++number);
        ASSERT_TRUE(cell(i).button->interactable);
        p.Press(cell(i));
    }
    throwOn(4, ++number, R"(,"next_in_ms":"12000")");
    p.RunFor(1);
    ASSERT_NE(p.Get("MainGamePanel/QuestionBox/NextEventText").text->text, "");
    {
        Findings f = Look("game");
        look::CheckPair(f, *shot, "marked and unmarked cells", cell(1), cell(3));
        look::CheckPair(f, *shot, "blank and answer cells", cell(0), cell(3));
        Report("game", f);
    }

    // The claim board: rule 1 is past its last question, so its claim button is off.
    p.http.Answer(VESKA_HOUSIE_API::GET_CLAIMED_USER_LIST + "7", RuleList());
    p.Press(p.Get("MainGamePanel/ClaimButton"));
    p.Frame();
    p.Frame();
    ASSERT_TRUE(p.Get("WinnerClaimScreen").ActiveSelf());
    ASSERT_FALSE(p.Get("WinnerClaimScreen/RuleBox1/ClaimButton").button->interactable);
    {
        Findings f = Look("claim-board");
        look::CheckPair(f, *shot, "claim buttons off and on",
                        p.Get("WinnerClaimScreen/RuleBox1/ClaimButton"),
                        p.Get("WinnerClaimScreen/RuleBox2/ClaimButton"));
        Report("claim-board", f);
    }

    // A claim the ticket does not support: its message below the boxes.
    p.Press(p.Get("WinnerClaimScreen/RuleBox3/ClaimButton"));
    ASSERT_TRUE(p.Get("ClaimValidationScreen").ActiveSelf());
    Report("claim-message", Look("claim-message"));

    // The exit dialog over the game.
    p.Press(p.Get("WinnerClaimScreen/CloseButton"));
    p.Back();
    ASSERT_TRUE(p.Get("ExitScreen").ActiveSelf());
    Report("exit", Look("exit"));
    p.Back();

    // The winners.
    p.http.Answer(VESKA_HOUSIE_API::WINNER_LIST + "7", RuleList());
    Deliver("showgameverscreen", "");
    p.Frame();
    p.Frame();
    p.Frame();
    ASSERT_TRUE(p.Get("GameOverScreen").ActiveSelf());
    Report("winners", Look("winners"));

    WriteContactSheet();
}

// A phone turned mid-game (or a window resized): the scene is laid out again for the new shape
// in the next frame, and presses land on what is drawn there.
TEST(ScreensTurnTest, TurningThePhoneLaysTheGameOutAgain) {
    testing::UseDummyDrivers();
    fake::FakePlatform p{std::make_unique<pcre2::Pcre2Regex>()};
    scenes::AppContext context{p.services, [] { return std::make_unique<PlainConverter>(); }};
    scenes::RegisterAppScenes(
        [&p](std::string name, engine::SceneFactory f) {
            p.engine.RegisterScene(std::move(name), std::move(f));
        },
        context);
    p.http.Answer(VESKA_HOUSIE_API::GET_ROOM_DETAILS_URL, Room());
    p.random.Queue({0, 5, 10, 14, 18});
    p.engine.Boot(shell::kSplashScreen);
    p.engine.LoadScene(shell::kMainGameScene);
    p.RunFor(1.5);
    const auto question = [&] { return p.Get("MainGamePanel/QuestionBox").ScreenRect(); };
    const auto ticket = [&] { return p.Get("MainGamePanel/Ticket").ScreenRect(); };
    EXPECT_LE(question().y + question().h, ticket().y);  // above it

    p.engine.SetCanvas(engine::CanvasFor(915, 412));
    p.Frame();
    EXPECT_LE(question().x + question().w, ticket().x);  // beside it
    EXPECT_LE(ticket().x + ticket().w, p.Root().ScreenRect().w);
    p.http.Answer(VESKA_HOUSIE_API::GET_CLAIMED_USER_LIST + "7", RuleList());
    p.Press(p.Get("MainGamePanel/ClaimButton"));
    EXPECT_TRUE(p.Get("WinnerClaimScreen").ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(ThreeSizes, ScreensLook,
                         ::testing::Values(Device{"360x640", 360, 640, 2},
                                           Device{"412x915", 412, 915, 2},
                                           Device{"1280x800", 1280, 800, 1}),
                         [](const auto& info) { return "Size" + info.param.name; });

// The shapes between and beside them: phones from 9:19 to 9:21, a tablet held upright, a
// square, landscape screens from 4:3 to 21:9.
INSTANTIATE_TEST_SUITE_P(
    MoreShapes, ScreensLook,
    ::testing::Values(Device{"360x760", 360, 760, 1.5F}, Device{"360x800", 360, 800, 1.5F},
                      Device{"384x896", 384, 896, 1}, Device{"800x1280", 800, 1280, 1},
                      Device{"720x720", 720, 720, 1}, Device{"1024x768", 1024, 768, 1},
                      Device{"640x360", 640, 360, 2}, Device{"1680x720", 1680, 720, 1}),
    [](const auto& info) { return "Size" + info.param.name; });

}  // namespace
}  // namespace housie::sdl

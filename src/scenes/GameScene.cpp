// The game scene "MainGameScene", portrait 1080 x 1920, laid out top to bottom in drawing
// order (later panels cover earlier ones): the game panel, the no-room panel, the top bar, the
// claim board, the claim message, the game-over screen, the exit dialog and, on top of all,
// the loading screen, whose full-screen picture blocks every press beneath it.
//
// Assets the renderer provides:
//
// | kind    | name                         | use                                         |
// |---------|------------------------------|---------------------------------------------|
// | picture | game_background              | scene background                            |
// | picture | top_bar                      | bar with the menu button and online count   |
// | picture | button_menu                  | buttons back to the main menu               |
// | picture | online_box                   | online-player count                         |
// | picture | question_panel               | question number, question and answer        |
// | picture | countdown_panel              | countdown before play                       |
// | picture | ticket_board                 | frame of the ticket                         |
// | picture | ticket_cell                  | answer cell                                 |
// | picture | ticket_cell_empty            | blank cell                                  |
// | picture | button_claim                 | claim buttons                               |
// | picture | panel_background             | no-room panel, claim board                  |
// | picture | button_close                 | claim board's close button                  |
// | picture | rule_box                     | rule boxes of the board and game over       |
// | picture | toast                        | claim message (tinted green or red)         |
// | picture | game_over_background         | game-over screen                            |
// | picture | shade                        | behind the exit dialog                      |
// | picture | dialog                       | exit dialog                                 |
// | picture | button_yes, button_no        | exit dialog's buttons                       |
// | picture | loading_background           | loading screen                              |
// | picture | loading_spinner              | loading screen                              |
// | clip    | throw_sound                  | a thrown question or answer                 |
// | clip    | starting_mantra              | opening chant until the music downloads     |
// | clip    | ending_mantra                | closing chant until the music downloads     |
// | clip    | typing_sound                 | the scene's typing sound, muted at game over|
// | font    | NotoSans-Regular             | Latin text (EnglishFont)                    |
// | font    | NotoSans-Bold                | titles and buttons                          |
// | font    | DV-Zemla-Regular1-Offset2    | converted Hindi (HindiFont)                 |
// | font    | GJ-Zemla-Regular-offset      | converted Gujarati (GujaratiFont)           |

#include "scenes/GameScene.h"

#include "converter/IConverter.h"
#include "game/MainGameManager.h"
#include "scenes/GameSceneParts.h"
#include "scenes/Kit.h"

namespace housie::scenes {

using engine::Layout;
using engine::TextAlign;
using engine::Widget;
using game::MainGameManager;
using kit::At;

namespace {

constexpr engine::Color kCell = style::kWhite;
// Light enough that the dark label stays readable once the marked cell is drawn dimmed.
constexpr engine::Color kPicked = engine::Color::Hex(0x81C784);

void BuildTopBar(Widget& root, MainGameManager& m) {
    Widget& bar = kit::Panel(root, "TopBar", At(0, 0, 1080, 150), "top_bar", style::kBrand);
    kit::Button(bar, "MenuButton", At(24, 30, 200, 90), "button_menu", style::kGold, "Menu",
                style::kBrandDark, [&m] { m.GoToMainMenuScene(); });
    kit::Label(bar, "Title", At(250, 30, 580, 90), "Housie Quiz", style::kFontTitle, 56,
               style::kWhite);
    Widget& online = kit::Panel(bar, "OnlineUserBox", At(850, 25, 206, 100), "online_box",
                                style::kBrandDark, kit::Shown::No);
    kit::Label(online, "Caption", At(0, 4, 206, 36), "Online", style::kFontBody, 28, style::kGold);
    m.OnlineUserBox = &online;
    m.OnlineUserText = &kit::Label(online, "OnlineUserText", At(0, 40, 206, 56), "0",
                                   style::kFontTitle, 44, style::kWhite);
}

void BuildQuestionBox(Widget& panel, MainGameManager& m) {
    Widget& box =
        kit::Panel(panel, "QuestionBox", At(40, 180, 1000, 500), "question_panel", style::kWhite);
    m.QuestionBoxText = &kit::Label(box, "QuestionBoxText", At(24, 16, 260, 64), "0/0",
                                    style::kFontTitle, 40, style::kBrand, TextAlign::Left);
    m.Current_QuestionText = &kit::Label(box, "Current_QuestionText", At(30, 90, 940, 250), "",
                                         m.EnglishFont.c_str(), 46, style::kInk);
    m.Current_AnswerText = &kit::Label(box, "Current_AnswerText", At(30, 360, 940, 120), "",
                                       m.EnglishFont.c_str(), 52, style::kGreen);
    Widget& countdown = kit::Panel(box, "CountDownText", At(0, 80, 1000, 420), "countdown_panel",
                                   style::kWhite, kit::Shown::No);
    countdown.text = engine::TextPart{
        .text = "0", .font = style::kFontTitle, .color = style::kBrand, .size = 180};
    m.CountDownText = &countdown;
}

// Five lines of four cells; cell i passes its own index to the marking.
void BuildTicket(Widget& panel, MainGameManager& m) {
    Widget& ticket =
        kit::Panel(panel, "Ticket", At(40, 720, 1000, 910), "ticket_board", style::kBrandDark);
    for (int i = 0; i < game::kTicketCells; ++i) {
        const int column = i % 4;
        const int line = i / 4;
        const float x = static_cast<float>(column) * 250 + 5;
        const float y = static_cast<float>(line) * 180 + 5;
        Widget& cell = kit::Panel(ticket, "Cell" + std::to_string(i), At(x, y, 240, 170),
                                  "ticket_cell", kCell);
        // Cells are off but for the one thrown answer: dimmed only, so marks stay green.
        cell.button = engine::ButtonPart{.onClick = [&m, i] { m.OnClickCorrectAnswer(i); },
                                         .offLook = engine::OffLook::Dimmed};
        kit::Label(cell, "Label", Layout::Fill(10), "", m.EnglishFont.c_str(), 34, style::kInk);
        m.AnswerTicketArray[i] = &cell;
    }
    const auto cells = [&m](std::initializer_list<int> indices) {
        std::vector<Widget*> out;
        for (const int i : indices) {
            out.push_back(m.AnswerTicketArray[i]);
        }
        return out;
    };
    m.TopTwoLines = cells({0, 1, 2, 3, 4, 5, 6, 7});
    m.MiddleLine = cells({8, 9, 10, 11});
    m.BottomTwoLines = cells({12, 13, 14, 15, 16, 17, 18, 19});
    m.FullHousie = cells({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    // A blank first cell of a line gives way to its neighbour; the last cells are never blank.
    m.FourCorners = cells({0, 3, 16, 19});
    m.FourCornersAlternative = cells({1, 2, 17, 18});
}

void BuildGamePanel(Widget& root, MainGameManager& m) {
    Widget& panel = root.Add("MainGamePanel", Layout::Fill());
    panel.SetActive(false);
    m.MainGamePanel = &panel;
    BuildQuestionBox(panel, m);
    BuildTicket(panel, m);
    kit::Button(panel, "ClaimButton", At(240, 1680, 600, 150), "button_claim", style::kGold,
                "Claim Prize", style::kBrandDark, [&m] { m.ShowClaimScreen(); });
}

void BuildNoRoomPanel(Widget& root, MainGameManager& m) {
    Widget& panel = kit::Panel(root, "NoRoomPanel", Layout::Fill(), "panel_background",
                               style::kBrandDark, kit::Shown::No);
    m.NoRoomPanel = &panel;
    m.NoRoomText = &kit::Label(panel, "NoRoomText", At(90, 700, 900, 300), "No game right now",
                               style::kFontBody, 48, style::kWhite);
    kit::Button(panel, "BackToMenuButton", At(290, 1100, 500, 140), "button_menu", style::kGold,
                "Back to menu", style::kBrandDark, [&m] { m.GoToMainMenuScene(); });
}

// The claim message sits in the strip below the game's "Claim Prize" button and the claim
// board's last rule box, so it never covers (or takes the presses of) a button.
void BuildClaimMessage(Widget& root, MainGameManager& m) {
    Widget& toast = root.Add("ClaimValidationScreen", At(40, 1836, 1000, 78));
    toast.SetActive(false);
    kit::Panel(toast, "Background", Layout::Fill(), "toast", style::kRed);
    m.ClaimValidationScreen = &toast;
    m.ClaimValidationText = &kit::Label(toast, "ClaimValidationText", Layout::Fill(8), "",
                                        style::kFontBody, 38, style::kWhite);
}

void BuildExitDialog(Widget& root, MainGameManager& m) {
    Widget& screen =
        kit::Panel(root, "ExitScreen", Layout::Fill(), "shade", style::kShade, kit::Shown::No);
    Widget& dialog = kit::Panel(screen, "Dialog", At(140, 700, 800, 460), "dialog", style::kWhite);
    kit::Label(dialog, "Message", At(40, 40, 720, 200), "Do you want to exit the game?",
               style::kFontBody, 46, style::kInk);
    kit::Button(dialog, "YesButton", At(60, 300, 300, 120), "button_yes", style::kGreen, "Yes",
                style::kWhite, [&m] { m.OnClickExitYes(); });
    kit::Button(dialog, "NoButton", At(440, 300, 300, 120), "button_no", style::kRed, "No",
                style::kWhite, [&m] { m.OnClickExitNo(); });
    m.ExitScreen = &screen;
}

void BuildLoadingScreen(Widget& root, MainGameManager& m) {
    Widget& screen = kit::Panel(root, "LoadingScreen", Layout::Fill(), "loading_background",
                                engine::Color::Hex(0x2B1055, 0.92F));
    kit::Panel(screen, "Spinner", At(440, 780, 200, 200), "loading_spinner", style::kGold)
        .image->spin = true;
    m.LoadingText = &kit::Label(screen, "LoadingText", At(90, 1030, 900, 100), "Loading...",
                                style::kFontBody, 48, style::kWhite);
    m.LoadingScreen = &screen;
}

void SetSounds(platform::IAudio& audio, MainGameManager& m) {
    m.ThrowSound = audio.CreateSource();
    m.AnswerThrowClip = audio.LoadClip("throw_sound");
    m.StartingMantra = audio.CreateSource();
    m.StartingMantra->SetClip(audio.LoadClip("starting_mantra"));
    m.EndingMantra = audio.CreateSource();
    m.EndingMantra->SetClip(audio.LoadClip("ending_mantra"));
    m.TypingSoundAudio = audio.CreateSource();
    m.TypingSoundAudio->SetClip(audio.LoadClip("typing_sound"));
}

}  // namespace

void BuildGameScene(engine::SceneBuilder& b, AppContext& app) {
    engine::Services& s = app.services;
    MainGameManager& m = b.Add<MainGameManager>(s, app.makeConverter);
    m.EnglishFont = style::kFontBody;
    m.HindiFont = "DV-Zemla-Regular1-Offset2";
    m.GujaratiFont = "GJ-Zemla-Regular-offset";
    m.EmptyCellLogo = "ticket_cell_empty";
    m.PickedAnswerColor = kPicked;
    m.SuccessColor = style::kGreen;
    m.ErrorColor = style::kRed;
    const char* ruleNames[game::kRuleCount] = {"First Five",       "Top Two Lines", "Middle Line",
                                               "Bottom Two Lines", "Four Corners",  "Full Housie"};
    for (int r = 0; r < game::kRuleCount; ++r) {
        m.ClaimValidationInfoInstance[r].RuleName = ruleNames[r];
    }

    Widget& root = b.Root();
    root.image = engine::ImagePart{.picture = "game_background", .color = style::kBrandDark};
    BuildGamePanel(root, m);
    BuildNoRoomPanel(root, m);
    BuildTopBar(root, m);
    BuildClaimBoard(root, m);
    BuildClaimMessage(root, m);
    BuildGameOverScreen(root, m);
    BuildExitDialog(root, m);
    BuildLoadingScreen(root, m);
    SetSounds(s.audio, m);
}

}  // namespace housie::scenes

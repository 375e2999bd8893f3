// The game scene "MainGameScene", built in drawing order (later panels cover earlier ones): the
// game panel, the no-room panel, the top bar, the claim board, the claim message, the game-over
// screen, the exit dialog and, on top of all, the loading screen, whose full-screen picture
// blocks every press beneath it. Where each widget stands on the screen on show is
// scenes/GameLayout.cpp's.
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
// | picture | ticket_stamp                 | the stamp on a marked cell                  |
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
// | picture | result_tick, result_cross    | loading screen: a request's outcome         |
// | clip    | throw_sound                  | a thrown question or answer                 |
// | clip    | starting_mantra              | opening chant until the music downloads     |
// | clip    | ending_mantra                | closing chant until the music downloads     |
// | clip    | typing_sound                 | the scene's typing sound, muted at game over|
// | clip    | mark_sound, claim_refused,   | a mark, a refused and a granted claim, a    |
// |         | claim_granted, win_sound     | prize won (at game over)                    |
// | picture | sound_on, sound_off          | the sound switch in the top bar             |
// | font    | NotoSans-Regular             | Latin text (EnglishFont)                    |
// | font    | NotoSans-Bold                | titles and buttons                          |
// | font    | DV-Zemla-Regular1-Offset2    | converted Hindi (HindiFont)                 |
// | font    | GJ-Zemla-Regular-offset      | converted Gujarati (GujaratiFont)           |

#include "scenes/GameScene.h"

#include "converter/IConverter.h"
#include "game/MainGameManager.h"
#include "scenes/GameLayout.h"
#include "scenes/GameSceneParts.h"
#include "scenes/Kit.h"

namespace housie::scenes {

using engine::Layout;
using engine::TextAlign;
using engine::Widget;
using game::MainGameManager;
using kit::Arranged;

namespace {

constexpr engine::Color kCell = style::kWhite;
// Dark, so a marked cell stands out from the white ones even dimmed, under white text and a
// gold stamp (its mark by shape).
constexpr engine::Color kPicked = engine::Color::Hex(0x1B5E20);
constexpr engine::Color kPickedInk = style::kWhite;

void BuildTopBar(Widget& root, MainGameManager& m) {
    Widget& bar = kit::Panel(root, "TopBar", Arranged(), "top_bar", style::kBrand);
    kit::Button(bar, "MenuButton", Arranged(), "button_menu", style::kGold, "Menu",
                style::kBrandDark, [&m] { m.GoToMainMenuScene(); });
    kit::Label(bar, "Title", Arranged(), "Housie Quiz", style::kFontTitle, Dp(19), style::kWhite);
    Widget& online = kit::Panel(bar, "OnlineUserBox", Arranged(), "online_box", style::kBrandDark,
                                kit::Shown::No);
    kit::Label(online, "Caption", Arranged(), "Online", style::kFontBody, size::kText,
               style::kGold);
    m.OnlineUserBox = &online;
    m.OnlineUserText = &kit::Label(online, "OnlineUserText", Arranged(), "0", style::kFontTitle,
                                   size::kButton, style::kWhite);
    BuildSoundToggle(bar, m);
}

void BuildQuestionBox(Widget& panel, MainGameManager& m) {
    Widget& box = kit::Panel(panel, "QuestionBox", Arranged(), "question_panel", style::kWhite);
    m.QuestionBoxText = &kit::Label(box, "QuestionBoxText", Arranged(), "0/0", style::kFontTitle,
                                    Dp(14), style::kBrand, TextAlign::Left);
    m.Current_QuestionText = &kit::Label(box, "Current_QuestionText", Arranged(), "",
                                         m.EnglishFont.c_str(), Dp(17), style::kInk);
    m.Current_AnswerText = &kit::Label(box, "Current_AnswerText", Arranged(), "",
                                       m.EnglishFont.c_str(), Dp(19), style::kGreen);
    BuildQuestionStatus(box, m);
    Widget& countdown = kit::Panel(box, "CountDownText", Arranged(), "countdown_panel",
                                   style::kWhite, kit::Shown::No);
    countdown.text = engine::TextPart{
        .text = "0", .font = style::kFontTitle, .color = style::kBrand, .size = 180};
    m.CountDownText = &countdown;
}

// Five lines of four cells; cell i passes its own index to the marking.
void BuildTicket(Widget& panel, MainGameManager& m) {
    Widget& ticket = kit::Panel(panel, "Ticket", Arranged(), "ticket_board", style::kBrandDark);
    for (int i = 0; i < game::kTicketCells; ++i) {
        Widget& cell =
            kit::Panel(ticket, "Cell" + std::to_string(i), Arranged(), "ticket_cell", kCell);
        // Cells are off but for the one thrown answer: dimmed only, so marks stay green; the
        // one that can be pressed wears a gold ring.
        cell.button = engine::ButtonPart{.onClick = [&m, i] { m.OnClickCorrectAnswer(i); },
                                         .offLook = engine::OffLook::Dimmed,
                                         .ring = style::kGold};
        // A long word goes over two lines rather than below the least size of an answer.
        Widget& label =
            kit::Label(cell, "Label", Arranged(), "", m.EnglishFont.c_str(), Dp(17), style::kInk);
        label.text->minSize = size::kCellText;
        kit::Panel(cell, "Stamp", Arranged(), "ticket_stamp", style::kGold, kit::Shown::No);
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
    m.ClaimPrizeButton =
        &kit::Button(panel, "ClaimButton", Arranged(), "button_claim", style::kGold, "Claim Prize",
                     style::kBrandDark, [&m] { m.ShowClaimScreen(); });
}

void BuildNoRoomPanel(Widget& root, MainGameManager& m) {
    Widget& panel = kit::Panel(root, "NoRoomPanel", Layout::Fill(), "panel_background",
                               style::kBrandDark, kit::Shown::No);
    m.NoRoomPanel = &panel;
    m.NoRoomText = &kit::Label(panel, "NoRoomText", Arranged(), "No game right now",
                               style::kFontBody, size::kBody, style::kWhite);
    kit::Button(panel, "BackToMenuButton", Arranged(), "button_menu", style::kGold, "Back to menu",
                style::kBrandDark, [&m] { m.GoToMainMenuScene(); });
}

// The claim message sits in the strip below the game's "Claim Prize" button and the claim
// board's last rule box, so it never covers (or takes the presses of) a button.
void BuildClaimMessage(Widget& root, MainGameManager& m) {
    Widget& toast = root.Add("ClaimValidationScreen", Arranged());
    toast.SetActive(false);
    kit::Panel(toast, "Background", Layout::Fill(), "toast", style::kRed);
    m.ClaimValidationScreen = &toast;
    m.ClaimValidationText = &kit::Label(toast, "ClaimValidationText", Layout::Fill(Dp(3)), "",
                                        style::kFontBody, size::kBody, style::kWhite);
}

void BuildExitDialog(Widget& root, MainGameManager& m) {
    Widget& screen =
        kit::Panel(root, "ExitScreen", Layout::Fill(), "shade", style::kShade, kit::Shown::No);
    Widget& dialog = kit::Panel(screen, "Dialog", Arranged(), "dialog", style::kWhite);
    kit::Label(dialog, "Message", Arranged(), "Do you want to exit the game?", style::kFontBody,
               size::kBody, style::kInk);
    // Leaving is drawn as the way out (red); staying as the safe choice, in the colour of the
    // game's own buttons.
    kit::Button(dialog, "YesButton", Arranged(), "button_yes", style::kRed, "Yes", style::kWhite,
                [&m] { m.OnClickExitYes(); });
    kit::Button(dialog, "NoButton", Arranged(), "button_no", style::kGold, "No", style::kBrandDark,
                [&m] { m.OnClickExitNo(); });
    m.ExitScreen = &screen;
}

void BuildLoadingScreen(Widget& root, MainGameManager& m) {
    Widget& screen = kit::Panel(root, "LoadingScreen", Layout::Fill(), "loading_background",
                                engine::Color::Hex(0x2B1055, 0.92F));
    m.LoadingSpinner = &kit::Panel(screen, "Spinner", Arranged(), "loading_spinner", style::kGold);
    m.LoadingSpinner->image->spin = true;
    m.LoadingResultMark =
        &kit::Panel(screen, "ResultMark", Arranged(), "result_tick", style::kGreen, kit::Shown::No);
    m.SuccessMarkPicture = "result_tick";
    m.FailureMarkPicture = "result_cross";
    m.LoadingText = &kit::Label(screen, "LoadingText", Arranged(), "Loading...", style::kFontBody,
                                size::kButton, style::kWhite);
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
    m.FeedbackSound = audio.CreateSource();
    m.MarkClip = audio.LoadClip("mark_sound");
    m.ClaimRefusedClip = audio.LoadClip("claim_refused");
    m.ClaimGrantedClip = audio.LoadClip("claim_granted");
    m.WinClip = audio.LoadClip("win_sound");
}

// A cell the controller has marked (it gives the cell the marked colour) shows its stamp and
// light text, so the mark is seen by shape as well as colour.
class TicketMarks final : public engine::SceneObject {
  public:
    explicit TicketMarks(const MainGameManager& m) : m_(m) {}
    void Update() override {
        for (Widget* cell : m_.AnswerTicketArray) {
            const bool marked = cell->image && cell->image->color == m_.PickedAnswerColor;
            cell->Find("Stamp")->SetActive(marked);
            cell->Child(0)->text->color = marked ? kPickedInk : style::kInk;
        }
    }

  private:
    const MainGameManager& m_;
};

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
    // A claim the ticket completes: green, worded so, and ringed (its state by shape too).
    m.ClaimIdleLook = {style::kBrand, "Claim", style::kWhite, std::nullopt};
    m.ClaimReadyLook = {style::kGreen, "Claim now", style::kWhite, style::kGold};
    m.ClaimPrizeIdleLook = {style::kGold, "Claim Prize", style::kBrandDark, std::nullopt};
    m.ClaimPrizeReadyLook = {style::kGreen, "Claim your prize", style::kWhite, style::kGold};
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
    BuildConnectionBanner(root, m);
    BuildExitDialog(root, m);
    BuildLoadingScreen(root, m);
    SetSounds(s.audio, m);
    b.Add<TicketMarks>(m);
    ArrangeOnEveryCanvas(b, [&root](const Screen& screen) { ArrangeGameScene(root, screen); });
}

}  // namespace housie::scenes

// The game scene's status widgets: what the question box says besides the question.

#include "game/MainGameManager.h"
#include "scenes/GameSceneParts.h"
#include "scenes/Kit.h"

namespace housie::scenes {

using engine::TextAlign;
using engine::Widget;
using kit::At;

void BuildQuestionStatus(Widget& box, game::MainGameManager& m) {
    // The top row beside the question number: the last-question flag and the time to the
    // server's next step.
    Widget& last =
        kit::Panel(box, "LastQuestionText", At(300, 18, 300, 60), "", style::kGold, kit::Shown::No);
    last.text = engine::TextPart{
        .text = "Last question", .font = style::kFontTitle, .color = style::kBrandDark, .size = 34};
    m.LastQuestionText = &last;
    m.NextEventText = &kit::Label(box, "NextEventText", At(610, 16, 366, 64), "", style::kFontBody,
                                  36, style::kBrand, TextAlign::Right);
    // Where the question will stand, until it does.
    m.GetReadyText = &kit::Label(box, "GetReadyText", At(30, 90, 940, 250), "Get ready",
                                 style::kFontTitle, 72, style::kBrand);
}

// In the top bar, between the title and the online count: the sound switch.
void BuildSoundToggle(Widget& bar, game::MainGameManager& m) {
    Widget& toggle =
        kit::Panel(bar, "SoundToggle", At(736, 30, 100, 90), "sound_on", style::kWhite);
    toggle.button = engine::ButtonPart{.onClick = [&m] { m.OnClickSoundToggle(); }};
    m.SoundToggleButton = &toggle;
    m.SoundOnPicture = "sound_on";
    m.SoundOffPicture = "sound_off";
}

// Over everything but the dialogs while the live channel is down: it says so.
void BuildConnectionBanner(Widget& root, game::MainGameManager& m) {
    Widget& banner = kit::Panel(root, "ConnectionBanner", At(240, 28, 480, 94), "toast",
                                engine::Color::Hex(0xB71C1C), kit::Shown::No);
    m.ConnectionBanner = &banner;
    m.ConnectionBannerText =
        &kit::Label(banner, "ConnectionBannerText", engine::Layout::Fill(6), "Reconnecting\u2026",
                    style::kFontTitle, 40, style::kWhite);
    m.OfflineCountColor = style::kGrey;
}

// The game-over screen's notes: in the winners' place when there are none to show, and a line
// under them when the game ended while the player was away.
void BuildGameOverNote(Widget& screen, game::MainGameManager& m) {
    m.GameOverNoteText = &kit::Label(screen, "GameOverNoteText", At(90, 640, 900, 400), "",
                                     style::kFontBody, 52, style::kWhite);
    m.GameOverNoteText->SetActive(false);
    m.GameOverAwayText =
        &kit::Label(screen, "GameOverAwayText", At(40, 1830, 1000, 80),
                    "This game ended while you were away.", style::kFontBody, 40, style::kGold);
    m.GameOverAwayText->SetActive(false);
}

}  // namespace housie::scenes

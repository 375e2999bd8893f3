// The game scene's status widgets: what the question box says besides the question, the sound
// switch, the connection banner and the game-over screen's notes. Their places come from the
// scene's arrangement (scenes/GameLayout.cpp).

#include "game/MainGameManager.h"
#include "scenes/GameSceneParts.h"
#include "scenes/Kit.h"

namespace housie::scenes {

using engine::TextAlign;
using engine::Widget;
using kit::Arranged;

void BuildQuestionStatus(Widget& box, game::MainGameManager& m) {
    // The top row beside the question number: the last-question flag and the time to the
    // server's next step.
    Widget& last =
        kit::Panel(box, "LastQuestionText", Arranged(), "", style::kGold, kit::Shown::No);
    last.text = engine::TextPart{.text = "Last question",
                                 .font = style::kFontTitle,
                                 .color = style::kBrandDark,
                                 .size = size::kText,
                                 .minSize = size::kText};
    m.LastQuestionText = &last;
    m.NextEventText = &kit::Label(box, "NextEventText", Arranged(), "", style::kFontBody, Dp(13),
                                  style::kBrand, TextAlign::Right);
    // Where the question will stand, until it does.
    m.GetReadyText = &kit::Label(box, "GetReadyText", Arranged(), "Get ready", style::kFontTitle,
                                 Dp(24), style::kBrand);
}

// In the top bar, between the title and the online count: the sound switch.
void BuildSoundToggle(Widget& bar, game::MainGameManager& m) {
    Widget& toggle = kit::Panel(bar, "SoundToggle", Arranged(), "sound_on", style::kWhite);
    toggle.image->preserveAspect = true;
    toggle.button = engine::ButtonPart{.onClick = [&m] { m.OnClickSoundToggle(); }};
    m.SoundToggleButton = &toggle;
    m.SoundOnPicture = "sound_on";
    m.SoundOffPicture = "sound_off";
}

// Over everything but the dialogs while the live channel is down: it says so.
void BuildConnectionBanner(Widget& root, game::MainGameManager& m) {
    Widget& banner = kit::Panel(root, "ConnectionBanner", Arranged(), "toast",
                                engine::Color::Hex(0xB71C1C), kit::Shown::No);
    m.ConnectionBanner = &banner;
    m.ConnectionBannerText =
        &kit::Label(banner, "ConnectionBannerText", engine::Layout::Fill(Dp(2)),
                    "Reconnecting\u2026", style::kFontTitle, size::kBody, style::kWhite);
    m.OfflineCountColor = style::kGrey;
}

// The game-over screen's notes: in the winners' place when there are none to show, and a line
// under them when the game ended while the player was away.
void BuildGameOverNote(Widget& screen, game::MainGameManager& m) {
    m.GameOverNoteText = &kit::Label(screen, "GameOverNoteText", Arranged(), "", style::kFontBody,
                                     Dp(17), style::kWhite);
    m.GameOverNoteText->SetActive(false);
    m.GameOverAwayText =
        &kit::Label(screen, "GameOverAwayText", Arranged(), "This game ended while you were away.",
                    style::kFontBody, Dp(13), style::kGold);
    m.GameOverAwayText->SetActive(false);
}

}  // namespace housie::scenes

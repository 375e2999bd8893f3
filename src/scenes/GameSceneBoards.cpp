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

constexpr float kNameRow = 36;

// A winner-name list: list / viewport / container, whose first child is the hidden name label
// that every name is copied from. The viewport clips the names to the list's box, and the
// player scrolls through a longer list with a drag or the wheel.
enum class TemplateLabel { On, Off };
Widget& NameList(Widget& box, Layout layout, TemplateLabel label, float textSize) {
    Widget& list = box.Add("Winners", layout);
    Widget& viewport = list.Add("Viewport", Layout::Fill());
    viewport.scroll = engine::ScrollPart{};
    Widget& container = viewport.Add("Names", Layout::Fill());
    Widget& name = kit::Label(container, "NameTemplate", {0, 0, 1, 0, 0, 0, 0, kNameRow}, "",
                              style::kFontBody, textSize, style::kInk, TextAlign::Left);
    name.text->enabled = label == TemplateLabel::On;
    name.SetActive(false);
    return list;
}

Widget& ClaimBox(Widget& board, int rule, float y, MainGameManager& m) {
    Widget& box = kit::Panel(board, "RuleBox" + std::to_string(rule), At(30, y, 1020, 250),
                             "rule_box", style::kWhite);
    // The children in the order of game/RuleBoxChildren.h (ClaimBoxChild), which the board
    // finds them by.
    kit::Label(box, "RuleName", At(20, 10, 560, 60),
               m.ClaimValidationInfoInstance[rule - 1].RuleName, style::kFontTitle, 40,
               style::kBrand, TextAlign::Left);
    kit::Label(box, "PointsCaption", At(600, 10, 160, 60), "Points", style::kFontBody, 30,
               style::kGrey);
    kit::Label(box, "RulePoints", At(760, 10, 240, 60), "", style::kFontTitle, 40, style::kInk);
    kit::Button(box, "ClaimButton", At(760, 165, 240, 76), "button_claim", style::kGold, "Claim",
                style::kBrandDark, [&m, rule] { m.RequestClaimForSelectedRules(rule); });
    kit::Label(box, "LimitCaption", At(20, 80, 300, 50), "", style::kFontBody, 30, style::kGrey,
               TextAlign::Left);
    kit::Label(box, "LimitValue", At(320, 80, 120, 50), "", style::kFontTitle, 34, style::kInk);
    kit::Label(box, "ClaimedCaption", At(460, 80, 160, 50), "Claimed", style::kFontBody, 30,
               style::kGrey);
    kit::Label(box, "ClaimsMade", At(620, 80, 120, 50), "0", style::kFontTitle, 34, style::kInk);
    NameList(box, At(20, 140, 720, 3 * kNameRow), TemplateLabel::On, 30);
    box.SetActive(false);
    return box;
}

Widget& WinnerBox(Widget& screen, int rule, float y, MainGameManager& m) {
    Widget& box = kit::Panel(screen, "RuleBox" + std::to_string(rule), At(30, y, 1020, 215),
                             "rule_box", style::kWhite);
    // The children in the order of game/RuleBoxChildren.h (GameOverBoxChild).
    kit::Label(box, "RuleName", At(20, 10, 980, 56),
               m.ClaimValidationInfoInstance[rule - 1].RuleName, style::kFontTitle, 38,
               style::kBrand, TextAlign::Left);
    // The game-over screen switches each name's label on itself.
    NameList(box, At(20, 70, 980, 4 * kNameRow), TemplateLabel::Off, 34);
    box.SetActive(false);
    return box;
}

}  // namespace

void BuildClaimBoard(Widget& root, MainGameManager& m) {
    Widget& board = kit::Panel(root, "WinnerClaimScreen", Layout::Fill(), "panel_background",
                               style::kBrandDark, kit::Shown::No);
    kit::Label(board, "Title", At(40, 40, 800, 100), "Claim Board", style::kFontTitle, 60,
               style::kGold, TextAlign::Left);
    kit::Button(board, "CloseButton", At(900, 40, 140, 100), "button_close", style::kRed, "X",
                style::kWhite, [&m] { m.HideClaimScreen(); });
    for (int r = 1; r <= game::kRuleCount; ++r) {
        m.RuleBoxes[r - 1] = &ClaimBox(board, r, 160 + static_cast<float>(r - 1) * 262, m);
    }
    m.WinnerClaimScreen = &board;
}

void BuildGameOverScreen(Widget& root, MainGameManager& m) {
    Widget& screen = kit::Panel(root, "GameOverScreen", Layout::Fill(), "game_over_background",
                                style::kBrandDark, kit::Shown::No);
    kit::Label(screen, "Title", At(40, 60, 1000, 120), "Game Over", style::kFontTitle, 80,
               style::kGold);
    kit::Label(screen, "Subtitle", At(40, 180, 1000, 60), "Winners", style::kFontBody, 40,
               style::kWhite);
    for (int r = 1; r <= game::kRuleCount; ++r) {
        m.RuleBoxesGameOver[r - 1] =
            &WinnerBox(screen, r, 260 + static_cast<float>(r - 1) * 230, m);
    }
    kit::Button(screen, "MenuButton", At(290, 1680, 500, 140), "button_menu", style::kGold,
                "Main menu", style::kBrandDark, [&m] { m.GoToMainMenuScene(); });
    m.GameOverScreen = &screen;
}

}  // namespace housie::scenes

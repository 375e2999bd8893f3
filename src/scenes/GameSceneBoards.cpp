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
    // A long name keeps its size and loses its end.
    name.text->fit = engine::TextFit::Ellipsis;
    name.text->enabled = label == TemplateLabel::On;
    name.SetActive(false);
    return list;
}

Widget& ClaimBox(Widget& board, int rule, MainGameManager& m) {
    Widget& box =
        kit::Panel(board, "RuleBox" + std::to_string(rule), Arranged(), "rule_box", style::kWhite);
    // The children in the order of game/RuleBoxChildren.h (ClaimBoxChild), which the board
    // finds them by.
    kit::Label(box, "RuleName", Arranged(), m.ClaimValidationInfoInstance[rule - 1].RuleName,
               style::kFontTitle, Dp(14.5F), style::kBrand, TextAlign::Left);
    kit::Label(box, "PointsCaption", Arranged(), "Points", style::kFontBody, size::kText,
               style::kMuted, TextAlign::Left);
    kit::Label(box, "RulePoints", Arranged(), "", style::kFontTitle, Dp(14.5F), style::kInk,
               TextAlign::Right);
    // On the white box a claim that can be made is dark, and one that cannot a flat grey.
    kit::Button(box, "ClaimButton", Arranged(), "button_claim", style::kBrand, "Claim",
                style::kWhite, [&m, rule] { m.RequestClaimForSelectedRules(rule); });
    kit::Label(box, "LimitCaption", Arranged(), "", style::kFontBody, size::kText, style::kMuted,
               TextAlign::Left);
    kit::Label(box, "LimitValue", Arranged(), "", style::kFontTitle, Dp(13.5F), style::kInk);
    kit::Label(box, "ClaimedCaption", Arranged(), "Claimed", style::kFontBody, size::kText,
               style::kMuted);
    kit::Label(box, "ClaimsMade", Arranged(), "0", style::kFontTitle, Dp(13.5F), style::kInk);
    NameList(box, Arranged(), TemplateLabel::On, size::kName);
    // Child 9, ours: why the rule can no longer be claimed, over its disabled claim button.
    Widget& closed = kit::Panel(box, "ClosedReason", Arranged(), "button",
                                engine::Color::Hex(0xE0E0E0), kit::Shown::No);
    closed.text = engine::TextPart{.font = style::kFontBody,
                                   .color = style::kInk,
                                   .size = size::kText,
                                   .minSize = size::kText};
    box.SetActive(false);
    return box;
}

Widget& WinnerBox(Widget& screen, int rule, MainGameManager& m) {
    Widget& box =
        kit::Panel(screen, "RuleBox" + std::to_string(rule), Arranged(), "rule_box", style::kWhite);
    kit::Label(box, "RuleName", Arranged(), m.ClaimValidationInfoInstance[rule - 1].RuleName,
               style::kFontTitle, Dp(14.5F), style::kBrand, TextAlign::Left);
    // The game-over screen switches each name's label on itself.
    NameList(box, Arranged(), TemplateLabel::Off, size::kName);
    // Children 2 and 3, ours: the prize's points, and "No winner" where the names would be.
    kit::Label(box, "RulePoints", Arranged(), "", style::kFontTitle, Dp(14.5F), style::kInk,
               TextAlign::Right);
    kit::Label(box, "NoWinner", Arranged(), "No winner", style::kFontBody, size::kName,
               style::kMuted, TextAlign::Left)
        .SetActive(false);
    box.SetActive(false);
    return box;
}

}  // namespace

void BuildClaimBoard(Widget& root, MainGameManager& m) {
    Widget& board = kit::Panel(root, "WinnerClaimScreen", Layout::Fill(), "panel_background",
                               style::kBrandDark, kit::Shown::No);
    kit::Label(board, "Title", Arranged(), "Claim Board", style::kFontTitle, size::kHeading,
               style::kGold, TextAlign::Left);
    kit::Button(board, "CloseButton", Arranged(), "button_close", style::kRed, "X", style::kWhite,
                [&m] { m.HideClaimScreen(); });
    for (int r = 1; r <= game::kRuleCount; ++r) {
        m.RuleBoxes[r - 1] = &ClaimBox(board, r, m);
    }
    m.WinnerClaimScreen = &board;
}

void BuildGameOverScreen(Widget& root, MainGameManager& m) {
    Widget& screen = kit::Panel(root, "GameOverScreen", Layout::Fill(), "game_over_background",
                                style::kBrandDark, kit::Shown::No);
    kit::Label(screen, "Title", Arranged(), "Game Over", style::kFontTitle, Dp(26), style::kGold);
    kit::Label(screen, "Subtitle", Arranged(), "Winners", style::kFontBody, size::kBody,
               style::kWhite);
    for (int r = 1; r <= game::kRuleCount; ++r) {
        m.RuleBoxesGameOver[r - 1] = &WinnerBox(screen, r, m);
    }
    kit::Button(screen, "MenuButton", Arranged(), "button_menu", style::kGold, "Main menu",
                style::kBrandDark, [&m] { m.GoToMainMenuScene(); });
    BuildGameOverNote(screen, m);
    m.GameOverPointsText = &kit::Label(screen, "GameOverPointsText", Arranged(), "",
                                       style::kFontTitle, size::kBody, style::kGold);
    m.GameOverPointsText->SetActive(false);
    m.OwnNameColor = style::kBrand;
    m.OwnNameFont = style::kFontTitle;
    m.GameOverBoxColor = style::kWhite;
    m.OwnWinBoxColor = engine::Color::Hex(0xFFE082);
    m.GameOverScreen = &screen;
}

}  // namespace housie::scenes

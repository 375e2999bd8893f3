#include "scenes/GameLayout.h"

#include <algorithm>
#include <string>

namespace housie::scenes {

namespace {

using size::kGap;
using size::kMargin;
using size::kTarget;

constexpr float kBarHeight = kTarget + 2 * Dp(6);
constexpr float kMessageHeight = Dp(32);
constexpr float kClaimWidth = Dp(200);
constexpr float kClaimHeight = Dp(50);
constexpr float kTicketPadding = Dp(4);  // room for the ring of the cell that can be pressed
constexpr float kCellGap = Dp(4);
constexpr float kLine = Dp(20);  // a line of text under the winners

TopBarRects TopBar(const Screen& s) {
    TopBarRects r;
    r.bar = {0, 0, s.w, kBarHeight};
    const float y = (kBarHeight - kTarget) / 2;
    r.menu = {kMargin, y, Dp(80), kTarget};
    r.online = {s.w - kMargin - Dp(80), y, Dp(80), kTarget};
    r.sound = {r.online.x - kGap - kTarget, y, kTarget, kTarget};
    r.title = {r.menu.Right() + kGap, y, r.sound.x - r.menu.Right() - 2 * kGap, kTarget};
    r.onlineCaption = {0, Dp(2), r.online.w, Dp(18)};
    r.onlineCount = {0, Dp(21), r.online.w, Dp(24)};
    // A strip under the bar, over the question box's top row (stale while the link is down).
    r.banner = {kMargin, kBarHeight, s.w - 2 * kMargin, Dp(28)};
    return r;
}

// The question box's parts: its number at the top, the question, the answer below it.
void QuestionParts(PlayRects& p) {
    const Box inside = p.question.Local().Inset(Dp(8), Dp(5));
    p.number = inside.Top(Dp(20));
    const Box below = inside.BelowTop(Dp(20), Dp(2));
    const float answer = std::max(Dp(40), below.h * 0.3F);
    p.questionText = below.AboveBottom(answer, Dp(2));
    p.answer = below.Bottom(answer);
    p.countdown = p.question.Local().BelowTop(Dp(25));
    // The top row: the number at its left, the last-question flag, the time to the next step.
    const Box row = p.number;
    p.number = row.Left(Dp(60));
    p.lastQuestion = {p.number.Right() + kGap, row.y, Dp(100), row.h};
    p.nextEvent = {p.lastQuestion.Right() + kGap, row.y,
                   row.Right() - p.lastQuestion.Right() - kGap, row.h};
}

// Five lines of four cells filling `ticket`.
void Cells(PlayRects& p) {
    const Box inside = p.ticket.Local().Inset(kTicketPadding, kTicketPadding);
    const auto grid = Grid(inside, kCells, 4, kCellGap);
    std::copy(grid.begin(), grid.end(), p.cells.begin());
    const Box cell = p.cells[0].Local();
    p.cellLabel = cell.Inset(Dp(3), Dp(3));
    // The mark's stamp in the top right corner, clear of the text of most answers.
    p.cellStamp = {cell.w - Dp(13), Dp(1), Dp(12), Dp(12)};
}

PlayRects Play(const Screen& s) {
    PlayRects p;
    const Box body{kMargin, kBarHeight + kGap, s.w - 2 * kMargin,
                   s.h - kBarHeight - kGap - kMargin};
    if (!s.Wide()) {
        // Top to bottom: question, ticket, the claim button, the claim message.
        p.message = body.Bottom(kMessageHeight);
        const Box above = body.AboveBottom(kMessageHeight, kGap);
        p.claim = above.Bottom(kClaimHeight).Centred(kClaimWidth, kClaimHeight);
        const Box rest = above.AboveBottom(kClaimHeight, 2 * kGap);
        const float ticket = rest.h * 0.64F;
        p.ticket = rest.Bottom(ticket);
        p.question = rest.AboveBottom(ticket, 2 * kGap);
    } else {
        // The ticket on the right, as tall as the screen allows; the question, the claim
        // button and its message on the left.
        const float cell = std::min(Dp(75), (body.h - 2 * kTicketPadding - 4 * kCellGap) / 5);
        const float ticketWidth =
            std::min(body.w * 0.6F, 4 * cell * 1.5F + 3 * kCellGap + 2 * kTicketPadding);
        p.ticket = body.RightSide(ticketWidth);
        const Box left = body.Left(body.w - ticketWidth - 2 * kGap);
        p.message = left.Bottom(kMessageHeight);
        const Box above = left.AboveBottom(kMessageHeight, kGap);
        p.claim = above.Bottom(kClaimHeight).Centred(kClaimWidth, kClaimHeight);
        p.question = above.AboveBottom(kClaimHeight, 2 * kGap);
    }
    QuestionParts(p);
    Cells(p);
    return p;
}

// A rule box of the claim board: the rule's name and limit on the left above its winners,
// its points and claim button on the right.
RuleBoxRects InRuleBox(const Box& box) {
    RuleBoxRects r;
    const Box inside = box.Local().Inset(Dp(5), Dp(3));
    const Box right = inside.RightSide(Dp(74));
    const Box left = inside.Left(inside.w - right.w - kGap);
    r.claim = right.Bottom(kTarget);
    r.pointsCaption = right.Top(Dp(20)).Left(Dp(37));
    r.points = {r.pointsCaption.Right(), right.y, right.w - r.pointsCaption.w, Dp(20)};
    r.name = left.Top(Dp(20));
    const Box limits = left.BelowTop(Dp(20)).Top(Dp(19));
    r.limitCaption = limits.Left(Dp(118));
    r.limitValue = {r.limitCaption.Right(), limits.y, Dp(24), limits.h};
    r.claimedCaption = {r.limitValue.Right() + kGap, limits.y, Dp(50), limits.h};
    r.claims = {r.claimedCaption.Right(), limits.y, Dp(24), limits.h};
    r.winners = left.BelowTop(Dp(20) + limits.h, Dp(1));
    r.closedReason = r.claim;
    return r;
}

// The boxes of six rules in `area`: one column on a tall screen, two on a wide one.
std::array<Box, kRules> RuleBoxes(const Screen& s, const Box& area) {
    std::array<Box, kRules> boxes;
    const auto grid = Grid(area, kRules, s.Wide() ? 2 : 1, kGap);
    std::copy(grid.begin(), grid.end(), boxes.begin());
    return boxes;
}

BoardRects Board(const Screen& s, const PlayRects& play) {
    BoardRects b;
    const float top = Dp(3);
    b.close = {s.w - kMargin - kTarget, top, kTarget, kTarget};
    b.title = {kMargin, top, b.close.x - kMargin - kGap, kTarget};
    // Above the strip of the claim message, which may show while the board is open.
    const float y = b.close.Bottom() + kGap;
    const Box area{kMargin, y, s.w - 2 * kMargin, play.message.y - kGap - y};
    b.boxes = RuleBoxes(s, area);
    b.inBox = InRuleBox(b.boxes[0]);
    return b;
}

WinnersRects Winners(const Screen& s) {
    WinnersRects r;
    const float buttonWidth = Dp(170);
    Box area;
    if (!s.Wide()) {
        r.title = {kMargin, Dp(10), s.w - 2 * kMargin, Dp(36)};
        r.subtitle = {kMargin, r.title.Bottom(), s.w - 2 * kMargin, Dp(20)};
        r.menu = Box{0, s.h - kMargin - kClaimHeight, s.w, kClaimHeight}.Centred(buttonWidth,
                                                                                 kClaimHeight);
        area = {kMargin, r.subtitle.Bottom() + kGap, s.w - 2 * kMargin,
                r.menu.y - kGap - r.subtitle.Bottom() - kGap};
        area = area.AboveBottom(2 * kLine, kGap);
    } else {
        // The title and the way back to the menu share the top row.
        r.menu = {s.w - kMargin - buttonWidth, Dp(4), buttonWidth, kClaimHeight};
        r.title = {kMargin, Dp(4), Dp(170), kClaimHeight};
        r.subtitle = {r.title.Right() + kGap, Dp(4), Dp(120), kClaimHeight};
        const float y = r.menu.Bottom() + kGap;
        area = {kMargin, y, s.w - 2 * kMargin, s.h - y - kMargin};
        area = area.AboveBottom(2 * kLine, kGap);
    }
    r.boxes = RuleBoxes(s, area);
    const Box inside = r.boxes[0].Local().Inset(Dp(5), Dp(3));
    r.points = inside.Top(Dp(20)).RightSide(Dp(90));
    r.name = inside.Top(Dp(20)).Left(inside.w - r.points.w - kGap);
    r.winners = inside.BelowTop(Dp(20), Dp(1));
    r.noWinner = r.winners.Top(kNameRow);
    r.note = area.Centred(std::min(area.w, Dp(300)), std::min(area.h, Dp(120)));
    r.pointsWon = {kMargin, area.Bottom() + kGap, s.w - 2 * kMargin, kLine};
    r.away = {kMargin, r.pointsWon.Bottom(), s.w - 2 * kMargin, kLine};
    return r;
}

DialogRects ExitDialog(const Screen& s) {
    DialogRects d;
    d.dialog = s.Whole().Centred(Dp(290), Dp(170));
    const Box inside = d.dialog.Local().Inset(Dp(14), Dp(12));
    d.message = inside.AboveBottom(kClaimHeight, Dp(8));
    const Box buttons = inside.Bottom(kClaimHeight);
    d.yes = buttons.Left(Dp(115));
    d.no = buttons.RightSide(Dp(115));
    return d;
}

CentreRects Loading(const Screen& s) {
    const Box middle = s.Whole().Centred(Dp(300), Dp(120));
    return {.picture = middle.Top(Dp(67)).Centred(Dp(67), Dp(67)),
            .text = middle.Bottom(Dp(34)),
            .button = {}};
}

CentreRects NoRoom(const Screen& s) {
    const Box middle = s.Whole().Centred(Dp(300), Dp(170));
    return {.picture = {},
            .text = middle.Top(Dp(100)),
            .button = middle.Bottom(kClaimHeight).Centred(Dp(170), kClaimHeight)};
}

}  // namespace

GameRects GameLayout(const Screen& screen) {
    GameRects r;
    r.top = TopBar(screen);
    r.play = Play(screen);
    r.board = Board(screen, r.play);
    r.over = Winners(screen);
    r.exit = ExitDialog(screen);
    r.loading = Loading(screen);
    r.noRoom = NoRoom(screen);
    return r;
}

void ArrangeGameScene(engine::Widget& root, const Screen& screen) {
    const GameRects r = GameLayout(screen);
    Place(root, "TopBar", r.top.bar);
    Place(root, "TopBar/MenuButton", r.top.menu);
    Place(root, "TopBar/Title", r.top.title);
    Place(root, "TopBar/OnlineUserBox", r.top.online);
    Place(root, "TopBar/OnlineUserBox/Caption", r.top.onlineCaption);
    Place(root, "TopBar/OnlineUserBox/OnlineUserText", r.top.onlineCount);
    Place(root, "TopBar/SoundToggle", r.top.sound);
    Place(root, "ConnectionBanner", r.top.banner);

    const PlayRects& p = r.play;
    Place(root, "MainGamePanel/QuestionBox", p.question);
    Place(root, "MainGamePanel/QuestionBox/QuestionBoxText", p.number);
    Place(root, "MainGamePanel/QuestionBox/Current_QuestionText", p.questionText);
    Place(root, "MainGamePanel/QuestionBox/Current_AnswerText", p.answer);
    Place(root, "MainGamePanel/QuestionBox/CountDownText", p.countdown);
    Place(root, "MainGamePanel/QuestionBox/LastQuestionText", p.lastQuestion);
    Place(root, "MainGamePanel/QuestionBox/NextEventText", p.nextEvent);
    Place(root, "MainGamePanel/QuestionBox/GetReadyText", p.questionText);
    Place(root, "MainGamePanel/Ticket", p.ticket);
    for (int i = 0; i < kCells; ++i) {
        const std::string cell = "MainGamePanel/Ticket/Cell" + std::to_string(i);
        Place(root, cell, p.cells[static_cast<std::size_t>(i)]);
        Place(root, cell + "/Label", p.cellLabel);
        Place(root, cell + "/Stamp", p.cellStamp);
    }
    Place(root, "MainGamePanel/ClaimButton", p.claim);
    Place(root, "ClaimValidationScreen", p.message);
    Place(root, "NoRoomPanel/NoRoomText", r.noRoom.text);
    Place(root, "NoRoomPanel/BackToMenuButton", r.noRoom.button);

    Place(root, "WinnerClaimScreen/Title", r.board.title);
    Place(root, "WinnerClaimScreen/CloseButton", r.board.close);
    const RuleBoxRects& in = r.board.inBox;
    for (int k = 0; k < kRules; ++k) {
        const std::string box = "WinnerClaimScreen/RuleBox" + std::to_string(k + 1);
        Place(root, box, r.board.boxes[static_cast<std::size_t>(k)]);
        Place(root, box + "/RuleName", in.name);
        Place(root, box + "/PointsCaption", in.pointsCaption);
        Place(root, box + "/RulePoints", in.points);
        Place(root, box + "/ClaimButton", in.claim);
        Place(root, box + "/LimitCaption", in.limitCaption);
        Place(root, box + "/LimitValue", in.limitValue);
        Place(root, box + "/ClaimedCaption", in.claimedCaption);
        Place(root, box + "/ClaimsMade", in.claims);
        Place(root, box + "/Winners", in.winners);
        Place(root, box + "/ClosedReason", in.closedReason);
    }

    Place(root, "GameOverScreen/Title", r.over.title);
    Place(root, "GameOverScreen/Subtitle", r.over.subtitle);
    Place(root, "GameOverScreen/MenuButton", r.over.menu);
    for (int k = 0; k < kRules; ++k) {
        const std::string box = "GameOverScreen/RuleBox" + std::to_string(k + 1);
        Place(root, box, r.over.boxes[static_cast<std::size_t>(k)]);
        Place(root, box + "/RuleName", r.over.name);
        Place(root, box + "/Winners", r.over.winners);
        Place(root, box + "/RulePoints", r.over.points);
        Place(root, box + "/NoWinner", r.over.noWinner);
    }
    Place(root, "GameOverScreen/GameOverNoteText", r.over.note);
    Place(root, "GameOverScreen/GameOverPointsText", r.over.pointsWon);
    Place(root, "GameOverScreen/GameOverAwayText", r.over.away);

    Place(root, "ExitScreen/Dialog", r.exit.dialog);
    Place(root, "ExitScreen/Dialog/Message", r.exit.message);
    Place(root, "ExitScreen/Dialog/YesButton", r.exit.yes);
    Place(root, "ExitScreen/Dialog/NoButton", r.exit.no);
    Place(root, "LoadingScreen/Spinner", r.loading.picture);
    Place(root, "LoadingScreen/ResultMark", r.loading.picture);
    Place(root, "LoadingScreen/LoadingText", r.loading.text);
}

}  // namespace housie::scenes

#include "ClaimLists.h"
#include "GameFixture.h"

namespace housie::game::testing {
namespace {

using engine::Widget;

std::string ClaimUrl() {
    return backend::VESKA_HOUSIE_API::GET_CLAIM_DATA;
}

const std::string kGranted =
    R"({"error":"false","msg":"You won!","body":{"master_rule_id":"3","user_points":"60"}})";

Widget& Button(MainGameManager& g, int rule) {
    return *g.RuleBoxes[rule - 1]->Child(3);
}

const std::string& Caption(const Widget& button) {
    return button.Child(0)->text->text;
}

// The reason shown over a rule's claim button, or nothing while none is shown.
std::optional<std::string> Reason(MainGameManager& g, int rule) {
    const Widget& label = *g.RuleBoxes[rule - 1]->Child(9);
    return label.ActiveSelf() ? std::optional<std::string>(label.text->text) : std::nullopt;
}

TEST_F(ClaimBoardTest, TheBoardGivesWayToAThrownAnswerThatIsOnTheTicket) {
    StartGame();
    MainGameManager& g = Game();
    OpenBoard(ListJson({{.rule = "1"}}));
    ASSERT_TRUE(g.WinnerClaimScreen->ActiveSelf());
    // Not on the ticket (a blank cell's answer): the board stays.
    ThrowQuestion(0, 1);
    ThrowAnswer(0);
    p.Frame();
    EXPECT_TRUE(g.WinnerClaimScreen->ActiveSelf());
    // On the ticket: the board closes in the frame the cell lights, and the cell can be marked.
    ThrowQuestion(6, 2);
    ThrowAnswer(6);
    p.Frame();
    EXPECT_FALSE(g.WinnerClaimScreen->ActiveSelf());
    EXPECT_TRUE(Cell(6).button->interactable);
    EXPECT_TRUE(p.log.Has("#### Claim board closed: the thrown answer is on the ticket"));
    p.Press(Cell(6));
    EXPECT_EQ(g.AnswerCounter, 1);
    // Opened again while the answer stands, it stays open: the player chose it.
    OpenBoard(ListJson({{.rule = "1"}}));
    p.Frame();
    EXPECT_TRUE(g.WinnerClaimScreen->ActiveSelf());
}

TEST_F(ClaimBoardTest, TheClaimOfACompletedPatternStandsOut) {
    p.http.Answer(ClaimUrl(), kGranted);
    StartGame();
    MainGameManager& g = Game();
    OpenBoard(ListJson({{.rule = "3"}, {.rule = "6"}}));
    p.Frame();
    EXPECT_EQ(Caption(Button(g, 3)), "Claim");
    EXPECT_EQ(Caption(*g.ClaimPrizeButton), "Claim Prize");
    p.Press(*g.WinnerClaimScreen->Find("CloseButton"));

    MarkMiddleLine();
    p.Frame();
    for (int r = 1; r <= kRuleCount; ++r) {
        SCOPED_TRACE(r);
        const bool ready = r == 3;
        EXPECT_EQ(Caption(Button(g, r)), ready ? "Claim now" : "Claim");
        EXPECT_EQ(Button(g, r).image->color,
                  ready ? g.ClaimReadyLook->fill : g.ClaimIdleLook->fill);
    }
    EXPECT_EQ(Caption(*g.ClaimPrizeButton), "Claim your prize");
    EXPECT_EQ(g.ClaimPrizeButton->image->color, g.ClaimPrizeReadyLook->fill);

    // Granted: nothing is left to claim, and every button looks as before.
    OpenBoard(ListJson({{.rule = "3"}, {.rule = "6"}}));
    p.Press(Button(g, 3));
    p.Frame();
    ASSERT_TRUE(g.IsClaimedOnce);
    EXPECT_EQ(Caption(Button(g, 3)), "Claim");
    EXPECT_EQ(Caption(*g.ClaimPrizeButton), "Claim Prize");
}

TEST_F(ClaimBoardTest, AClaimThatCanNoLongerBeMadeSaysWhy) {
    p.http.Answer(ClaimUrl(), kGranted);
    StartGame();
    MainGameManager& g = Game();
    const std::vector<Entry> list = {
        {.rule = "1", .type = "1", .questions = "3"},
        {.rule = "2", .type = "2", .total = "1", .allowed = "0"},
        {.rule = "3", .type = "2", .total = "3", .allowed = "2"},
        {.rule = "4", .type = "2", .total = "3", .allowed = "0"},
        {.rule = "5", .type = "2", .total = "3", .allowed = "3"},
        {.rule = "6", .type = "2", .total = "3", .allowed = "3"},
    };
    MarkMiddleLine();  // questions 1 to 3
    OpenBoard(ListJson(list));
    EXPECT_EQ(Reason(g, 1), std::nullopt);  // question 3 is on screen: still open
    EXPECT_EQ(Reason(g, 2), "Already won");
    EXPECT_EQ(Reason(g, 3), std::nullopt);
    EXPECT_EQ(Reason(g, 4), "All won");

    ThrowQuestion(12, 4);
    p.Frame();
    OpenBoard(ListJson(list));
    EXPECT_EQ(Reason(g, 1), "Closed: too late");
    // The player wins the middle line: the other rules but the full house are closed to them.
    p.Press(Button(g, 3));
    p.Frame();
    ASSERT_TRUE(g.WinnerClaimScreen->ActiveSelf());
    EXPECT_EQ(Reason(g, 3), "You won it");
    EXPECT_EQ(Reason(g, 1), "You have a prize");
    EXPECT_EQ(Reason(g, 5), "You have a prize");
    EXPECT_EQ(Reason(g, 6), std::nullopt);
    EXPECT_TRUE(ClaimEnabled(g, 6));
}

TEST_F(ClaimBoardTest, TheLoadingScreenSpinsOnlyWhileARequestRuns) {
    p.http.AnswerInTurn(ClaimUrl(), {R"({"error":"true","msg":"Too late"})", kGranted});
    StartGame();
    MainGameManager& g = Game();
    const auto spinning = [&] {
        return g.LoadingSpinner->ActiveSelf() && !g.LoadingResultMark->ActiveSelf();
    };
    MarkMiddleLine();
    p.http.Hold(ClaimUrl());
    g.RequestClaimForSelectedRules(3);
    p.Frame();
    EXPECT_TRUE(g.LoadingScreen->ActiveSelf());
    EXPECT_TRUE(spinning());
    p.http.Release(ClaimUrl());
    p.Frame();
    EXPECT_EQ(TextOf(g.LoadingText), "Failed");
    EXPECT_FALSE(g.LoadingSpinner->ActiveSelf());
    EXPECT_EQ(g.LoadingResultMark->image->picture, "result_cross");
    EXPECT_EQ(g.LoadingResultMark->image->color, g.ErrorColor);

    // The next claim spins again, without the last result's word.
    p.http.Hold(ClaimUrl());
    p.Frame();
    g.RequestClaimForSelectedRules(3);
    p.Frame();
    EXPECT_TRUE(spinning());
    EXPECT_EQ(TextOf(g.LoadingText), "Failed");  // the text itself stays, as documented
    EXPECT_FALSE(g.LoadingText->text->enabled);

    // Granted: a still tick; the board's refresh that follows keeps it.
    p.http.Hold(ClaimListUrl());
    p.http.Release(ClaimUrl());
    p.Frame();
    EXPECT_EQ(TextOf(g.LoadingText), "Success");
    EXPECT_TRUE(g.LoadingText->text->enabled);
    EXPECT_FALSE(g.LoadingSpinner->ActiveSelf());
    EXPECT_TRUE(g.LoadingResultMark->ActiveSelf());
    EXPECT_EQ(g.LoadingResultMark->image->picture, "result_tick");
    EXPECT_EQ(g.LoadingResultMark->image->color, g.SuccessColor);
}

}  // namespace
}  // namespace housie::game::testing

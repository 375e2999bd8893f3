#include "ClaimLists.h"
#include "GameFixture.h"

namespace housie::game::testing {
namespace {

using engine::Widget;

const std::string kProfile =
    R"({"error":"false","message":"","body":{"user_id":"42","user_name":"Asha",)"
    R"("user_mobile":"9123456789","paytm_number":"","gender":"Male","device_name":"Android",)"
    R"("user_status":"0","user_points":"10"}})";

std::string ClaimUrl() {
    return backend::VESKA_HOUSIE_API::GET_CLAIM_DATA;
}

class WinnersTest : public ClaimBoardTest {
  protected:
    void GameOver(const std::vector<Entry>& winners) {
        p.http.Answer(WinnerListUrl(), ListJson(winners));
        Deliver("showgameverscreen", "{}");
        p.Frame();
        p.Frame();
    }
    Widget& Box(int rule) { return *Game().RuleBoxesGameOver[rule - 1]; }
    // The shown name labels of a box, in order.
    std::vector<const Widget*> NameLabels(int rule) {
        const Widget& container = *Box(rule).Child(1)->Child(0)->Child(0);
        std::vector<const Widget*> out;
        for (std::size_t i = 1; i < container.ChildCount(); ++i) {
            if (container.Child(i)->ActiveSelf() && !container.Child(i)->PendingDestroy()) {
                out.push_back(container.Child(i));
            }
        }
        return out;
    }
};

const std::vector<Entry> kWinners = {
    {.rule = "3", .users = {"Ravi", "Asha"}},
    {.rule = "4", .users = {}},
    {.rule = "6", .users = {"Ravi"}},
};

TEST_F(WinnersTest, PointsEmptyPrizesAndThePlayersOwnWins) {
    p.prefs.SetString(shell::GameDataManager::UserKey, kProfile);
    p.http.Answer(ClaimUrl(), R"({"error":"false","msg":"Yours!",)"
                              R"("body":{"master_rule_id":"3","user_points":"60"}})");
    p.http.Answer(ClaimListUrl(), ListJson({{.rule = "3"}}));
    StartGame();
    MainGameManager& g = Game();
    MarkMiddleLine();
    g.RequestClaimForSelectedRules(3);
    p.Frame();
    ASSERT_TRUE(g.IsClaimedOnce);

    GameOver(kWinners);
    EXPECT_EQ(TextOf(Box(3).Child(2)), "50 points");
    EXPECT_FALSE(Box(3).Child(3)->ActiveSelf());
    EXPECT_TRUE(Box(4).Child(3)->ActiveSelf());
    EXPECT_EQ(TextOf(Box(4).Child(3)), "No winner");
    EXPECT_FALSE(Box(6).Child(3)->ActiveSelf());
    // The prize the player won, and the player's name in it, stand out.
    EXPECT_EQ(Box(3).image->color, g.OwnWinBoxColor);
    EXPECT_EQ(Box(6).image->color, g.GameOverBoxColor);
    const auto names = NameLabels(3);
    ASSERT_EQ(names.size(), 2U);
    EXPECT_EQ(names[0]->text->text, "Ravi");
    EXPECT_NE(names[0]->text->color, g.OwnNameColor);
    EXPECT_EQ(names[1]->text->text, "Asha");
    EXPECT_EQ(names[1]->text->color, g.OwnNameColor);
    EXPECT_TRUE(g.GameOverPointsText->ActiveSelf());
    EXPECT_EQ(TextOf(g.GameOverPointsText), "You won 50 points in this game");

    // A second game over in the same visit draws the names afresh.
    GameOver({{.rule = "3", .users = {"Asha"}}});
    ASSERT_EQ(NameLabels(3).size(), 1U);
    EXPECT_EQ(NameLabels(3)[0]->text->color, g.OwnNameColor);
}

TEST_F(WinnersTest, APlayerWhoWonNothingIsToldNoPoints) {
    p.prefs.SetString(shell::GameDataManager::UserKey, kProfile);
    StartGame();
    MainGameManager& g = Game();
    GameOver(kWinners);
    EXPECT_FALSE(g.GameOverPointsText->ActiveSelf());
    EXPECT_EQ(Box(3).image->color, g.GameOverBoxColor);
    // The name still stands out where it is listed: the player's name, from the profile.
    EXPECT_EQ(NameLabels(3)[1]->text->color, g.OwnNameColor);
}

}  // namespace
}  // namespace housie::game::testing

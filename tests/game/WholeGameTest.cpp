// One whole game, as a player sees it, with the real layout and the real JSON mapping.

#include "GameFixture.h"

namespace housie::game::testing {
namespace {

using engine::Widget;

TEST_F(GameTest, AWholeGame) {
    const std::string claimUrl = backend::VESKA_HOUSIE_API::GET_CLAIM_DATA;
    const std::string boardUrl = backend::VESKA_HOUSIE_API::GET_CLAIMED_USER_LIST + "7";
    const std::string winnersUrl = backend::VESKA_HOUSIE_API::WINNER_LIST + "7";

    // The menu signed the player in: id 42, a stored profile with 10 points.
    shell::GameDataManager::user_id = "42";
    const std::string profileBefore =
        R"({"error":"false","message":"User found","body":{"user_id":"42","user_name":"Asha",)"
        R"("user_mobile":"9876543210","paytm_number":"9123456780","gender":"F",)"
        R"("device_name":"Pixel 7","user_status":"1","user_points":"10"}})";
    p.prefs.SetString("USER_KEY", profileBefore);
    p.prefs.Save();
    auto opening = std::make_shared<fake::NamedClip>("opening", 3.0);
    auto closing = std::make_shared<fake::NamedClip>("closing", 3.0);

    p.http.Answer(RoomUrl(), RoomJson({.questions = 25}));
    p.http.AnswerInTurn(claimUrl, {R"({"error":"true","msg":"Not yet, keep playing"})",
                                   R"({"error":"false","msg":"Middle line is yours!",)"
                                   R"("body":{"master_rule_id":"3","user_points":"60"}})"});
    // The claim list before and after the player's claim.
    const auto board = [](const char* middleLineLeft, const char* middleLineUsers) {
        return std::string(R"({"error":"false","msg":"","body":[)"
                           R"({"rule_name":"Middle Line","master_rule_id":"3","rule_points":"50",)"
                           R"("number_of_questions":"","allow_users_claim":")") +
               middleLineLeft + R"(","total_claim_player":"1","rule_type":"2","users":[)" +
               middleLineUsers +
               R"(]},{"rule_name":"First Five","master_rule_id":"1","rule_points":"20",)"
               R"("number_of_questions":"3","allow_users_claim":"2",)"
               R"("total_claim_player":"2","rule_type":"1","users":[]},)"
               R"({"rule_name":"Full Housie","master_rule_id":"6","rule_points":"100",)"
               R"("number_of_questions":"","allow_users_claim":"1","total_claim_player":"1",)"
               R"("rule_type":"2","users":[]}]})";
    };
    p.http.AnswerInTurn(boardUrl, {board("1", ""), board("0", R"({"user_name":"Asha"})")});
    p.http.Answer(winnersUrl, R"({"error":"false","msg":"","body":[)"
                              R"({"rule_name":"Middle Line","master_rule_id":"3",)"
                              R"("users":[{"user_name":"Asha"}]},)"
                              R"({"rule_name":"Full Housie","master_rule_id":"6",)"
                              R"("users":[{"user_name":"Ravi"},{"user_name":"Meera"}]}]})");
    p.random.Queue(kBlanks);
    p.random.Queue(IdentityDraws());

    EnterGame([&](shell::GameDataManager& store) { store.MantraList = {opening, closing}; });
    MainGameManager& g = Game();
    EXPECT_TRUE(g.LoadingScreen->ActiveSelf());
    EXPECT_EQ(p.http.RequestsTo(RoomUrl()).size(), 1U);

    // The room arrives.
    const engine::Micros roomAt = p.clock.Now() + fake::kFrame;
    p.Frame();
    EXPECT_TRUE(g.MainGamePanel->ActiveSelf());
    EXPECT_EQ(TextOf(g.QuestionBoxText), "0/25");

    // One second later the ticket is written; two seconds after the room the join goes out.
    RunUntilJustBefore(roomAt + engine::ToMicros(1.0));
    EXPECT_EQ(TextOf(Cell(1).Child(0)), "");
    p.Frame();
    EXPECT_EQ(TextOf(Cell(1).Child(0)), "Answer 1");
    EXPECT_EQ(TextOf(Cell(19).Child(0)), "Answer 19");
    RunUntilJustBefore(roomAt + engine::ToMicros(2.0));
    EXPECT_TRUE(Emitted("joinuser").empty());
    p.Frame();
    EXPECT_EQ(Emitted("joinuser"),
              (std::vector<std::string>{R"({"user_id":"42","room_id":"7","room_no":"3"})"}));

    // The countdown, then the opening chant.
    for (const char* count : {"3", "2", "1"}) {
        Deliver("counter", std::string(R"({"count":")") + count + "\"}");
        p.Frame();
        EXPECT_EQ(TextOf(g.CountDownText), count);
        EXPECT_TRUE(g.CountDownText->ActiveSelf());
    }
    Deliver("playstartingmusic", std::nullopt);
    Deliver("show_online_counter", R"({"user_counter":"12"})");
    p.Frame();
    EXPECT_EQ(p.audio.Played().back(), "opening");
    EXPECT_EQ(TextOf(g.OnlineUserText), "12");

    // Question 8, its answer: the cell lights up, a press elsewhere does nothing.
    ThrowQuestion(8, 1);
    p.Frame();
    EXPECT_FALSE(g.CountDownText->ActiveSelf());
    EXPECT_EQ(TextOf(g.Current_QuestionText), "Question 8");
    EXPECT_EQ(TextOf(g.QuestionBoxText), "1/25");
    ThrowAnswer(8);
    p.Frame();
    EXPECT_EQ(TextOf(g.Current_AnswerText), "Answer 8");
    p.Press(Cell(9));
    EXPECT_EQ(g.AnswerCounter, 0);
    p.Press(Cell(8));
    EXPECT_EQ(g.AnswerCounter, 1);
    EXPECT_EQ(Cell(8).image->color, g.PickedAnswerColor);

    // A question whose answer is not on the ticket, then the rest of the middle line.
    ThrowQuestion(23, 2);
    ThrowAnswer(23);
    p.Frame();
    p.Press(Cell(9));
    EXPECT_EQ(g.AnswerCounter, 1);
    questionNumber = 2;
    Mark(9);
    Mark(11);
    EXPECT_TRUE(g.ClaimValidationInfoInstance[2].CanClaim);

    // The board opens from the game panel; the player claims the middle line: refused.
    p.Press(*p.Root().Find("MainGamePanel/ClaimButton"));
    p.Frame();
    ASSERT_TRUE(g.RuleBoxes[2]->ActiveSelf());
    EXPECT_EQ(TextOf(g.RuleBoxes[2]->Child(7)), "0");
    EXPECT_TRUE(g.RuleBoxes[2]->Child(3)->button->interactable);
    // First five may be claimed up to question 3; question 4 is on screen.
    EXPECT_FALSE(g.RuleBoxes[0]->Child(3)->button->interactable);
    p.Press(*g.RuleBoxes[2]->Child(3));
    p.Frame();
    EXPECT_EQ(TextOf(g.ClaimValidationText), "Not yet, keep playing");
    EXPECT_EQ(TextOf(g.LoadingText), "Failed");
    p.RunFor(2.1);
    EXPECT_FALSE(g.ClaimValidationScreen->ActiveSelf());

    // Claimed again: granted.
    p.Press(*g.RuleBoxes[2]->Child(3));
    p.Frame();
    EXPECT_EQ(TextOf(g.ClaimValidationText), "Middle line is yours!");
    EXPECT_EQ(TextOf(g.LoadingText), "Success");
    const auto claims = p.http.RequestsTo(claimUrl);
    ASSERT_EQ(claims.size(), 2U);
    const std::string body = R"({"user_id":"42","rule_id":"3","q_id":"q11","room_id":"7"})";
    EXPECT_EQ(claims[0].body, body);
    EXPECT_EQ(claims[1].body, body);
    std::string profileAfter = profileBefore;
    profileAfter.replace(profileAfter.find(R"("user_points":"10")"), 18, R"("user_points":"60")");
    EXPECT_EQ(p.prefs.Saved().at("USER_KEY"), profileAfter);
    EXPECT_EQ(Emitted("checkallowclaimuser"), (std::vector<std::string>{R"({"room_id":"7"})"}));

    // The refreshed board: names, and the buttons the limits and the claim leave.
    p.Frame();
    EXPECT_FALSE(g.LoadingScreen->ActiveSelf());
    const Widget& names = *g.RuleBoxes[2]->Child(8)->Child(0)->Child(0);
    ASSERT_EQ(names.ChildCount(), 2U);
    EXPECT_EQ(names.Child(1)->text->text, "Asha");
    EXPECT_EQ(TextOf(g.RuleBoxes[2]->Child(7)), "1");
    EXPECT_FALSE(g.RuleBoxes[0]->Child(3)->button->interactable);
    EXPECT_FALSE(g.RuleBoxes[2]->Child(3)->button->interactable);
    EXPECT_TRUE(g.RuleBoxes[5]->Child(3)->button->interactable);
    p.Press(*g.WinnerClaimScreen->Find("CloseButton"));
    EXPECT_FALSE(g.WinnerClaimScreen->ActiveSelf());

    // Game over: the closing chant and the winners.
    Deliver("showgameverscreen", std::nullopt);
    p.Frame();
    EXPECT_TRUE(g.GameOverScreen->ActiveSelf());
    p.Frame();
    EXPECT_EQ(TextOf(g.RuleBoxesGameOver[5]->Child(0)), "Full Housie");
    const Widget& winners = *g.RuleBoxesGameOver[5]->Child(1)->Child(0)->Child(0);
    ASSERT_EQ(winners.ChildCount(), 3U);
    EXPECT_EQ(winners.Child(1)->text->text, "Ravi");
    EXPECT_EQ(winners.Child(2)->text->text, "Meera");
    EXPECT_TRUE(g.RuleBoxesGameOver[2]->ActiveSelf());
    EXPECT_FALSE(g.RuleBoxesGameOver[0]->ActiveSelf());
    EXPECT_EQ(p.audio.Played().back(), "closing");

    // Back to the menu.
    p.Press(*g.GameOverScreen->Find("MenuButton"));
    auto socket = p.sockets.Last();
    p.Frame();
    EXPECT_EQ(p.Scene(), shell::kMainMenuScene);
    EXPECT_TRUE(socket->Disconnected());
}

}  // namespace
}  // namespace housie::game::testing

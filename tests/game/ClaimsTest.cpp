#include "GameFixture.h"

namespace housie::game::testing {
namespace {

// Answer cells with the blanks {0, 5, 10, 14, 18}.
const std::vector<int> kAllAnswerCells{1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 15, 16, 17, 19};

std::string ClaimUrl() {
    return backend::VESKA_HOUSIE_API::GET_CLAIM_DATA;
}

std::string ClaimListUrl() {
    return backend::VESKA_HOUSIE_API::GET_CLAIMED_USER_LIST + "7";
}

// The granted answer to a claim of the middle line (rule 3).
constexpr const char* kMiddleLineGranted =
    R"({"error":"false","msg":"ok","body":{"master_rule_id":"3","user_points":"160"}})";

// Gives rule numbers from 1 in ascending order, so a result compares directly with a list such as
// {1, 4}.
std::vector<int> Claimable(MainGameManager& g) {
    std::vector<int> rules;
    for (int r = 1; r <= kRuleCount; ++r) {
        if (g.ClaimValidationInfoInstance[r - 1].CanClaim) {
            rules.push_back(r);
        }
    }
    return rules;
}

TEST_F(GameTest, MarksMakeRulesClaimableAtTheirThresholds) {
    struct Case {
        const char* what;
        std::vector<int> marks;
        std::vector<int> rules;
        int counted = -1;  // -1: every press counts
    };
    const Case cases[] = {
        {"four marks", {1, 2, 3, 4}, {}},
        {"the fifth press", {1, 2, 3, 4, 6}, {1}},
        {"the top two lines", {1, 2, 3, 4, 6, 7}, {1, 2}},
        {"two of the middle line", {8, 9}, {}},
        {"the middle line", {8, 9, 11}, {3}},
        {"the bottom two lines", {12, 13, 15, 16, 17, 19}, {1, 4}},
        {"two corners", {1, 3}, {}},
        {"three corners, not four", {1, 16, 19}, {5}},
        // An answer thrown again leaves its marked cell off: five throws mark two cells.
        {"answers thrown again", {8, 8, 8, 9, 9}, {}, 2},
        {"the full house", kAllAnswerCells, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartGame();
        for (int cell : c.marks) {
            Mark(cell);
        }
        EXPECT_EQ(Game().AnswerCounter,
                  c.counted < 0 ? static_cast<int>(c.marks.size()) : c.counted);
        EXPECT_EQ(Claimable(Game()), c.rules);
    }
}

TEST_F(GameTest, RuleOneKeepsTheFifthPressesQuestionOthersFollowTheLatest) {
    StartGame();
    for (int cell : {1, 2, 3, 4, 6}) {
        Mark(cell);
    }
    MainGameManager& g = Game();
    EXPECT_EQ(g.ClaimValidationInfoInstance[0].ClaimedQuestionID, "q6");
    EXPECT_EQ(TextOf(g.Current_AnswerText), "Answer 6");
    Mark(7);  // the top two lines are complete now
    EXPECT_EQ(g.ClaimValidationInfoInstance[1].ClaimedQuestionID, "q7");
    Mark(8);  // a mark elsewhere: still complete, recorded again with this question
    EXPECT_EQ(g.ClaimValidationInfoInstance[1].ClaimedQuestionID, "q8");
    EXPECT_EQ(g.ClaimValidationInfoInstance[0].ClaimedQuestionID, "q6");
    EXPECT_EQ(Cell(7).image->color, g.PickedAnswerColor);
    EXPECT_FALSE(Cell(7).button->interactable);
}

TEST_F(GameTest, AMarkedCellTakesNoSecondPressNorAReplayedAnswer) {
    StartGame();
    Mark(8);
    p.Press(Cell(8));  // the same answer still current
    EXPECT_EQ(Game().AnswerCounter, 1);
    ThrowAnswer(8);  // replayed after a rejoin
    p.Frame();
    EXPECT_FALSE(Cell(8).button->interactable);
    p.Press(Cell(8));
    EXPECT_EQ(Game().AnswerCounter, 1);
    ThrowAnswer(9);  // the next new answer is pressable as ever
    p.Frame();
    EXPECT_TRUE(Cell(9).button->interactable);
}

TEST_F(GameTest, TheTicketCheckLooksForTheAnswerThatAskedForIt) {
    StartGame();
    // The answer for cell 3 and, before the main thread runs its check, the next question
    // (which moves the shared answer index on to 19).
    ThrowAnswer(3);
    ThrowQuestion(19, 1);
    p.Frame();
    EXPECT_TRUE(Cell(3).button->interactable);
    EXPECT_FALSE(Cell(19).button->interactable);
}

TEST_F(GameTest, AClaimCarriesTheQuestionAtWhichItsPatternWasCompleted) {
    StartGame();
    MarkMiddleLine();  // complete at question q11
    ThrowQuestion(20, 4);
    ThrowAnswer(20);
    p.Frame();
    Game().RequestClaimForSelectedRules(3);
    p.Frame();
    const auto claims = p.http.RequestsTo(ClaimUrl());
    ASSERT_EQ(claims.size(), 1U);
    EXPECT_NE(claims[0].body.find(R"("q_id":"q11")"), std::string::npos) << claims[0].body;
}

TEST_F(GameTest, TheClaimMessageCoversNoButton) {
    StartGame();
    const engine::Rect toast = Game().ClaimValidationScreen->ScreenRect();
    const auto overlaps = [&](const engine::Rect& r) {
        return toast.x < r.x + r.w && r.x < toast.x + toast.w && toast.y < r.y + r.h &&
               r.y < toast.y + toast.h;
    };
    EXPECT_FALSE(overlaps(p.Get("MainGamePanel/ClaimButton").ScreenRect()));
    for (engine::Widget* box : Game().RuleBoxes) {
        EXPECT_FALSE(overlaps(box->Find("ClaimButton")->ScreenRect())) << box->Name();
    }
    EXPECT_FALSE(overlaps(p.Get("WinnerClaimScreen/CloseButton").ScreenRect()));
}

TEST_F(GameTest, AClaimTheTicketDoesNotSupportIsRefusedOnTheSpot) {
    StartGame();
    Mark(8);
    Mark(9);
    MainGameManager& g = Game();
    g.RequestClaimForSelectedRules(3);
    EXPECT_TRUE(g.ClaimValidationScreen->ActiveSelf());
    EXPECT_EQ(TextOf(g.ClaimValidationText), "Invalid Claim.");
    EXPECT_EQ(g.ClaimValidationScreen->Child(0)->image->color, g.ErrorColor);
    EXPECT_FALSE(g.LoadingScreen->ActiveSelf());
    const engine::Micros shownAt = p.clock.Now();
    RunUntilJustBefore(shownAt + engine::ToMicros(2.0));
    EXPECT_TRUE(g.ClaimValidationScreen->ActiveSelf());
    p.Frame();
    EXPECT_FALSE(g.ClaimValidationScreen->ActiveSelf());
    EXPECT_EQ(TextOf(g.ClaimValidationText), "");
    EXPECT_TRUE(p.http.RequestsTo(ClaimUrl()).empty());
}

TEST_F(GameTest, RefusedGrantedAndEmptyClaimAnswers) {
    shell::GameDataManager::user_id = "42";
    // One answer for each of the three claims below, in this order: an empty body, a refusal and a
    // grant.
    p.http.AnswerInTurn(ClaimUrl(), {
                                        "",
                                        R"({"error":"true","msg":"Already claimed"})",
                                        R"({"error":"false","msg":"You won!",)"
                                        R"("body":{"master_rule_id":"3","user_points":"60"}})",
                                    });
    p.http.Answer(ClaimListUrl(), R"({"error":"false","msg":"","body":[]})");
    StartGame();
    MarkMiddleLine();
    MainGameManager& g = Game();
    // The question is that of the press that completed the line. Failed claims leave it unchanged,
    // so all three requests carry the same body.
    const std::string body = R"({"user_id":"42","rule_id":"3","q_id":"q11","room_id":"7"})";

    g.RequestClaimForSelectedRules(3);
    EXPECT_TRUE(g.LoadingScreen->ActiveSelf());
    p.Frame();
    EXPECT_EQ(TextOf(g.LoadingText), "Server Error");
    p.RunFor(1.0);
    EXPECT_FALSE(g.LoadingScreen->ActiveSelf());

    g.RequestClaimForSelectedRules(3);
    p.Frame();
    EXPECT_EQ(TextOf(g.LoadingText), "Failed");
    EXPECT_EQ(TextOf(g.ClaimValidationText), "Already claimed");
    EXPECT_EQ(g.ClaimValidationScreen->Child(0)->image->color, g.ErrorColor);
    p.Frame();
    EXPECT_FALSE(g.LoadingScreen->ActiveSelf());
    EXPECT_FALSE(g.IsClaimedOnce);
    // A refusal must not open the board, so its list has not been requested yet.
    EXPECT_TRUE(p.http.RequestsTo(ClaimListUrl()).empty());

    g.RequestClaimForSelectedRules(3);
    p.Frame();
    EXPECT_EQ(TextOf(g.LoadingText), "Success");
    EXPECT_EQ(TextOf(g.ClaimValidationText), "You won!");
    EXPECT_EQ(g.ClaimValidationScreen->Child(0)->image->color, g.SuccessColor);
    EXPECT_TRUE(g.IsClaimedOnce);
    EXPECT_EQ(g.LastClaimedRuleID, "3");
    // Comparing the whole list shows that the two failed claims emitted nothing.
    EXPECT_EQ(Emitted("checkallowclaimuser"), (std::vector<std::string>{R"({"room_id":"7"})"}));
    EXPECT_TRUE(p.log.Has("#### CLAIM DATA SENT : {\"room_id\":\"7\"}"));
    EXPECT_TRUE(g.WinnerClaimScreen->ActiveSelf());
    EXPECT_EQ(p.http.RequestsTo(ClaimListUrl()).size(), 1U);

    const auto claims = p.http.RequestsTo(ClaimUrl());
    ASSERT_EQ(claims.size(), 3U);
    for (const auto& request : claims) {
        EXPECT_EQ(request.method, platform::HttpMethod::Post);
        EXPECT_EQ(request.body, body);
    }
    EXPECT_TRUE(p.log.Has("#### REQUESTED CLAIM RESPONSE: {\"error\":\"true\""));
}

TEST_F(GameTest, AfterTheFirstGrantedClaimOnlyTheFullHouseCounts) {
    p.http.Answer(ClaimUrl(), R"({"error":"false","msg":"ok",)"
                              R"("body":{"master_rule_id":"2","user_points":"10"}})");
    p.http.Answer(ClaimListUrl(), R"({"body":[]})");
    StartGame();
    // These six marks complete rule 2 and, by the fifth press, rule 1, so rule 1 is claimable
    // before the grant and is still ignored after it.
    for (int cell : {1, 2, 3, 4, 6, 7}) {
        Mark(cell);
    }
    MainGameManager& g = Game();
    g.RequestClaimForSelectedRules(2);
    p.Frame();
    ASSERT_TRUE(g.IsClaimedOnce);
    p.Frame();  // the claim list arrives
    p.Press(*g.WinnerClaimScreen->Find("CloseButton"));
    ASSERT_FALSE(g.WinnerClaimScreen->ActiveSelf());
    // Rules 1 to 5: neither tracked nor claimable, without a word.
    MarkMiddleLine();
    EXPECT_FALSE(g.ClaimValidationInfoInstance[2].CanClaim);
    // The grant's own message stays up for two seconds. Waiting longer makes sure that a message
    // seen below could only come from the new claims.
    p.RunFor(2.1);
    g.RequestClaimForSelectedRules(4);
    g.RequestClaimForSelectedRules(1);
    EXPECT_FALSE(g.ClaimValidationScreen->ActiveSelf());
    EXPECT_FALSE(g.LoadingScreen->ActiveSelf());
    // Rule 6 is refused on the spot until the ticket is full, then claimable.
    g.RequestClaimForSelectedRules(6);
    EXPECT_EQ(TextOf(g.ClaimValidationText), "Invalid Claim.");
    // Completes the ticket: six cells from the top, three from the middle and these six make 15.
    // The last press, cell 19, gives the claim its question id.
    for (int cell : {12, 13, 15, 16, 17, 19}) {
        Mark(cell);
    }
    EXPECT_TRUE(g.ClaimValidationInfoInstance[5].CanClaim);
    EXPECT_FALSE(g.ClaimValidationInfoInstance[3].CanClaim);
    g.RequestClaimForSelectedRules(6);
    p.Frame();
    const auto claims = p.http.RequestsTo(ClaimUrl());
    // The grant and this claim only; the attempts at rules 4 and 1 and the early one at rule 6
    // sent nothing.
    ASSERT_EQ(claims.size(), 2U);
    EXPECT_EQ(claims[1].body, R"({"user_id":"5685","rule_id":"6","q_id":"q19","room_id":"7"})");
}

TEST_F(GameTest, AGrantedClaimChangesOnlyTheStoredPoints) {
    shell::CreateOrUpdateProfileResponse profile;
    profile.error = "false";
    profile.message = "Profile found";
    profile.body = {"42", "Asha", "9876543210", "9123456780", "F", "Pixel 7", "1", "10"};
    p.prefs.SetString("USER_KEY", backend::ToJson(profile));
    p.prefs.Save();
    p.http.Answer(ClaimUrl(), kMiddleLineGranted);
    p.http.Answer(ClaimListUrl(), R"({"body":[]})");
    StartGame();
    MarkMiddleLine();
    Game().RequestClaimForSelectedRules(3);
    p.Frame();
    // The answer's points replace the stored ones, so 10 becomes 160 and not 170. Comparing the
    // whole saved JSON also shows that no other field was lost or changed.
    profile.body.user_points = "160";
    EXPECT_EQ(p.prefs.Saved().at("USER_KEY"), backend::ToJson(profile));
    EXPECT_EQ(Game().CreateOrUpdateProfileResponseInstance.body.user_name, "Asha");
}

TEST_F(GameTest, AMissingOrBrokenProfileDoesNotStopTheGrantedClaim) {
    for (const char* stored : {"", "{broken"}) {
        SCOPED_TRACE(stored);
        p.prefs.SetString("USER_KEY", stored);
        p.http.Answer(ClaimUrl(), kMiddleLineGranted);
        p.http.Answer(ClaimListUrl(), R"({"body":[]})");
        StartGame();
        MarkMiddleLine();
        Game().RequestClaimForSelectedRules(3);
        p.Frame();
        // A profile that can't be read is left exactly as stored, not replaced by a blank one, and
        // the event and the board still follow.
        EXPECT_EQ(p.prefs.GetString("USER_KEY"), stored);
        EXPECT_TRUE(p.log.Has("#### Stored profile missing or unreadable"));
        EXPECT_EQ(Emitted("checkallowclaimuser").size(), 1U);
        EXPECT_TRUE(Game().WinnerClaimScreen->ActiveSelf());
    }
}

TEST_F(GameTest, AClaimAnswerThatIsNotJsonSaysServerErrorAndClosesTheLoadingScreen) {
    p.http.AnswerInTurn(ClaimUrl(), {"<html>500</html>", kMiddleLineGranted});
    p.http.Answer(ClaimListUrl(), R"({"body":[]})");
    StartGame();
    MarkMiddleLine();
    MainGameManager& g = Game();
    g.RequestClaimForSelectedRules(3);
    p.Frame();
    EXPECT_EQ(TextOf(g.LoadingText), "Server Error");
    p.RunFor(1.0);
    EXPECT_FALSE(g.LoadingScreen->ActiveSelf());
    g.RequestClaimForSelectedRules(3);  // nothing was lost: the claim can be made again
    p.Frame();
    EXPECT_TRUE(g.IsClaimedOnce);
}

TEST_F(GameTest, AnUndecidedClaimAnswerLetsThePlayerOut) {
    // Neither "true" nor "false", so no branch hides the loading screen. The back key does so and
    // opens the exit dialog with the same press.
    p.http.Answer(ClaimUrl(), R"({"error":"pending"})");
    StartGame();
    MarkMiddleLine();
    MainGameManager& g = Game();
    g.RequestClaimForSelectedRules(3);
    p.RunFor(1.0);
    ASSERT_TRUE(g.LoadingScreen->ActiveSelf());
    p.Back();
    EXPECT_FALSE(g.LoadingScreen->ActiveSelf());
    EXPECT_TRUE(g.ExitScreen->ActiveSelf());
}

}  // namespace
}  // namespace housie::game::testing

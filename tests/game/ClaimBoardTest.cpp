#include "ClaimLists.h"
#include "GameFixture.h"

namespace housie::game::testing {
namespace {

using engine::Widget;

TEST_F(ClaimBoardTest, LimitsDisableClaimButtons) {
    struct Case {
        const char* what;
        Entry entry;
        int thrownNumber;  // 0: no question yet
        bool enabled;
        // What children 4, 5 and 7 of the box should show. The last is the number of claims made,
        // total minus allowed: 3 - 1 = 2.
        std::string caption, value, made;
    };
    const Case cases[] = {
        {"question 11 is past a limit of 10",
         {.questions = "10"},
         11,
         false,
         "Upto questions",
         "10",
         "2"},
        {"question 10 is within it", {.questions = "10"}, 10, true, "Upto questions", "10", "2"},
        {"no question yet", {.questions = "10"}, 0, true, "Upto questions", "10", "2"},
        {"every winner has claimed",
         {.type = "2", .total = "3", .allowed = "0"},
         4,
         false,
         "Number of winners",
         "3",
         "3"},
        {"one winner left",
         {.type = "2", .total = "3", .allowed = "1"},
         4,
         true,
         "Number of winners",
         "3",
         "2"},
        {"no limit shown", {.type = "3", .total = "3", .allowed = "3"}, 40, true, "", "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case, because a button disabled by one list is not enabled again by
        // a later one.
        StartGame({.questions = 50});
        // Zero throws nothing, which leaves the game without a question number to compare with the
        // limit.
        if (c.thrownNumber > 0) {
            ThrowQuestion(1, c.thrownNumber);
            p.Frame();
        }
        OpenBoard(ListJson({c.entry}));
        MainGameManager& g = Game();
        const Widget& box = *g.RuleBoxes[0];
        ASSERT_TRUE(box.ActiveSelf());
        EXPECT_EQ(TextOf(box.Child(0)), "Rule 1");
        EXPECT_EQ(TextOf(box.Child(2)), "50");
        EXPECT_EQ(TextOf(box.Child(4)), c.caption);
        EXPECT_EQ(TextOf(box.Child(5)), c.value);
        EXPECT_EQ(TextOf(box.Child(7)), c.made);
        // For type 1 the question number decides: 11 is past the limit of 10, while 10 itself
        // still counts as within it. For type 2 it is the claims left, so 0 disables and 1 does
        // not. Type 3 stays enabled at question 40 with all three claims left.
        EXPECT_EQ(ClaimEnabled(g, 1), c.enabled);
        EXPECT_FALSE(g.LoadingScreen->ActiveSelf());
    }
    EXPECT_TRUE(p.log.Has("#### GET CLAIMED USER DATA : {\"error\":\"false\""));
}

TEST_F(ClaimBoardTest, UnreadableEntriesAreSkippedTheOthersShown) {
    StartGame();
    // Rules 7 and 0 lie outside the six boxes and "x" is no number. "many", "1.5" and "ten" are
    // not whole numbers, so those entries are dropped entirely, not shown in part. Spaces around a
    // number are accepted, which is why " 6 " still fills box 6.
    OpenBoard(ListJson({
        {.rule = "2", .users = {"Asha"}},
        {.rule = "7"},
        {.rule = "0"},
        {.rule = "x"},
        {.rule = "3", .total = "many"},
        {.rule = "4", .allowed = "1.5"},
        {.rule = "5", .type = "1", .questions = "ten"},
        {.rule = " 6 ", .type = "2", .users = {"Ravi"}},
    }));
    MainGameManager& g = Game();
    std::vector<bool> shown;
    for (Widget* box : g.RuleBoxes) {
        shown.push_back(box->ActiveSelf());
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, false, false, true}));
    EXPECT_EQ(Names(*g.RuleBoxes[1]->Child(8)), (std::vector<std::string>{"Asha"}));
    EXPECT_EQ(Names(*g.RuleBoxes[5]->Child(8)), (std::vector<std::string>{"Ravi"}));
    EXPECT_TRUE(p.log.Has("#### Rule entry skipped"));
    // An answer that is no list leaves the board open and empty.
    OpenBoard("<html>");
    for (Widget* box : g.RuleBoxes) {
        EXPECT_FALSE(box->ActiveSelf());
    }
    EXPECT_TRUE(g.WinnerClaimScreen->ActiveSelf());
    EXPECT_FALSE(g.LoadingScreen->ActiveSelf());
}

TEST_F(ClaimBoardTest, ReopeningShowsEachNameOnceAndOnlyTheListedRules) {
    StartGame();
    MainGameManager& g = Game();
    OpenBoard(ListJson({{.rule = "1", .users = {"Asha", "Ravi"}}, {.rule = "4"}}));
    // The second list drops rule 4, adds rule 6 and repeats two names of rule 1. Box 4 must
    // therefore be hidden again, and the old rows must go before the new ones count: keeping them
    // would leave 1 + 2 + 3 = 6 children instead of 4.
    OpenBoard(ListJson({{.rule = "1", .users = {"Asha", "Ravi", "Meera"}}, {.rule = "6"}}));
    const Widget& names = *g.RuleBoxes[0]->Child(8);
    EXPECT_EQ(Names(names), (std::vector<std::string>{"Asha", "Ravi", "Meera"}));
    EXPECT_EQ(names.Child(0)->Child(0)->ChildCount(), 4U);  // the template and three names
    EXPECT_FALSE(names.Child(0)->Child(0)->Child(0)->ActiveSelf());
    EXPECT_FALSE(g.RuleBoxes[3]->ActiveSelf());
    EXPECT_TRUE(g.RuleBoxes[5]->ActiveSelf());
    // Rows stack: the second name one row below the first.
    const Widget& container = *names.Child(0)->Child(0);
    // Screen y grows downwards here, so the lower row has the larger value. Children 1 and 2 are
    // the first two names, after the template.
    EXPECT_LT(container.Child(1)->ScreenRect().y, container.Child(2)->ScreenRect().y);
}

TEST_F(ClaimBoardTest, AfterAGrantedClaimOnlyRuleSixStaysClaimable) {
    for (const std::string granted : {"2", "6"}) {
        SCOPED_TRACE(granted);
        StartGame();
        MainGameManager& g = Game();
        // Sets the state a granted claim leaves behind directly, so the test needs no ticket marks
        // and no claim request.
        g.IsClaimedOnce = true;
        g.LastClaimedRuleID = granted;
        std::vector<Entry> all;
        for (int r = 1; r <= kRuleCount; ++r) {
            // The limit of 90 is never reached, so only the earlier claim can disable a button.
            all.push_back({.rule = std::to_string(r), .questions = "90"});
        }
        OpenBoard(ListJson(all));
        for (int r = 1; r <= kRuleCount; ++r) {
            // After rule 2 was granted, only button 6 is enabled; after rule 6, none is.
            EXPECT_EQ(ClaimEnabled(g, r), r == 6 && granted != "6") << "rule " << r;
        }
    }
}

TEST_F(ClaimBoardTest, DisabledButtonsStayDisabledOnALaterRefresh) {
    StartGame({.questions = 50});
    // Question 12 is past the first limit of 10 but within the later one of 40. A refresh can only
    // switch a button off, so the wider limit does not bring it back.
    ThrowQuestion(1, 12);
    p.Frame();
    OpenBoard(ListJson({{.rule = "1", .questions = "10"}}));
    MainGameManager& g = Game();
    ASSERT_FALSE(ClaimEnabled(g, 1));
    OpenBoard(ListJson({{.rule = "1", .questions = "40"}}));
    EXPECT_FALSE(ClaimEnabled(g, 1));
}

TEST_F(ClaimBoardTest, TheBoardsClaimButtonsClaimTheirRule) {
    StartGame();
    OpenBoard(ListJson({{.rule = "3", .type = "2", .total = "5", .allowed = "5"}}));
    // With five claims left the button is enabled and takes the press. No cell has been marked, so
    // the claim itself is refused, and the message shows that the press reached the claim check.
    p.Press(*Game().RuleBoxes[2]->Child(3));
    EXPECT_EQ(TextOf(Game().ClaimValidationText), "Invalid Claim.");
}

TEST_F(GameTest, GameOverShowsTheWinnersAndPlaysTheClosingMusic) {
    auto opening = std::make_shared<fake::NamedClip>("opening", 3.0);
    auto closing = std::make_shared<fake::NamedClip>("closing", 3.0);
    p.http.Answer(WinnerListUrl(), ListJson({{.rule = "1", .users = {"Asha", "Ravi"}},
                                             {.rule = "6", .users = {}},
                                             {.rule = "9", .users = {"Nobody"}}}));
    p.http.Answer(RoomUrl(), RoomJson({}));
    p.random.Queue(kBlanks);
    p.random.Queue(IdentityDraws());
    EnterGame([&](shell::GameDataManager& store) { store.MantraList = {opening, closing}; });
    p.RunFor(1.0);
    MainGameManager& g = Game();
    g.RuleBoxesGameOver[2]->SetActive(true);  // every box is hidden first

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const std::size_t audioBefore = p.audio.Events().size();
        Deliver("showgameverscreen", std::nullopt);
        p.Frame();
        EXPECT_TRUE(g.GameOverScreen->ActiveSelf());
        EXPECT_TRUE(g.LoadingScreen->ActiveSelf());
        EXPECT_EQ(p.http.RequestsTo(WinnerListUrl()).size(), static_cast<std::size_t>(round));
        std::vector<std::string> audio;
        for (std::size_t i = audioBefore; i < p.audio.Events().size(); ++i) {
            const auto& e = p.audio.Events()[i];
            using K = fake::AudioEvent::Kind;
            audio.push_back((e.kind == K::PlayOneShot ? "oneshot "
                             : e.kind == K::Play      ? "play "
                             : e.kind == K::SetClip   ? "clip "
                                                      : "volume ") +
                            e.clip);
        }
        EXPECT_EQ(audio, (std::vector<std::string>{"oneshot closing", "volume ", "volume ",
                                                   "clip closing", "play closing"}));
        EXPECT_EQ(g.ThrowSound->Volume(), 0.0F);
        EXPECT_EQ(g.TypingSoundAudio->Volume(), 0.0F);
        p.Frame();
        EXPECT_FALSE(g.LoadingScreen->ActiveSelf());
        std::vector<bool> shown;
        for (Widget* box : g.RuleBoxesGameOver) {
            shown.push_back(box->ActiveSelf());
        }
        EXPECT_EQ(shown, (std::vector<bool>{true, false, false, false, false, true}));
        EXPECT_EQ(TextOf(g.RuleBoxesGameOver[0]->Child(0)), "Rule 1");
        // The template's label is off; the names are switched on.
        EXPECT_EQ(Names(*g.RuleBoxesGameOver[0]->Child(1)),
                  (std::vector<std::string>{"Asha", "Ravi"}));
        EXPECT_TRUE(Names(*g.RuleBoxesGameOver[5]->Child(1)).empty());
    }
    EXPECT_TRUE(p.log.Has("#### showgameverscreen"));
    EXPECT_TRUE(p.log.Has("#### Response GET WINNER LIST : "));
    // Events after game over are handled as before.
    ThrowQuestion(2, 9);
    p.Frame();
    EXPECT_EQ(TextOf(g.Current_QuestionText), "Question 2");
}

TEST_F(GameTest, GameOverWithoutTheClosingMusicRunsTheRestOnce) {
    for (std::size_t clips : {0U, 1U}) {
        SCOPED_TRACE(clips);
        p.http.Answer(WinnerListUrl(), ListJson({{.rule = "2", .users = {"Asha"}}}));
        p.http.Answer(RoomUrl(), RoomJson({}));
        EnterGame([&](shell::GameDataManager& store) {
            store.MantraList.clear();
            for (std::size_t i = 0; i < clips; ++i) {
                store.MantraList.push_back(std::make_shared<fake::NamedClip>("m", 1.0));
            }
        });
        p.RunFor(1.0);
        MainGameManager& g = Game();
        const std::size_t requestsBefore = p.http.RequestsTo(WinnerListUrl()).size();
        Deliver("showgameverscreen", std::nullopt);
        Deliver("playstartingmusic", std::nullopt);
        p.RunFor(0.5);
        EXPECT_TRUE(g.GameOverScreen->ActiveSelf());
        EXPECT_EQ(p.http.RequestsTo(WinnerListUrl()).size(), requestsBefore + 1);
        EXPECT_TRUE(g.RuleBoxesGameOver[1]->ActiveSelf());
        EXPECT_EQ(g.ThrowSound->Volume(), 0.0F);
        // The scene's own closing clip, once as a one-shot; nothing replaces it.
        EXPECT_EQ(g.EndingMantra->Clip()->Name(), "ending_mantra");
        EXPECT_EQ(p.log.Matching("#### No closing music downloaded").size(), clips + 1);
    }
}

}  // namespace
}  // namespace housie::game::testing

#include "GameFixture.h"
#include "scenes/AppScenes.h"

namespace housie::game::testing {
namespace {

std::size_t Plays(const fake::FakePlatform& p, const std::string& clip) {
    std::size_t n = 0;
    for (const auto& name : p.audio.Played()) {
        n += name == clip ? 1 : 0;
    }
    return n;
}

TEST_F(GameTest, TheCountdownHoldsBackTheQuestionArea) {
    StartGame({.questions = 50});
    MainGameManager& g = Game();
    // A question is pending (its sound too) when a countdown of 10 arrives.
    ThrowQuestion(4, 7);
    // Delivered before any frame has run, so the question is still undrawn when the countdown
    // takes over: its label, number and sound are all held back.
    Deliver("counter", R"({"count":"10"})");
    p.Frame();
    EXPECT_TRUE(g.CountDownText->ActiveSelf());
    EXPECT_EQ(TextOf(g.CountDownText), "10");
    EXPECT_EQ(TextOf(g.QuestionBoxText), "0/50");
    EXPECT_EQ(TextOf(g.Current_QuestionText), "");
    EXPECT_EQ(Plays(p, "throw_sound"), 0U);
    // An empty count is a running countdown too.
    Deliver("counter", R"({"count":""})");
    p.Frame();
    EXPECT_TRUE(g.CountDownText->ActiveSelf());
    EXPECT_EQ(TextOf(g.CountDownText), "");
    // A question ends the countdown: all of it shows in one frame.
    ThrowQuestion(5, 7);
    // The question was thrown as number 7, which is what the box shows out of 50, whatever its
    // place in the room's list.
    p.Frame();
    EXPECT_FALSE(g.CountDownText->ActiveSelf());
    EXPECT_EQ(TextOf(g.Current_QuestionText), "Question 5");
    EXPECT_EQ(TextOf(g.QuestionBoxText), "7/50");
    EXPECT_EQ(Plays(p, "throw_sound"), 1U);
    // "0" hides the countdown as well.
    Deliver("counter", R"({"count":"3"})");
    p.Frame();
    Deliver("counter", R"({"count":"0"})");
    p.Frame();
    EXPECT_FALSE(g.CountDownText->ActiveSelf());
    EXPECT_EQ(TextOf(g.Current_QuestionText), "Question 5");
    EXPECT_TRUE(p.log.Has("#### TIME RECIEVED :{\"count\":\"0\"}"));
}

TEST_F(GameTest, QuestionsAndAnswersFindTheirIndexInRoomOrder) {
    GetRoomDetailsResponse room = MakeRoom({});
    // Gives two questions, and two answers, the same id at different places, so the test can tell
    // which of them a search finds.
    room.body.questions[5].question_id = "dup";
    room.body.questions[9].question_id = "dup";
    room.body.answer[8].answer_id = "dup-answer";
    room.body.answer[12].answer_id = "dup-answer";
    LoadRoom(backend::ToJson(room));
    p.RunFor(1.0);
    MainGameManager& g = Game();

    struct Step {
        std::string event;
        std::string payload;
        int index;             // both indices afterwards
        std::string question;  // question label afterwards
        std::string answer;    // answer label afterwards
    };
    const Step steps[] = {
        {"thrown_question", R"({"q_id":"q3","q_no":"1"})", 3, "Question 3", ""},
        {"thrown_answer", R"({"a_id":"a3","a_no":"1"})", 3, "Question 3", "Answer 3"},
        // The first of two equal ids wins.
        {"thrown_question", R"({"q_id":"dup","q_no":"2"})", 5, "Question 5", ""},
        {"thrown_answer", R"({"a_id":"dup-answer","a_no":"2"})", 8, "Question 8", "Answer 8"},
        // An unknown id keeps the indices as they were.
        {"thrown_question", R"({"q_id":"nowhere","q_no":"3"})", 8, "Question 8", ""},
        {"thrown_answer", R"({"a_id":"nowhere","a_no":"3"})", 8, "Question 8", "Answer 8"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.payload);
        Deliver(s.event, s.payload);
        p.Frame();
        EXPECT_EQ(g.ThrownQuestionIndex.load(), s.index);
        EXPECT_EQ(g.ThrownAnswerIndex.load(), s.index);
        EXPECT_EQ(TextOf(g.Current_QuestionText), s.question);
        EXPECT_EQ(TextOf(g.Current_AnswerText), s.answer);
    }
    // The unknown answer still enabled the cell of the index it left: cell 8.
    EXPECT_TRUE(Cell(8).button->interactable);
}

TEST_F(GameTest, AnswersEnableOnlyTheirCellUntilTheNextAnswer) {
    StartGame();
    ThrowQuestion(2, 1);
    ThrowAnswer(2);
    p.Frame();
    for (int i = 0; i < kTicketCells; ++i) {
        EXPECT_EQ(Cell(i).button->interactable, i == 2) << "cell " << i;
    }
    EXPECT_TRUE(p.log.Has("### CHECKING"));
    // Not marked: the next answer disables it again; an answer on a blank cell or off the
    // ticket enables nothing.
    for (int answer : {0, 22}) {
        ThrowQuestion(answer, 2);
        ThrowAnswer(answer);
        p.Frame();
        for (int i = 0; i < kTicketCells; ++i) {
            EXPECT_FALSE(Cell(i).button->interactable) << "answer " << answer << " cell " << i;
        }
    }
}

TEST_F(GameTest, LanguagesGoThroughTheTableOncePerIndex) {
    GetRoomDetailsResponse room = MakeRoom({.language = "gu"});
    // The text ends in the Gujarati digits for 12 and the answer in the one for 3. The labels must
    // show them as ASCII digits, with the rest of the text passed through the converter.
    room.body.questions[3].question_text = "\u0AAA\u0ACD\u0AB0\u0AB6\u0ACD\u0AA8 \u0AE7\u0AE8";
    room.body.answer[3].answer_text = "\u0A9C\u0AB5\u0ABE\u0AAC \u0AE9";
    LoadRoom(backend::ToJson(room));
    p.RunFor(1.0);
    MainGameManager& g = Game();
    ThrowQuestion(3, 1);
    ThrowAnswer(3);
    p.Frame();
    EXPECT_EQ(TextOf(g.Current_QuestionText), "<1>\u0AAA\u0ACD\u0AB0\u0AB6\u0ACD\u0AA8 12");
    EXPECT_EQ(TextOf(g.Current_AnswerText), "<1>\u0A9C\u0AB5\u0ABE\u0AAC 3");
    EXPECT_EQ(g.Current_AnswerText->text->font, "GJ-Zemla-Regular-offset");
    // Redrawn every frame from text kept per index.
    converter->seen.clear();
    p.RunFor(0.5);
    EXPECT_TRUE(converter->seen.empty());
    EXPECT_EQ(TextOf(g.Current_QuestionText), "<1>\u0AAA\u0ACD\u0AB0\u0AB6\u0ACD\u0AA8 12");
}

TEST(LanguageTableTest, FoldsEveryGujaratiDigitAndNothingElse) {
    EXPECT_EQ(MainGameManager::ConverGujaratiNumberToEnglish(
                  "\u0AE6\u0AE7\u0AE8\u0AE9\u0AEA\u0AEB\u0AEC\u0AED\u0AEE\u0AEF"),
              "0123456789");
    // Devanagari digits, Gujarati letters next to U+0AE6..U+0AEF, ASCII: unchanged.
    const std::string kept = "\u0966\u0967 \u0AE5\u0AF0 \u0A95 42";
    EXPECT_EQ(MainGameManager::ConverGujaratiNumberToEnglish(kept), kept);
    EXPECT_EQ(MainGameManager::ConverGujaratiNumberToEnglish(""), "");
    // A cut-off sequence at the end stays as it is.
    EXPECT_EQ(MainGameManager::ConverGujaratiNumberToEnglish("\xE0\xAB"), "\xE0\xAB");
}

TEST_F(GameTest, TheBackKeyTogglesTheExitDialogUnlessALoadingScreenHolds) {
    // Keeps the request running until it is released, so the first back key comes while the
    // loading screen has to stay.
    p.http.Hold(RoomUrl());
    p.http.Answer(RoomUrl(), RoomJson({}));
    EnterGame();
    MainGameManager& g = Game();
    p.Back();  // the room request runs
    EXPECT_FALSE(g.ExitScreen->ActiveSelf());
    p.http.Release(RoomUrl());
    p.Frame();
    p.Back();  // the loading screen's hide runs earlier in this frame
    EXPECT_FALSE(g.LoadingScreen->ActiveSelf());
    EXPECT_TRUE(g.ExitScreen->ActiveSelf());
    p.Back();
    EXPECT_FALSE(g.ExitScreen->ActiveSelf());
    // Opens the dialog again for each of its buttons: No only closes it, Yes quits the
    // application.
    p.Back();
    p.Press(*g.ExitScreen->Find("Dialog/NoButton"));
    EXPECT_FALSE(g.ExitScreen->ActiveSelf());
    p.Back();
    p.Press(*g.ExitScreen->Find("Dialog/YesButton"));
    EXPECT_EQ(p.device.Quits(), 1);
}

TEST_F(GameTest, AnUndecidedAnswerLetsThePlayerOutWithTheBackKey) {
    // Unlike a request still running, this one has been answered, but with a value that is neither
    // "true" nor "false". The loading screen stays up, and the back key is the way past it.
    p.http.Answer(RoomUrl(), R"({"error":"maybe"})");
    EnterGame();
    p.RunFor(1.0);
    MainGameManager& g = Game();
    ASSERT_TRUE(g.LoadingScreen->ActiveSelf());
    p.Back();
    EXPECT_FALSE(g.LoadingScreen->ActiveSelf());
    EXPECT_TRUE(g.ExitScreen->ActiveSelf());
    p.Press(*g.ExitScreen->Find("Dialog/NoButton"));
    // Reachable only now that the loading screen and the dialog are both closed. The scene changes
    // with the next frame.
    p.Press(*p.Root().Find("TopBar/MenuButton"));
    p.Frame();
    EXPECT_EQ(p.Scene(), shell::kMainMenuScene);
}

TEST_F(GameTest, TheLoadingScreenBlocksPressesBeneathIt) {
    StartGame();
    MainGameManager& g = Game();
    ThrowQuestion(1, 1);
    ThrowAnswer(1);
    p.Frame();
    // The cell is enabled at this point, so only the screen on top can keep the press from it. The
    // same press counts once that screen is hidden.
    g.LoadingScreen->SetActive(true);
    p.Press(Cell(1));
    EXPECT_EQ(g.AnswerCounter, 0);
    g.LoadingScreen->SetActive(false);
    p.Press(Cell(1));
    EXPECT_EQ(g.AnswerCounter, 1);
}

TEST_F(GameTest, StartingMusicAndOnlineCountReachTheScreen) {
    auto opening = std::make_shared<fake::NamedClip>("opening", 3.0);
    auto closing = std::make_shared<fake::NamedClip>("closing", 3.0);
    p.http.Answer(RoomUrl(), RoomJson({}));
    EnterGame([&](shell::GameDataManager& store) { store.MantraList = {opening, closing}; });
    p.Frame();
    MainGameManager& g = Game();
    EXPECT_EQ(g.StartingMantra->Clip(), opening);
    EXPECT_EQ(g.EndingMantra->Clip(), closing);
    Deliver("playstartingmusic", std::nullopt);
    Deliver("show_online_counter", R"({"user_counter":"128"})");
    Deliver("online", R"("12 players")");
    p.Frame();
    p.Frame();
    EXPECT_EQ(Plays(p, "opening"), 1U);
    EXPECT_EQ(TextOf(g.OnlineUserText), "128");
    EXPECT_EQ(*g.OnlineUserString.load(), "12 players");
    EXPECT_TRUE(p.log.Has("#### STARTING MUSIC FLAG RECIEVED :"));
    EXPECT_TRUE(p.log.Has("#### ONLINE PLAYER : {\"user_counter\":\"128\"}"));
}

TEST_F(GameTest, EachDownloadedMusicSlotReplacesItsSceneClip) {
    auto opening = std::make_shared<fake::NamedClip>("opening", 3.0);
    auto closing = std::make_shared<fake::NamedClip>("closing", 3.0);
    struct Case {
        const char* what;
        std::vector<platform::ClipPtr> list;
        std::string starting, ending;
    };
    const Case cases[] = {
        {"nothing downloaded", {}, "starting_mantra", "ending_mantra"},
        {"one clip", {opening}, "opening", "ending_mantra"},
        {"both", {opening, closing}, "opening", "closing"},
        // The first download failed, the second came in.
        {"the first missing", {nullptr, closing}, "starting_mantra", "closing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.http.Answer(RoomUrl(), RoomJson({}));
        EnterGame([&](shell::GameDataManager& store) { store.MantraList = c.list; });
        EXPECT_EQ(Game().StartingMantra->Clip()->Name(), c.starting);
        EXPECT_EQ(Game().EndingMantra->Clip()->Name(), c.ending);
    }
}

TEST_F(GameTest, LeavingTheSceneDisconnectsTheSocket) {
    StartGame();
    // Taken before leaving, so that the socket can still be examined once its scene is gone. A
    // delivery that returns false found no handler.
    auto socket = p.sockets.Last();
    p.Press(*p.Root().Find("TopBar/MenuButton"));
    p.Frame();
    EXPECT_EQ(p.Scene(), shell::kMainMenuScene);
    EXPECT_TRUE(socket->Disconnected());
    EXPECT_FALSE(socket->Deliver("thrown_question", R"({"q_id":"q1","q_no":"1"})"));
}

TEST(GameGuardTest, AProcessStartedInTheGameGoesToTheSplashScene) {
    fake::FakePlatform p;
    scenes::AppContext context{p.services, {}};
    scenes::RegisterAppScenes(
        [&](std::string name, engine::SceneFactory f) {
            p.engine.RegisterScene(std::move(name), std::move(f));
        },
        context);
    p.engine.Boot(shell::kMainGameScene);
    p.Frame();
    EXPECT_EQ(p.Scene(), shell::kSplashScreen);
    EXPECT_TRUE(p.http.Requests().empty());
    EXPECT_EQ(p.device.Sleep(), platform::ScreenSleep::Allowed);
}

}  // namespace
}  // namespace housie::game::testing

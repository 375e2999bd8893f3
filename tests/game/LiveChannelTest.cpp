#include <atomic>
#include <thread>

#include "GameFixture.h"
#include "backend/PlayerSecret.h"
#include "support/Threads.h"

namespace housie::game::testing {
namespace {

TEST_F(GameTest, TheJoinGoesOutTwoSecondsAfterTheRoomAndAgainAfterANewSession) {
    shell::GameDataManager::user_id = "42";
    p.http.Answer(RoomUrl(), RoomJson({}));
    p.random.Queue(kBlanks);
    EnterGame();
    const engine::Micros roomAt = p.clock.Now() + fake::kFrame;
    p.Frame();
    // No player secret kept: the handshake is the documented one.
    EXPECT_EQ(p.sockets.Last()->Options().auth, "");
    // A reconnection before the first join: the scheduled join covers it.
    ASSERT_TRUE(p.sockets.Last()->FireReconnect());
    RunUntilJustBefore(roomAt + engine::ToMicros(2.0));
    EXPECT_TRUE(Emitted("joinuser").empty());
    p.Frame();
    const std::string join = R"({"user_id":"42","room_id":"7","room_no":"3"})";
    EXPECT_EQ(Emitted("joinuser"), (std::vector<std::string>{join}));
    EXPECT_TRUE(p.log.Has("data : " + join));
    // After the client reconnected by itself the server has forgotten the player.
    housie::testing::OnSocketThread([socket = p.sockets.Last()] { socket->FireReconnect(); });
    p.Frame();
    EXPECT_EQ(Emitted("joinuser"), (std::vector<std::string>{join, join}));
    EXPECT_TRUE(p.log.Has("#### Reconnected: joining the room again"));
    // A recovered session is still in the room: no join goes out.
    housie::testing::OnSocketThread(
        [socket = p.sockets.Last()] { socket->FireReconnect(platform::Reconnection::Recovered); });
    p.Frame();
    EXPECT_EQ(Emitted("joinuser").size(), 2u);
    EXPECT_TRUE(p.log.Has("#### Reconnected: session recovered"));
}

TEST_F(GameTest, TheJoinCarriesTheTicketOnlyToAServerThatAsksForIt) {
    shell::GameDataManager::user_id = "42";
    RoomShape shape;
    shape.commitTicket = true;
    // The documented join without the key: TheJoinGoesOutTwoSecondsAfterTheRoom... above.
    LoadRoom(RoomJson(shape));
    p.RunFor(2.0);
    // Blanks {0, 5, 10, 14, 18}, answer i on cell i: the 15 answer cells in cell order.
    std::string ticket;
    for (const int cell : {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 15, 16, 17, 19}) {
        const std::string i = std::to_string(cell);
        ticket += std::string(ticket.empty() ? "" : ",") + R"({"cell":")" + i +
                  R"(","answer_id":"a)" + i + R"("})";
    }
    const std::string join =
        R"({"user_id":"42","room_id":"7","room_no":"3","ticket":[)" + ticket + "]}";
    EXPECT_EQ(Emitted("joinuser"), (std::vector<std::string>{join}));
    EXPECT_TRUE(p.log.Has("data : " + join));
    // A join again after a new session commits the same ticket, which the server keeps.
    housie::testing::OnSocketThread([socket = p.sockets.Last()] { socket->FireReconnect(); });
    p.Frame();
    EXPECT_EQ(Emitted("joinuser"), (std::vector<std::string>{join, join}));
}

TEST_F(GameTest, AKeptPlayerSecretGoesInTheHandshakeAndWithTheGamesRequests) {
    const std::string secret = "Zq81xVbN3kLmPo0aSd7fGh2jKl4ZxCvBnM5qWeRtY6u";
    p.prefs.SetString(backend::USER_SECRET_KEY, secret);
    p.http.Answer(RoomUrl(), RoomJson({}));
    p.random.Queue(kBlanks);
    EnterGame();
    p.Frame();
    ASSERT_NE(p.sockets.Last(), nullptr);
    EXPECT_EQ(p.sockets.Last()->Options().auth, R"({"token":")" + secret + "\"}");
    ASSERT_FALSE(p.http.RequestsTo(RoomUrl()).empty());
    for (const platform::HttpRequest& r : p.http.Requests()) {
        EXPECT_EQ(r.authorization, "Bearer " + secret) << r.url;
    }
    for (const std::string& line : p.log.Lines()) {
        EXPECT_EQ(line.find(secret.substr(0, 8)), std::string::npos) << line;
    }
}

TEST_F(GameTest, BadPayloadsAreLoggedAndIgnored) {
    struct Case {
        std::string event;
        std::optional<std::string> argument;
    };
    // None of these yields a JSON object, either directly or as the text inside a JSON string, so
    // each must be dropped whole.
    const Case cases[] = {
        {"thrown_question", std::nullopt},
        {"thrown_question", "[1,2]"},
        {"thrown_question", R"("not json")"},
        {"thrown_question", R"("")"},
        {"thrown_answer", "42"},
        {"thrown_answer", std::nullopt},
        {"counter", "{broken"},
        {"counter", "null"},
        {"show_online_counter", R"(["128"])"},
        {"online", std::nullopt},
    };
    StartGame();
    MainGameManager& g = Game();
    // Question 3 gives the loop a state to compare with: a bad payload that touched the index, the
    // labels or the countdown would show.
    ThrowQuestion(3, 1);
    p.Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event + " " + c.argument.value_or("(none)"));
        const std::size_t ignored = p.log.Matching("#### Event ignored").size();
        Deliver(c.event, c.argument);
        p.Frame();
        EXPECT_EQ(p.log.Matching("#### Event ignored").size(), ignored + 1);
        EXPECT_EQ(g.ThrownQuestionIndex.load(), 3);
        EXPECT_FALSE(g.DoShowAnswer.load());
        EXPECT_EQ(*g.CountDownTimer.load(), "0");
        EXPECT_EQ(TextOf(g.Current_QuestionText), "Question 3");
        EXPECT_EQ(TextOf(g.OnlineUserText), "0");
        EXPECT_FALSE(g.CountDownText->ActiveSelf());
    }
    // The channel and the game go on.
    ThrowQuestion(4, 2);
    p.Frame();
    EXPECT_EQ(TextOf(g.Current_QuestionText), "Question 4");
}

TEST_F(GameTest, AStringArgumentIsTakenAsTheTextItHolds) {
    StartGame();
    MainGameManager& g = Game();
    // The argument is a JSON string whose content is the object, so it takes two rounds of
    // parsing. q6 picks Question 6, while q_no 5 gives the 5/25 in the box.
    Deliver("thrown_question", R"("{\"q_id\":\"q6\",\"q_no\":\"5\"}")");
    Deliver("thrown_answer", R"("{\"a_id\":\"a6\",\"a_no\":\"5\"}")");
    Deliver("show_online_counter", R"("{\"user_counter\":\"77\"}")");
    p.Frame();
    EXPECT_EQ(TextOf(g.Current_QuestionText), "Question 6");
    EXPECT_EQ(TextOf(g.Current_AnswerText), "Answer 6");
    EXPECT_EQ(TextOf(g.QuestionBoxText), "5/25");
    EXPECT_EQ(TextOf(g.OnlineUserText), "77");
    EXPECT_TRUE(Cell(6).button->interactable);
    EXPECT_TRUE(p.log.Has(R"(#### QUESTION RECIEVED :{"q_id":"q6","q_no":"5"})"));
}

TEST_F(GameTest, AQuestionEmptiesTheAnswerAndAnAnswerShowsIt) {
    StartGame();
    MainGameManager& g = Game();
    ThrowQuestion(2, 1);
    p.Frame();
    EXPECT_EQ(TextOf(g.Current_AnswerText), "");
    ThrowAnswer(2);
    p.Frame();
    EXPECT_EQ(TextOf(g.Current_AnswerText), "Answer 2");
    ThrowQuestion(3, 2);
    p.Frame();
    EXPECT_EQ(TextOf(g.Current_AnswerText), "");
    EXPECT_EQ(TextOf(g.Current_QuestionText), "Question 3");
    // During a countdown the question label stays as the thrown question's handler left it.
    Deliver("counter", R"({"count":"5"})");
    ThrowQuestion(4, 3);
    // No frame runs between these three events, so the frame below sees question 4 thrown and a
    // countdown running again.
    Deliver("counter", R"({"count":"5"})");
    p.Frame();
    EXPECT_EQ(TextOf(g.Current_QuestionText), "");
}

TEST_F(GameTest, RoomsWithListsOfDifferentLengthsNeverIndexPastEither) {
    StartGame({.questions = 30, .answers = 22});
    MainGameManager& g = Game();
    for (int a : g.RandomAnswersList) {
        EXPECT_LT(a, 22);
    }
    // Index 27 fits the 30 questions but not the 22 answers. With the unknown answer id
    // ThrownAnswerIndex still reads 27, so the label must stay empty rather than read past the
    // list.
    ThrowQuestion(27, 1);
    Deliver("thrown_answer", R"({"a_id":"none","a_no":"1"})");
    p.Frame();
    EXPECT_EQ(g.ThrownAnswerIndex.load(), 27);
    EXPECT_EQ(TextOf(g.Current_QuestionText), "Question 27");
    EXPECT_EQ(TextOf(g.Current_AnswerText), "");
    StartGame({.questions = 21, .answers = 30});
    ThrowQuestion(25, 1);
    ThrowAnswer(25);
    p.Frame();
    // The second StartGame built a new scene, so the controller is fetched again; g refers to the
    // first one. Answer 25 is found among the 30 answers although the room has just 21 questions.
    EXPECT_EQ(TextOf(Game().Current_AnswerText), "Answer 25");
}

// The handlers race the frame loop: nothing is shared but whole published values.
TEST_F(GameTest, HandlersRunConcurrentlyWithTheFrameLoop) {
    HOUSIE_SKIP_WITHOUT_THREADS("the handlers race the frame loop from one");
    StartGame();
    auto socket = p.sockets.Last();
    std::atomic<bool> done{false};
    std::thread io([&] {
        for (int i = 0; i < 300; ++i) {
            const std::string n = std::to_string(i % 25);
            socket->Deliver("counter", R"({"count":")" + std::to_string(i % 3) + R"("})");
            socket->Deliver("thrown_question", R"({"q_id":"q)" + n + R"(","q_no":")" + n + "\"}");
            socket->Deliver("thrown_answer", R"({"a_id":"a)" + n + R"(","a_no":"1"})");
            socket->Deliver("show_online_counter", R"({"user_counter":")" + n + "\"}");
            socket->Deliver("online", "\"" + n + "\"");
            socket->Deliver("playstartingmusic", std::nullopt);
            if (i % 50 == 0) {
                socket->Deliver("showgameverscreen", std::nullopt);
                socket->FireReconnect();
            }
        }
        done = true;
    });
    while (!done) {
        p.Frame();
    }
    io.join();
    // The last events win.
    socket->Deliver("thrown_question", R"({"q_id":"q9","q_no":"9"})");
    p.Frame();
    p.Frame();
    EXPECT_EQ(TextOf(Game().Current_QuestionText), "Question 9");
    EXPECT_EQ(TextOf(Game().OnlineUserText), "24");
}

TEST_F(GameTest, LeavingWhileEventsArriveStopsTheHandlersFirst) {
    HOUSIE_SKIP_WITHOUT_THREADS("the events arrive from one while the scene goes");
    StartGame();
    auto socket = p.sockets.Last();
    std::atomic<bool> stop{false};
    std::thread io([&] {
        while (!stop) {
            socket->Deliver("thrown_answer", R"({"a_id":"a3","a_no":"1"})");
        }
    });
    p.RunFor(0.1);
    p.engine.LoadScene(shell::kMainMenuScene);
    p.Frame();
    stop = true;
    io.join();
    EXPECT_TRUE(socket->Disconnected());
}

}  // namespace
}  // namespace housie::game::testing

#include <algorithm>
#include <set>

#include "GameFixture.h"

namespace housie::game::testing {
namespace {

using engine::Widget;

// Told by the picture alone, independent of EmptyCellIndex, which the ticket test checks against
// it.
bool IsBlankCell(MainGameManager& g, int i) {
    return g.AnswerTicketArray[i]->image->picture == g.EmptyCellLogo;
}

TEST_F(GameTest, EveryTicketHasOneBlankPerLineNeverInTheFourthCell) {
    for (std::uint64_t seed : {1U, 2U, 3U, 17U, 99U, 1234U}) {
        SCOPED_TRACE(seed);
        p.random = fake::ScriptedRandom(seed);
        p.http.Answer(RoomUrl(), RoomJson({.questions = 40}));
        EnterGame();
        p.RunFor(1.1);
        MainGameManager& g = Game();
        std::set<std::string> shown;
        for (int line = 0; line < kTicketLines; ++line) {
            int blanks = 0;
            for (int c = 0; c < 4; ++c) {
                const int i = 4 * line + c;
                if (IsBlankCell(g, i)) {
                    ++blanks;
                    EXPECT_NE(c, 3) << "cell " << i;
                    EXPECT_EQ(g.EmptyCellIndex[line], i);
                    EXPECT_FALSE(Cell(i).Child(0)->ActiveSelf());
                } else {
                    EXPECT_FALSE(TextOf(Cell(i).Child(0)).empty());
                    shown.insert(TextOf(Cell(i).Child(0)));
                }
                EXPECT_FALSE(Cell(i).button->interactable);
            }
            EXPECT_EQ(blanks, 1) << "line " << line;
        }
        EXPECT_EQ(shown.size(), 15U);  // no answer twice
        // Never the room's last question.
        EXPECT_EQ(shown.count("Answer 39"), 0U);
    }
}

TEST_F(GameTest, DrawingDependsOnTheNumberOfQuestions) {
    struct Case {
        int questions;
        int answers;
        std::size_t drawn;
        int maxIndex;  // every drawn index stays below it
    };
    const Case cases[] = {
        {21, -1, 20, 20},  // the 20 drawable indices, each once: a permutation of 0..19
        {20, -1, 0, 0},    // nothing to draw
        {5, -1, 0, 0},
        {30, 22, 20, 21},  // a shorter answer list bounds the drawing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.questions);
        p.random = fake::ScriptedRandom(7);
        p.http.Answer(RoomUrl(), RoomJson({.questions = c.questions, .answers = c.answers}));
        EnterGame();
        p.RunFor(1.1);
        std::vector<int> drawn = Game().RandomAnswersList;
        ASSERT_EQ(drawn.size(), c.drawn);
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(std::unique(drawn.begin(), drawn.end()), drawn.end());
        for (int a : drawn) {
            EXPECT_LT(a, c.maxIndex);
        }
        if (c.drawn == 0) {
            for (int i = 0; i < kTicketCells; ++i) {
                EXPECT_EQ(TextOf(Cell(i).Child(0)), "") << "cell " << i;
            }
        }
    }
}

TEST_F(GameTest, ABlankCornerGivesWayToItsAlternative) {
    // Line 0 blank at cell 0, line 4 at cell 17: corner 16 stays.
    LoadRoom(RoomJson({}), {0, 5, 10, 14, 17});
    // The corners run top left, top right, bottom left, bottom right. Cell 0 is blank, so its
    // neighbour 1 stands in; cells 3 and 19 are fourth cells, which are never blank. The list is
    // ready once the room has arrived, before the ticket is written.
    const auto& corners = Game().FourCorners;
    ASSERT_EQ(corners.size(), 4U);
    EXPECT_EQ(corners[0], &Cell(1));
    EXPECT_EQ(corners[1], &Cell(3));
    EXPECT_EQ(corners[2], &Cell(16));
    EXPECT_EQ(corners[3], &Cell(19));
}

TEST_F(GameTest, TheTicketIsWrittenOneSecondAfterTheRoomInTheRoomsLanguage) {
    struct Case {
        std::string language;
        std::string answerText;
        std::string font;       // of the cell labels
        std::string shown;      // on cell 1
        std::string converted;  // what the converter got, empty: nothing
    };
    const Case cases[] = {
        {"en", "Tiger 12", "NotoSans-Regular", "Tiger 12", ""},
        {"gu", "\u0AB5\u0ABE\u0A98 \u0AE7\u0AE8", "GJ-Zemla-Regular-offset",
         "<1>\u0AB5\u0ABE\u0A98 12", "\u0AB5\u0ABE\u0A98 12"},
        {"hi", "\u092C\u093E\u0918 \u0967\u0968", "DV-Zemla-Regular1-Offset2",
         "<0>\u092C\u093E\u0918 \u0967\u0968", "\u092C\u093E\u0918 \u0967\u0968"},
        {"fr", "Tigre", "NotoSans-Regular", "", ""},  // other languages: labels untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        GetRoomDetailsResponse room = MakeRoom({.language = c.language});
        room.body.answer[1].answer_text = c.answerText;
        p.http.Answer(RoomUrl(), backend::ToJson(room));
        p.random.Queue(kBlanks);
        p.random.Queue(IdentityDraws());
        EnterGame();
        const engine::Micros roomAt = p.clock.Now() + fake::kFrame;
        p.Frame();
        RunUntilJustBefore(roomAt + engine::ToMicros(1.0));
        EXPECT_EQ(TextOf(Cell(1).Child(0)), "");
        converter->seen.clear();
        p.Frame();
        const Widget& label = *Cell(1).Child(0);
        EXPECT_EQ(label.text->text, c.shown);
        EXPECT_EQ(label.text->font, c.font);
        if (!c.converted.empty()) {
            EXPECT_NE(std::find(converter->seen.begin(), converter->seen.end(), c.converted),
                      converter->seen.end());
            EXPECT_EQ(Game().Current_QuestionText->text->font, c.font);
        }
    }
}

TEST_F(GameTest, AnOpenRoomStartsTheGame) {
    LoadRoom(RoomJson({.questions = 50}));
    MainGameManager& g = Game();
    EXPECT_TRUE(p.log.Has("#### GET ROOM DETAILS : {\"error\":\"false\""));
    const platform::HttpRequest request = p.http.RequestsTo(RoomUrl()).at(0);
    EXPECT_EQ(request.headerValue, "application/json");
    EXPECT_EQ(p.device.Sleep(), platform::ScreenSleep::NeverSleep);
    EXPECT_EQ(converter->initialized, 1);
    EXPECT_TRUE(g.MainGamePanel->ActiveSelf());
    EXPECT_TRUE(g.OnlineUserBox->ActiveSelf());
    EXPECT_EQ(TextOf(g.QuestionBoxText), "0/50");
    ASSERT_EQ(p.sockets.Created(), 1U);
    EXPECT_EQ(p.sockets.Last()->Url(), backend::VESKA_HOUSIE_API::SOCKET_SERVER_URL);
    // Comparing vectors also checks the order in which the handlers are registered.
    EXPECT_EQ(p.sockets.Last()->Registered(),
              (std::vector<std::string>{"counter", "playstartingmusic", "showgameverscreen",
                                        "thrown_question", "thrown_answer", "online",
                                        "show_online_counter"}));
    p.Frame();
    EXPECT_FALSE(g.LoadingScreen->ActiveSelf());
    EXPECT_EQ(TextOf(g.QuestionBoxText), "0/50");  // until the first question
    // A second call must keep the socket that is there and not create another.
    g.ConnecToTheSocketServer();
    EXPECT_EQ(p.sockets.Created(), 1U);
}

TEST_F(GameTest, ARoomThatFailsNeverOpensTheLiveChannel) {
    struct Case {
        std::string answer;
        std::string noRoomText;  // empty: the no-room panel stays hidden
        std::string loadingText;
        bool loadingHidden;  // after two seconds
    };
    const std::string down(kServerDownText);
    const Case cases[] = {
        {"", down, "Server Error", true},
        {R"({"error":"true","message":"No game is running"})", "No game is running", "Loading...",
         true},
        {R"({"error":"maybe"})", "", "Loading...", false},
        {"<html>", down, "Server Error", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        p.http.Answer(RoomUrl(), c.answer);
        EnterGame();
        p.RunFor(2.0);
        MainGameManager& g = Game();
        EXPECT_EQ(p.sockets.Created(), 0U);
        EXPECT_FALSE(g.MainGamePanel->ActiveSelf());
        EXPECT_EQ(g.NoRoomPanel->ActiveSelf(), !c.noRoomText.empty());
        if (!c.noRoomText.empty()) {
            EXPECT_EQ(TextOf(g.NoRoomText), c.noRoomText);
        }
        EXPECT_EQ(TextOf(g.LoadingText), c.loadingText);
        EXPECT_EQ(g.LoadingScreen->ActiveSelf(), !c.loadingHidden);
    }
}

TEST_F(GameTest, ServerErrorShowsForOneSecond) {
    p.http.Answer(RoomUrl(), "");
    EnterGame();
    const engine::Micros answerAt = p.clock.Now() + fake::kFrame;
    p.Frame();
    EXPECT_EQ(TextOf(Game().LoadingText), "Server Error");
    p.Back();  // a hide is due: the loading screen holds
    EXPECT_FALSE(Game().ExitScreen->ActiveSelf());
    RunUntilJustBefore(answerAt + engine::ToMicros(1.0));
    EXPECT_TRUE(Game().LoadingScreen->ActiveSelf());
    p.Frame();
    EXPECT_FALSE(Game().LoadingScreen->ActiveSelf());
}

}  // namespace
}  // namespace housie::game::testing

#include "GameFixture.h"

namespace housie::game::testing {
namespace {

std::string Question(int index, int number, const std::string& extra = "") {
    return R"({"q_id":"q)" + std::to_string(index) + R"(","q_no":")" + std::to_string(number) +
           "\"" + extra + "}";
}

std::string Answer(int index, const std::string& extra = "") {
    return R"({"a_id":"a)" + std::to_string(index) + R"(","a_no":"1")" + extra + "}";
}

TEST_F(GameTest, TheThrowsCountDownToTheServersNextStep) {
    StartGame({.questions = 30});
    MainGameManager& g = Game();
    Deliver("thrown_question", Question(4, 1, R"(,"next_in_ms":"8000")"));
    p.Frame();
    const engine::Micros asked = p.clock.Now();
    EXPECT_EQ(TextOf(g.NextEventText), "Answer in 8 s");
    p.RunFor(3.0);
    EXPECT_EQ(TextOf(g.NextEventText), "Answer in 5 s");
    // "1 s" stands until the moment itself, then the line empties.
    RunUntilJustBefore(asked + engine::ToMicros(8.0));
    EXPECT_EQ(TextOf(g.NextEventText), "Answer in 1 s");
    p.Frame();
    EXPECT_EQ(TextOf(g.NextEventText), "");

    Deliver("thrown_answer", Answer(4, R"(,"next_in_ms":"6500")"));
    p.Frame();
    EXPECT_EQ(TextOf(g.NextEventText), "Next question in 7 s");
    // A throw that says nothing ends the countdown of the one before; so does one that says
    // something that is not a whole number of milliseconds.
    int question = 5;
    for (const std::string& extra : {std::string(), std::string(R"(,"next_in_ms":"soon")"),
                                     std::string(R"(,"next_in_ms":"-40")")}) {
        SCOPED_TRACE(extra);
        Deliver("thrown_question", Question(question, question, R"(,"next_in_ms":"8000")"));
        p.Frame();
        ASSERT_EQ(TextOf(g.NextEventText), "Answer in 8 s");
        Deliver("thrown_answer", Answer(question, extra));
        p.Frame();
        EXPECT_EQ(TextOf(g.NextEventText), "");
        EXPECT_EQ(TextOf(g.Current_AnswerText), "Answer " + std::to_string(question));
        ++question;
    }
}

TEST_F(GameTest, GetReadyStandsUntilTheFirstQuestionAndTheLastQuestionIsFlagged) {
    StartGame({.questions = 30});
    MainGameManager& g = Game();
    p.Frame();
    EXPECT_TRUE(g.GetReadyText->ActiveInHierarchy());
    EXPECT_EQ(TextOf(g.GetReadyText), "Get ready");
    EXPECT_FALSE(g.LastQuestionText->ActiveSelf());
    // The countdown covers the box; the starting music that follows it leaves "Get ready".
    Deliver("counter", R"({"count":"3"})");
    p.Frame();
    EXPECT_TRUE(g.CountDownText->ActiveSelf());
    Deliver("counter", R"({"count":"0"})");
    Deliver("playstartingmusic", "{}");
    p.Frame();
    EXPECT_TRUE(g.GetReadyText->ActiveInHierarchy());

    ThrowQuestion(3, 29);
    p.Frame();
    EXPECT_FALSE(g.GetReadyText->ActiveSelf());
    EXPECT_FALSE(g.LastQuestionText->ActiveSelf());
    ThrowQuestion(6, 30);
    p.Frame();
    EXPECT_TRUE(g.LastQuestionText->ActiveInHierarchy());
    EXPECT_EQ(TextOf(g.LastQuestionText), "Last question");
    Deliver("thrown_answer", Answer(6, R"(,"next_in_ms":"8000")"));
    p.Frame();
    EXPECT_EQ(TextOf(g.NextEventText), "Winners in 8 s");
    // The game over ends the countdown.
    Deliver("showgameverscreen", "{}");
    p.Frame();
    p.RunFor(1.0);
    EXPECT_EQ(TextOf(g.NextEventText), "");
}

TEST_F(GameTest, AQuestionSentAgainAfterItsAnswerKeepsTheAnswer) {
    StartGame();
    MainGameManager& g = Game();
    // A late joiner may get the answer live and then the question: the answer stays, its cell
    // stays pressable and its countdown runs on.
    ThrowQuestion(2, 1);
    Deliver("thrown_answer", Answer(2, R"(,"next_in_ms":"7000")"));
    p.Frame();
    ThrowQuestion(2, 1);
    p.Frame();
    EXPECT_EQ(TextOf(g.Current_QuestionText), "Question 2");
    EXPECT_EQ(TextOf(g.Current_AnswerText), "Answer 2");
    EXPECT_EQ(TextOf(g.NextEventText), "Next question in 7 s");
    EXPECT_TRUE(Cell(2).button->interactable);
    p.Press(Cell(2));
    EXPECT_EQ(g.AnswerCounter, 1);
    // The next question is another one: its answer is not out yet.
    ThrowQuestion(3, 2);
    p.Frame();
    EXPECT_EQ(TextOf(g.Current_QuestionText), "Question 3");
    EXPECT_EQ(TextOf(g.Current_AnswerText), "");
}

}  // namespace
}  // namespace housie::game::testing

#include "ClaimLists.h"
#include "GameFixture.h"

namespace housie::game::testing {
namespace {

using platform::ConnectionState;

class ConnectionTest : public GameTest {
  protected:
    void SetState(ConnectionState state) {
        p.sockets.Last()->SetState(state);
        p.Frame();
    }
    bool BannerShown() { return Game().ConnectionBanner->ActiveInHierarchy(); }
    const std::string& Banner() { return TextOf(Game().ConnectionBannerText); }
    engine::Color CountColor() { return Game().OnlineUserText->text->color; }
};

TEST_F(ConnectionTest, ABannerStandsWhileTheLiveChannelIsDownAndTheCountIsGreyed) {
    StartGame();
    MainGameManager& g = Game();
    p.Frame();
    const engine::Color normal = CountColor();
    EXPECT_FALSE(BannerShown());
    ASSERT_NE(normal, g.OfflineCountColor);

    SetState(ConnectionState::Reconnecting);
    EXPECT_TRUE(BannerShown());
    EXPECT_EQ(Banner(), "Reconnecting\u2026");
    EXPECT_EQ(CountColor(), g.OfflineCountColor);
    EXPECT_TRUE(p.log.Has("#### Live channel down"));
    // It stays as long as the channel is down, and goes in the frame it is back.
    p.RunFor(20.0);
    EXPECT_TRUE(BannerShown());
    SetState(ConnectionState::Connected);
    EXPECT_FALSE(BannerShown());
    EXPECT_EQ(CountColor(), normal);
    EXPECT_TRUE(p.log.Has("#### Live channel back"));
    // A socket that ended for good says so.
    SetState(ConnectionState::Closed);
    EXPECT_TRUE(BannerShown());
    EXPECT_EQ(Banner(), "Connection lost");
}

TEST_F(ConnectionTest, AFirstConnectionIsGivenTwoSecondsBeforeTheBannerShows) {
    p.sockets.SetInitialState(ConnectionState::Connecting);
    p.http.Answer(RoomUrl(), RoomJson({}));
    p.random.Queue(kBlanks);
    EnterGame();
    const engine::Micros roomAt = p.clock.Now() + fake::kFrame;
    p.Frame();
    RunUntilJustBefore(roomAt + engine::ToMicros(2.0));
    EXPECT_FALSE(BannerShown());
    p.Frame();
    EXPECT_TRUE(BannerShown());
    EXPECT_EQ(Banner(), "Connecting\u2026");
    // A server it never reached is not a lost connection.
    SetState(ConnectionState::Closed);
    EXPECT_EQ(Banner(), "Cannot reach the game server");
}

TEST_F(ConnectionTest, TheGameOverScreenSaysWhenTheGameEndedWhileThePlayerWasAway) {
    struct Case {
        const char* what;
        bool away;
        std::string list;
        std::optional<std::string> note;
    };
    const std::string empty = R"({"error":"true","msg":"Unknown room.","body":[]})";
    const std::string one = ListJson({{.rule = "6", .users = {"Asha"}}});
    const Case cases[] = {
        {"away, nothing to show", true, empty,
         "This game ended while you were away. Its winners are not available."},
        {"away, winners shown", true, one, std::nullopt},
        {"here, nothing to show", false, empty, "No winners to show for this game."},
        {"here, winners shown", false, one, std::nullopt},
        {"here, unreadable list", false, "oops", "No winners to show for this game."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.http.Answer(WinnerListUrl(), c.list);
        StartGame();
        MainGameManager& g = Game();
        if (c.away) {
            // Down for a while, back, and the game over is what the rejoin brings.
            SetState(ConnectionState::Reconnecting);
            p.RunFor(10.0);
            SetState(ConnectionState::Connected);
        } else {
            p.RunFor(10.0);
        }
        Deliver("showgameverscreen", "{}");
        p.Frame();
        p.Frame();
        ASSERT_TRUE(g.GameOverScreen->ActiveSelf());
        if (c.note) {
            EXPECT_TRUE(g.GameOverNoteText->ActiveSelf());
            EXPECT_EQ(TextOf(g.GameOverNoteText), *c.note);
        } else {
            EXPECT_FALSE(g.GameOverNoteText->ActiveSelf());
        }
        // With winners to show, a line under them says the player was away.
        EXPECT_EQ(g.GameOverAwayText->ActiveSelf(), c.away && !c.note);
        EXPECT_EQ(TextOf(g.GameOverAwayText), "This game ended while you were away.");
    }
}

}  // namespace
}  // namespace housie::game::testing

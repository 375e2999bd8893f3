// Live payloads carrying megabyte texts: each is taken and shown like any other (the renderer
// cuts what a label draws), the game goes on, and memory stays within a bound.

#include <fstream>
#include <string>

#include "GameFixture.h"
#include "support/Memory.h"

namespace housie::game::testing {
namespace {
using housie::testing::ResetPeakRss;
using housie::testing::SanitizerMemoryFactor;
using housie::testing::StatusKiB;

// A few copies of each text live at once: the payload, the record read from it, the field
// published to the frame loop and the label.
constexpr long kMaxRssGrowthKiB = 64 * 1024;

TEST_F(GameTest, MegabyteTextsInLivePayloadsAreShownAndTheGameGoesOn) {
    const std::string huge(std::size_t{1} << 20, '7');
    StartGame();
    MainGameManager& g = Game();
    const long before = StatusKiB("VmRSS:");
    ResetPeakRss();  // a fresh peak from here

    Deliver("thrown_question", R"({"q_id":"q2","q_no":")" + huge + R"("})");
    Deliver("show_online_counter", R"({"user_counter":")" + huge + R"("})");
    p.Frame();
    EXPECT_EQ(TextOf(g.OnlineUserText), huge);
    EXPECT_TRUE(TextOf(g.QuestionBoxText).starts_with("7777"));
    Deliver("counter", R"({"count":")" + huge + R"("})");
    for (int frame = 0; frame < 10; ++frame) {
        p.Frame();
    }
    EXPECT_TRUE(p.log.Has("#### QUESTION RECIEVED :"));
    const long growth = StatusKiB("VmHWM:") - before;
    EXPECT_LT(growth, kMaxRssGrowthKiB * SanitizerMemoryFactor());
    std::printf("live payloads of 1 MiB: peak RSS growth %ld KiB\n", growth);

    // The channel and the game go on.
    ThrowQuestion(4, 2);
    p.Frame();
    EXPECT_EQ(TextOf(g.Current_QuestionText), "Question 4");
}

}  // namespace
}  // namespace housie::game::testing

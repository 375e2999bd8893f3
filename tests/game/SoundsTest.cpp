#include <cmath>

#include "ClaimLists.h"
#include "GameFixture.h"
#include "shell/SoundSetting.h"

namespace housie::game::testing {
namespace {

using fake::AudioEvent;

std::string ClaimUrl() {
    return backend::VESKA_HOUSIE_API::GET_CLAIM_DATA;
}

// The volumes `clip` was played at, in order.
std::vector<float> PlaysOf(const fake::FakePlatform& p, const std::string& clip) {
    std::vector<float> volumes;
    for (const AudioEvent& e : p.audio.Events()) {
        if ((e.kind == AudioEvent::Kind::PlayOneShot || e.kind == AudioEvent::Kind::Play) &&
            e.clip == clip) {
            volumes.push_back(e.volume);
        }
    }
    return volumes;
}

using Volumes = std::vector<float>;
using Pattern = std::vector<int>;

TEST_F(ClaimBoardTest, MarksClaimsAndAPrizeWonEachHaveTheirSound) {
    p.http.AnswerInTurn(ClaimUrl(), {R"({"error":"true","msg":"Too late"})",
                                     R"({"error":"false","msg":"Yours!",)"
                                     R"("body":{"master_rule_id":"3","user_points":"60"}})"});
    p.http.Answer(ClaimListUrl(), ListJson({{.rule = "3"}}));
    p.http.Answer(WinnerListUrl(), ListJson({{.rule = "3", .users = {"Asha"}}}));
    StartGame();
    MainGameManager& g = Game();
    Mark(8);
    EXPECT_EQ(PlaysOf(p, "mark_sound"), Volumes{1.0F});
    ASSERT_EQ(p.device.Vibrations().size(), 1U);  // a mark buzzes briefly
    const Pattern mark = p.device.Vibrations().back();
    EXPECT_FALSE(mark.empty());
    // A press on a cell that is not the thrown answer shakes it, marks nothing and makes no
    // sound: the cell stays off.
    p.Press(Cell(9));
    EXPECT_EQ(PlaysOf(p, "mark_sound").size(), 1U);
    EXPECT_EQ(g.AnswerCounter, 1);
    EXPECT_FALSE(Cell(9).button->interactable);
    ASSERT_TRUE(Cell(9).button->refusedAt.has_value());
    EXPECT_GT(std::abs(engine::RefusalShake(
                  *Cell(9).button, *Cell(9).button->refusedAt + engine::kRefusalShake / 12)),
              0.0F);

    EXPECT_EQ(p.device.Vibrations().size(), 1U);  // nor a buzz

    g.RequestClaimForSelectedRules(3);  // not complete yet: refused on the spot
    EXPECT_EQ(PlaysOf(p, "claim_refused").size(), 1U);
    ASSERT_EQ(p.device.Vibrations().size(), 2U);
    const Pattern refused = p.device.Vibrations().back();
    EXPECT_NE(refused, mark);  // a refusal is felt apart from a mark
    Mark(9);
    Mark(11);
    g.RequestClaimForSelectedRules(3);
    p.Frame();
    EXPECT_EQ(PlaysOf(p, "claim_refused").size(), 2U);  // the server's refusal
    EXPECT_TRUE(PlaysOf(p, "claim_granted").empty());
    ASSERT_EQ(p.device.Vibrations().size(), 5U);
    EXPECT_EQ(p.device.Vibrations().back(), refused);
    g.RequestClaimForSelectedRules(3);
    p.Frame();
    EXPECT_EQ(PlaysOf(p, "claim_granted").size(), 1U);
    ASSERT_EQ(p.device.Vibrations().size(), 6U);
    EXPECT_NE(p.device.Vibrations().back(), refused);  // a grant is not felt as a refusal

    EXPECT_TRUE(PlaysOf(p, "win_sound").empty());
    Deliver("showgameverscreen", "{}");
    p.Frame();
    EXPECT_EQ(PlaysOf(p, "win_sound").size(), 1U);
    EXPECT_EQ(p.device.Vibrations().size(), 7U);
}

TEST_F(GameTest, NoWinSoundWithoutAPrize) {
    StartGame();
    Mark(8);
    Deliver("showgameverscreen", "{}");
    p.Frame();
    EXPECT_TRUE(PlaysOf(p, "win_sound").empty());
}

TEST_F(GameTest, TheSoundSwitchSilencesTheGameAndIsKeptForTheNextVisit) {
    StartGame();
    MainGameManager& g = Game();
    ASSERT_NE(g.SoundToggleButton, nullptr);
    EXPECT_EQ(g.SoundToggleButton->image->picture, "sound_on");
    p.Press(*g.SoundToggleButton);
    EXPECT_EQ(p.prefs.Saved().at(std::string(shell::kSoundMutedKey)), "1");
    EXPECT_EQ(g.SoundToggleButton->image->picture, "sound_off");
    Mark(8);
    EXPECT_EQ(PlaysOf(p, "mark_sound"), Volumes{0.0F});
    EXPECT_TRUE(p.device.Vibrations().empty());  // the switch stills the buzz as well
    ASSERT_FALSE(PlaysOf(p, "throw_sound").empty());
    EXPECT_EQ(PlaysOf(p, "throw_sound").back(), 0.0F);

    // The next visit starts silent, the music included.
    StartGame();
    MainGameManager& again = Game();
    EXPECT_EQ(again.SoundToggleButton->image->picture, "sound_off");
    for (const platform::IAudioSource* source :
         {again.StartingMantra.get(), again.EndingMantra.get(), again.ThrowSound.get(),
          again.TypingSoundAudio.get(), again.FeedbackSound.get()}) {
        EXPECT_EQ(source->Volume(), 0.0F);
    }
    // On again: sounds play; after the game over the throw sound stays silent as it should.
    p.Press(*again.SoundToggleButton);
    EXPECT_EQ(p.prefs.Saved().at(std::string(shell::kSoundMutedKey)), "0");
    Mark(8);
    EXPECT_EQ(PlaysOf(p, "mark_sound").back(), 1.0F);
    EXPECT_EQ(p.device.Vibrations().size(), 1U);
    Deliver("showgameverscreen", "{}");
    p.Frame();
    p.Press(*again.SoundToggleButton);
    p.Press(*again.SoundToggleButton);
    EXPECT_EQ(again.ThrowSound->Volume(), 0.0F);
    EXPECT_EQ(again.EndingMantra->Volume(), 1.0F);
}

}  // namespace
}  // namespace housie::game::testing

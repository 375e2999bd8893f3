// Audio over SDL2_mixer on the dummy driver: asset clips, downloaded clips, sources.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "Support.h"
#include "adapters/fake/FakeLog.h"
#include "adapters/sdl/SdlAudio.h"
#include "adapters/sdlmedia/SdlClip.h"
#include "support/Threads.h"

namespace housie::sdl {
namespace {

struct AudioTest : ::testing::Test {
    AudioTest() {
        testing::UseDummyDrivers();
        SDL_Init(0);
        assets.WriteFile("audio/throw_sound.wav", testing::ToneWav(0.5));
        assets.WriteFile("audio/broken.wav", "RIFF but not a sound");
    }
    ~AudioTest() override { SDL_Quit(); }

    testing::TempAssets assets;
    fake::FakeLog log;
};

TEST_F(AudioTest, AssetClipsLoadOnceAndMissingOnesAreLoggedOnce) {
    HOUSIE_SKIP_WITHOUT_THREADS("SDL's dummy audio device plays on one");
    SdlAudio audio(assets.Dir(), log, AudioOutput::Device);
    ASSERT_TRUE(audio.Open());
    const platform::ClipPtr clip = audio.LoadClip("throw_sound");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "throw_sound");
    EXPECT_NEAR(clip->LengthSeconds(), 0.5, 0.01);
    EXPECT_EQ(audio.LoadClip("throw_sound"), clip);

    EXPECT_FALSE(audio.LoadClip("ending_mantra"));
    EXPECT_FALSE(audio.LoadClip("ending_mantra"));
    EXPECT_EQ(log.Matching("Audio: no clip named ending_mantra").size(), 1U);
    EXPECT_FALSE(audio.LoadClip("broken"));
    EXPECT_TRUE(log.Has("Audio: cannot decode "));
    EXPECT_FALSE(audio.LoadClip("../audio/throw_sound"));
}

TEST_F(AudioTest, DownloadedFilesDecodeWhole) {
    HOUSIE_SKIP_WITHOUT_THREADS("SDL's dummy audio device plays on one");
    SdlAudio audio(assets.Dir(), log, AudioOutput::Silent);
    const platform::ClipPtr clip = audio.DecodeClip("music0", testing::ToneWav(1.25));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "music0");
    EXPECT_NEAR(clip->LengthSeconds(), 1.25, 0.01);
    EXPECT_FALSE(audio.DecodeClip("music1", "<html>Not Found</html>"));
}

TEST_F(AudioTest, SourcesPlayOnTheirOwnChannelsAndOneShotsOnTop) {
    HOUSIE_SKIP_WITHOUT_THREADS("SDL's dummy audio device plays on one");
    SdlAudio audio(assets.Dir(), log, AudioOutput::Silent);
    const platform::ClipPtr tone = audio.DecodeClip("tone", testing::ToneWav(5));
    ASSERT_TRUE(tone);
    auto music = audio.CreateSource();
    auto effects = audio.CreateSource();
    EXPECT_EQ(audio.Playing(), 0);

    music->SetClip(tone);
    music->SetVolume(0.5F);
    music->Play();
    EXPECT_EQ(audio.Playing(), 1);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    music->Play();  // from the start again, not a second copy
    EXPECT_EQ(audio.Playing(), 1);

    effects->PlayOneShot(tone);
    effects->PlayOneShot(tone);
    EXPECT_EQ(audio.Playing(), 3);

    effects->Play();  // no clip: nothing
    EXPECT_EQ(audio.Playing(), 3);
    music->SetClip(nullptr);  // a new clip stops the old one
    EXPECT_EQ(audio.Playing(), 2);
    music->SetClip(tone);
    music->Play();
    EXPECT_EQ(audio.Playing(), 3);
    music.reset();  // a destroyed source stops its channel
    EXPECT_EQ(audio.Playing(), 2);
    EXPECT_FLOAT_EQ(effects->Volume(), 1.0F);
    effects->SetVolume(3);
    EXPECT_FLOAT_EQ(effects->Volume(), 1.0F);
}

TEST_F(AudioTest, ClipsOfAnotherKindAreIgnored) {
    SdlAudio audio(assets.Dir(), log, AudioOutput::Silent);
    auto source = audio.CreateSource();
    struct Foreign final : platform::AudioClip {
        const std::string& Name() const override { return name; }
        double LengthSeconds() const override { return 1; }
        std::string name = "foreign";
    };
    const platform::ClipPtr foreign = std::make_shared<Foreign>();
    source->SetClip(foreign);
    source->Play();
    source->PlayOneShot(foreign);
    EXPECT_EQ(audio.Playing(), 0);
    EXPECT_EQ(source->Clip(), foreign);
}

}  // namespace
}  // namespace housie::sdl

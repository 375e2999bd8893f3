#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "adapters/fake/FakeServices.h"
#include "adapters/sdlmedia/ClipDecoder.h"
#include "adapters/sdlmedia/MixerSession.h"
#include "adapters/sdlmedia/SdlClip.h"
#include "adapters/sdlmedia/SdlPictureDecoder.h"
#include "support/Threads.h"
#include "support/WavFile.h"

namespace housie::sdlmedia {
namespace {

std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(HOUSIE_MEDIA_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A w x h RGBA surface whose pixel (x, y) is (x * 40, y * 60, 200, 255).
std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> Gradient(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t px[4] = {static_cast<std::uint8_t>(x * 40),
                                        static_cast<std::uint8_t>(y * 60), 200, 255};
            std::memcpy(row + x * 4, px, 4);
        }
    }
    return {s, SDL_FreeSurface};
}

std::string EncodePng(SDL_Surface* s) {
    std::string buffer(1 << 16, '\0');
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(IMG_SavePNG_RW(s, rw, 0), 0) << IMG_GetError();
    buffer.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    return buffer;
}

using housie::testing::SilentWav;

TEST(PictureDecodeTest, PngKeepsSizeAndExactPixels) {
    SdlPictureDecoder decoder;
    auto surface = Gradient(3, 2);
    const engine::PicturePtr p = decoder.DecodePicture("logo.png", EncodePng(surface.get()));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "logo.png");
    EXPECT_EQ(p->width, 3);
    EXPECT_EQ(p->height, 2);
    ASSERT_EQ(p->rgba.size(), 3U * 2U * 4U);
    const std::size_t px = (1 * 3 + 2) * 4;  // x 2, y 1
    EXPECT_EQ(p->rgba[px + 0], 80);
    EXPECT_EQ(p->rgba[px + 1], 60);
    EXPECT_EQ(p->rgba[px + 2], 200);
    EXPECT_EQ(p->rgba[px + 3], 255);
}

TEST(PictureDecodeTest, JpegKeepsSize) {
    SdlPictureDecoder decoder;
    // 16 x 8 of (250, 10, 10), from make-fixtures.sh.
    const engine::PicturePtr p = decoder.DecodePicture("logo.jpg", ReadFixture("red.jpg"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 16);
    EXPECT_EQ(p->height, 8);
    EXPECT_NEAR(p->rgba[0], 250, 12);  // lossy
    EXPECT_NEAR(p->rgba[1], 10, 12);
    EXPECT_EQ(p->rgba[3], 255);
}

TEST(PictureDecodeTest, BytesThatAreNoPictureGiveNone) {
    SdlPictureDecoder decoder;
    EXPECT_FALSE(decoder.DecodePicture("x", ""));
    EXPECT_FALSE(decoder.DecodePicture("x", "<html>Not Found</html>"));
    std::string truncated = EncodePng(Gradient(8, 8).get());
    truncated.resize(truncated.size() / 2);
    EXPECT_FALSE(decoder.DecodePicture("x", truncated));
}

TEST(ClipDecodeTest, WithoutAnOpenMixerNothingDecodes) {
    EXPECT_FALSE(DecodeClip("a.wav", SilentWav(0.5)));
}

struct MixerTest : ::testing::Test {
    void SetUp() override { HOUSIE_SKIP_WITHOUT_THREADS("SDL's dummy audio device plays on one"); }
    MixerSession mixer{AudioDriver::Dummy};
};

TEST_F(MixerTest, DecodesWholeFilesOfEachFormat) {
    ASSERT_TRUE(mixer.Open()) << mixer.Error();
    const std::pair<std::string, std::string> files[] = {
        {"tone.wav", SilentWav(0.5)},
        {"tone.mp3", ReadFixture("tone.mp3")},
        {"tone.ogg", ReadFixture("tone.ogg")},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(bytes.empty());
        const platform::ClipPtr clip = DecodeClip(name, bytes);
        ASSERT_TRUE(clip) << Mix_GetError();
        EXPECT_EQ(clip->Name(), name);
        // Encoders pad a little at either end.
        EXPECT_NEAR(clip->LengthSeconds(), 0.5, 0.1);
        EXPECT_NE(sdlmedia::ChunkOf(clip), nullptr);
    }
}

TEST_F(MixerTest, UndecodableFilesGiveNone) {
    ASSERT_TRUE(mixer.Open()) << mixer.Error();
    EXPECT_FALSE(DecodeClip("x.mp3", ""));
    EXPECT_FALSE(DecodeClip("x.mp3", "<html>Not Found</html>"));
    EXPECT_EQ(sdlmedia::ChunkOf(std::make_shared<fake::NamedClip>("n", 1.0)), nullptr);
}

TEST_F(MixerTest, FakeAudioKeepsWhatTheRealDecoderMade) {
    ASSERT_TRUE(mixer.Open()) << mixer.Error();
    fake::FakeAudio audio;
    audio.SetDecoder(DecodeClip);
    EXPECT_TRUE(audio.DecodeClip("m0", ReadFixture("tone.mp3")));
    EXPECT_FALSE(audio.DecodeClip("m1", "garbage"));
    ASSERT_EQ(audio.Decoded().size(), 1U);
    EXPECT_EQ(audio.Decoded()[0]->Name(), "m0");
}

}  // namespace
}  // namespace housie::sdlmedia

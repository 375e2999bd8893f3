#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "MenuWorld.h"
#include "adapters/sdlmedia/ClipDecoder.h"
#include "adapters/sdlmedia/MixerSession.h"
#include "adapters/sdlmedia/SdlPictureDecoder.h"
#include "support/Threads.h"

namespace housie::menutest {
namespace {

constexpr double kFrame = 1.0 / 60;

std::string Png(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 90, 255));
    std::string buffer(1 << 16, '\0');
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(IMG_SavePNG_RW(s, rw, 0), 0);
    buffer.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return buffer;
}

// Half a second of silence as 16-bit mono PCM at 22050 Hz.
std::string Wav() {
    const std::uint32_t rate = 22050;
    const std::uint32_t bytes = rate;  // 0.5 s of 2-byte samples
    std::string out = "RIFF";
    auto put = [&out](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) {
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    put(36 + bytes, 4);
    out += "WAVEfmt ";
    for (auto [v, size] :
         {std::pair{16U, 4}, {1U, 2}, {1U, 2}, {rate, 4}, {rate * 2, 4}, {2U, 2}, {16U, 2}}) {
        put(v, size);
    }
    out += "data";
    put(bytes, 4);
    out.append(bytes, '\0');
    return out;
}

std::string Mp3() {
    std::ifstream in(std::string(HOUSIE_MEDIA_FIXTURES) + "/tone.mp3", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Image(int i) {
    return "http://cdn.test/sponsor" + std::to_string(i) + ".png";
}
std::string Music(int i) {
    return "http://cdn.test/music" + std::to_string(i) + ".mp3";
}

std::string SponsorAnswer(const std::vector<std::string>& delays, int music) {
    menu::GetSponserDataResponse r{.error = "false", .message = "ok"};
    for (std::size_t i = 0; i < delays.size(); ++i) {
        r.body.sponsor_logo.push_back({Image(static_cast<int>(i)), delays[i]});
    }
    for (int i = 0; i < music; ++i) {
        r.body.music.push_back({Music(i)});
    }
    return backend::ToJson(r);
}

struct SponsorTest : ::testing::Test {
    SponsorTest() {
        w.p.pictures.SetDecoder(sdlmedia::DecodePicture);
        w.p.audio.SetDecoder(sdlmedia::DecodeClip);
        w.StoreProfile(Profile("9876543210"));
        w.p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS, backend::ToJson(Profile("9876543210")));
        w.Boot();
        w.p.Frame();
        EXPECT_TRUE(w.Shown("MainScreen"));
        EXPECT_FALSE(w.Shown("LoadingScreen"));
    }
    // Image i is a picture 10 * (i + 1) pixels wide.
    void AnswerImages(int count) {
        for (int i = 0; i < count; ++i) {
            w.p.http.Answer(Image(i), Png(10 * (i + 1), 5));
        }
    }
    int ShownWidth() {
        const auto& texture = w.W("SponsorImagePanel/SponsorImageElement").image->texture;
        return texture ? texture->width : 0;
    }
    // Seconds from now until the close button shows.
    double UntilCloseShows() {
        const double from = w.Now();
        EXPECT_TRUE(w.RunUntil([this] { return w.Shown("SponsorImagePanel/CloseButton"); }));
        return w.Now() - from;
    }
    void Enter() { w.p.Press(w.W("MainScreen/EnterHereButton")); }
    void Close() { w.p.Press(w.W("SponsorImagePanel/CloseButton")); }

    sdlmedia::MixerSession mixer{sdlmedia::AudioDriver::Dummy};  // outlives every clip
    sdlmedia::SdlPictureDecoder images;
    MenuWorld w;
};

TEST_F(SponsorTest, EachCloseButtonWaitsForTheDelayOfTheImageBefore) {
    HOUSIE_SKIP_WITHOUT_THREADS("SDL's dummy audio device plays on one");
    ASSERT_TRUE(mixer.Open()) << mixer.Error();
    w.p.http.Answer(VESKA_HOUSIE_API::GET_SPONSER_DATA, SponsorAnswer({"5", "2", "9"}, 2));
    AnswerImages(3);
    w.p.http.Answer(Music(0), Wav());
    w.p.http.Answer(Music(1), Mp3());
    GameDataManager::Instance->MantraList = {nullptr, nullptr, nullptr};

    Enter();  // the sponsor answer is in; the first image is on its way
    EXPECT_TRUE(w.Shown("LoadingScreen/Loader"));
    EXPECT_EQ(w.Text("LoadingScreen/Loader/LoadingText"), "Loading");
    EXPECT_FALSE(w.Shown("SponsorImagePanel"));
    EXPECT_EQ(GameDataManager::Instance->MantraList.size(), 2U);  // cleared, then one per file
    EXPECT_TRUE(w.p.log.Has("#### SPONSERS Response: {\"error\":\"false\""));

    w.p.Frame();  // t0: the first image is in
    EXPECT_TRUE(w.Shown("SponsorImagePanel"));
    EXPECT_EQ(ShownWidth(), 10);
    EXPECT_EQ(w.Text("LoadingScreen/Loader/LoadingText"), "Success");
    EXPECT_FALSE(w.Shown("SponsorImagePanel/CloseButton"));
    const double t0 = w.Now();
    EXPECT_TRUE(w.RunUntil([this] { return !w.Shown("LoadingScreen"); }));
    EXPECT_NEAR(w.Now() - t0, 0.5, kFrame);
    EXPECT_TRUE(w.RunUntil([this] { return w.Shown("SponsorImagePanel/CloseButton"); }));
    EXPECT_NEAR(w.Now() - t0, 5.0, kFrame);
    EXPECT_TRUE(w.p.log.Has("#### Image Download completed"));

    Close();
    EXPECT_EQ(ShownWidth(), 20);
    EXPECT_FALSE(w.Shown("SponsorImagePanel/CloseButton"));
    EXPECT_NEAR(UntilCloseShows(), 5.0, kFrame);  // the delay of image 0, not of image 1
    Close();
    EXPECT_EQ(ShownWidth(), 30);
    EXPECT_NEAR(UntilCloseShows(), 2.0, kFrame);

    // Both music files are in, slot for slot in both lists.
    menu::MainMenuManager& m = w.Menu();
    ASSERT_EQ(m.MantraList.size(), 2U);
    auto& store = GameDataManager::Instance->MantraList;
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(m.MantraList[i]) << i;
        EXPECT_EQ(store[i], m.MantraList[i]);
        EXPECT_EQ(m.MantraList[i]->Name(), Music(static_cast<int>(i)));
        EXPECT_NEAR(m.MantraList[i]->LengthSeconds(), 0.5, 0.1);
    }
    EXPECT_EQ(w.p.audio.Decoded().size(), 2U);

    Close();  // the last image: straight into the game, its delay never waited for
    EXPECT_EQ(w.p.Scene(), shell::kMainGameScene);
    EXPECT_EQ(GameDataManager::Instance->MantraList.size(), 2U);
    EXPECT_TRUE(GameDataManager::Instance->MantraList[1]);
}

TEST_F(SponsorTest, ADelayOfZeroOrNoNumberShowsTheCloseButtonNextFrame) {
    w.p.http.Answer(VESKA_HOUSIE_API::GET_SPONSER_DATA, SponsorAnswer({"0", "soon", "7"}, 0));
    AnswerImages(3);
    Enter();
    w.p.Frame();
    ASSERT_TRUE(w.Shown("SponsorImagePanel"));
    EXPECT_NEAR(UntilCloseShows(), kFrame, 1e-3);
    w.p.RunFor(0.5);  // the overlay takes presses until it lifts
    Close();
    EXPECT_NEAR(UntilCloseShows(), kFrame, 1e-3);
    Close();
    EXPECT_NEAR(UntilCloseShows(), kFrame, 1e-3);  // "soon" counts as 0 seconds
    EXPECT_TRUE(w.p.log.Has("#### Image Download completed"));
    EXPECT_TRUE(w.p.http.RequestsTo(Music(0)).empty());
}

TEST_F(SponsorTest, AFailedFirstImageStillOpensTheSlideshowEmpty) {
    w.p.http.Answer(VESKA_HOUSIE_API::GET_SPONSER_DATA, SponsorAnswer({"1", "1", "1"}, 0));
    AnswerImages(3);
    w.p.http.Refuse(Image(0));
    w.p.http.Answer(Image(1), "<html>not a picture</html>");
    Enter();
    w.p.Frame();
    EXPECT_TRUE(w.Shown("SponsorImagePanel"));
    EXPECT_EQ(ShownWidth(), 0);
    EXPECT_TRUE(w.p.log.Has("Couldn't connect to server"));
    w.p.RunFor(1.1);
    EXPECT_TRUE(w.p.log.Has("#### Sponsor image is no picture: " + Image(1)));
    Close();
    EXPECT_EQ(ShownWidth(), 0);
    w.p.RunFor(1.1);
    Close();
    EXPECT_EQ(ShownWidth(), 30);
}

// Each slide holds a decoded picture until the menu closes: an answer with more logos than
// the slideshow shows is cut with a log line, and the slideshow runs as usual.
TEST_F(SponsorTest, AtMostTenSlidesAreShown) {
    w.p.http.Answer(VESKA_HOUSIE_API::GET_SPONSER_DATA,
                    SponsorAnswer(std::vector<std::string>(25, "0"), 0));
    AnswerImages(25);
    Enter();
    w.p.RunFor(1);
    EXPECT_TRUE(w.p.log.Has("#### Sponsor images beyond the first 10 are not shown: 25"));
    EXPECT_EQ(w.p.http.RequestsTo(Image(10)).size(), 0U);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ShownWidth(), 10 * (i + 1));
        w.p.Frame();
        Close();
    }
    EXPECT_EQ(w.p.Scene(), shell::kMainGameScene);
}

TEST_F(SponsorTest, AFailedOrUndecodableMusicFileLeavesItsSlotEmpty) {
    HOUSIE_SKIP_WITHOUT_THREADS("SDL's dummy audio device plays on one");
    ASSERT_TRUE(mixer.Open()) << mixer.Error();
    w.p.http.Answer(VESKA_HOUSIE_API::GET_SPONSER_DATA, SponsorAnswer({"9"}, 3));
    AnswerImages(1);
    w.p.http.Refuse(Music(0));
    w.p.http.Answer(Music(1), "<html>gone</html>");
    w.p.http.Answer(Music(2), Mp3());
    Enter();
    w.p.RunFor(0.2);
    const auto& slots = w.Menu().MantraList;
    ASSERT_EQ(slots.size(), 3U);
    EXPECT_FALSE(slots[0]);
    EXPECT_FALSE(slots[1]);
    ASSERT_TRUE(slots[2]);
    EXPECT_EQ(GameDataManager::Instance->MantraList[2], slots[2]);
    EXPECT_TRUE(w.p.log.Has("#### Music download failed: " + Music(0)));
    EXPECT_TRUE(w.p.log.Has("#### Music file could not be decoded: " + Music(1)));
}

TEST_F(SponsorTest, MusicStillDownloadingWhenTheGameStartsStaysMissing) {
    w.p.http.Answer(VESKA_HOUSIE_API::GET_SPONSER_DATA, SponsorAnswer({"0"}, 2));
    AnswerImages(1);
    w.p.http.Hold(Music(0));
    Enter();
    w.p.RunFor(0.6);
    Close();
    EXPECT_EQ(w.p.Scene(), shell::kMainGameScene);
    const auto& store = GameDataManager::Instance->MantraList;
    ASSERT_EQ(store.size(), 2U);
    EXPECT_FALSE(store[0]);
    EXPECT_FALSE(store[1]);
    EXPECT_EQ(w.p.http.Cancelled(), 1U);
}

TEST_F(SponsorTest, TheEntryButtonFetchesOncePerVisit) {
    const std::string& url = VESKA_HOUSIE_API::GET_SPONSER_DATA;
    w.p.http.AnswerInTurn(url, {R"({"error":"true","message":"later"})",
                                R"({"error":"false","body":{"sponsor_logo":[],"music":[]}})",
                                SponsorAnswer({"3"}, 0)});
    AnswerImages(1);
    Enter();
    EXPECT_EQ(w.Text("LoadingScreen/Loader/LoadingText"), "Failed");
    w.p.RunFor(1.0);
    EXPECT_FALSE(w.Shown("LoadingScreen"));

    Enter();  // a refusal holds no logos: fetch again; no logos again: say so, lift the loader
    EXPECT_TRUE(w.Shown("LoadingScreen/StatusScreen"));
    EXPECT_FALSE(w.Shown("LoadingScreen/Loader"));
    EXPECT_FALSE(w.Text("LoadingScreen/StatusScreen/StatusText").empty());
    w.p.RunFor(1.0);
    EXPECT_FALSE(w.Shown("LoadingScreen"));
    EXPECT_FALSE(w.Shown("SponsorImagePanel"));

    Enter();
    w.p.Frame();
    EXPECT_TRUE(w.Shown("SponsorImagePanel"));
    w.Menu().OnClickEnterHereButton();  // logos held: nothing more
    w.p.Frame();
    EXPECT_EQ(w.p.http.RequestsTo(url).size(), 3U);
}

TEST_F(SponsorTest, BackFromTheGameTheMenuStartsAfreshAndTheClipsStay) {
    HOUSIE_SKIP_WITHOUT_THREADS("SDL's dummy audio device plays on one");
    ASSERT_TRUE(mixer.Open()) << mixer.Error();
    const std::string& url = VESKA_HOUSIE_API::GET_SPONSER_DATA;
    w.p.http.Answer(url, SponsorAnswer({"0"}, 1));
    AnswerImages(1);
    w.p.http.Answer(Music(0), Wav());
    Enter();
    w.p.RunFor(0.6);
    const std::vector<platform::ClipPtr> clips = GameDataManager::Instance->MantraList;
    ASSERT_EQ(clips.size(), 1U);
    ASSERT_TRUE(clips[0]);
    Close();
    ASSERT_EQ(w.p.Scene(), shell::kMainGameScene);

    w.p.engine.LoadScene(shell::kMainMenuScene);
    w.p.Frame();
    ASSERT_EQ(w.p.Scene(), shell::kMainMenuScene);
    ASSERT_TRUE(w.RunUntil([this] { return !w.Shown("LoadingScreen"); }));
    EXPECT_EQ(w.p.http.RequestsTo(VESKA_HOUSIE_API::VERSION_INFO).size(), 2U);
    EXPECT_EQ(w.p.http.RequestsTo(VESKA_HOUSIE_API::GET_USER_DETAILS).size(), 2U);
    EXPECT_TRUE(w.Shown("MainScreen"));
    EXPECT_EQ(w.p.engine.PersistentObjectCount(), 2U);  // still one store, one push manager
    EXPECT_EQ(GameDataManager::Instance->MantraList, clips);
    EXPECT_EQ(w.Menu().CurrentImageIndex, 0U);
    EXPECT_TRUE(w.Menu().SponsorsImageList.empty());

    Enter();  // a new visit fetches and downloads everything again
    EXPECT_EQ(w.p.http.RequestsTo(url).size(), 2U);
    w.p.RunFor(0.6);
    EXPECT_TRUE(w.Shown("SponsorImagePanel"));
    EXPECT_EQ(w.p.http.RequestsTo(Music(0)).size(), 2U);
}

TEST_F(SponsorTest, AnEmptySponsorAnswerEndsTheFetchesForThisVisit) {
    const std::string& url = VESKA_HOUSIE_API::GET_SPONSER_DATA;
    w.p.http.Answer(url, "");
    Enter();
    EXPECT_EQ(w.Text("LoadingScreen/Loader/LoadingText"), "Server Error");
    w.p.RunFor(1.0);
    EXPECT_FALSE(w.Shown("LoadingScreen"));
    Enter();
    w.p.Frame();
    EXPECT_FALSE(w.Shown("LoadingScreen"));
    EXPECT_EQ(w.p.http.RequestsTo(url).size(), 1U);
}

TEST_F(SponsorTest, ASponsorAnswerThatIsNotJsonSaysServerErrorAndMayBeAskedAgain) {
    const std::string& url = VESKA_HOUSIE_API::GET_SPONSER_DATA;
    w.p.http.Answer(url, "<html>Bad Gateway</html>");
    Enter();
    EXPECT_EQ(w.Text("LoadingScreen/Loader/LoadingText"), "Server Error");
    w.p.RunFor(1.0);
    EXPECT_FALSE(w.Shown("LoadingScreen"));
    Enter();  // the record is as it was: the next press asks again
    EXPECT_EQ(w.p.http.RequestsTo(url).size(), 2U);
}

}  // namespace
}  // namespace housie::menutest

#include <gtest/gtest.h>

#include "MenuWorld.h"

namespace housie::menutest {
namespace {

TEST(VersionCheckTest, OnlyTheExactTextFortyLetsTheProfileFlowStart) {
    const std::pair<std::string, bool> cases[] = {
        {"40", false}, {"41", true}, {"39", true}, {"40.0", true}, {"040", true}, {"40 ", true},
    };
    for (const auto& [code, update] : cases) {
        SCOPED_TRACE(code);
        MenuWorld w;
        w.Boot(VersionAnswer(code));
        EXPECT_TRUE(w.p.log.Has("#### GET VERSION : {\"version_code\":\"" + code));
        EXPECT_FALSE(w.Shown("LoadingScreen"));
        EXPECT_EQ(w.Shown("UpdateScreen"), update);
        EXPECT_EQ(w.Shown("RegisterScreen"), !update);  // no stored profile
        w.p.RunFor(5);
        EXPECT_EQ(w.Shown("UpdateScreen"), update);  // it never goes away
    }
}

TEST(VersionCheckTest, NumbersFromTheBackendKeepTheirText) {
    MenuWorld w;
    w.Boot(R"({"version_code":40.0})");
    EXPECT_TRUE(w.Shown("UpdateScreen"));
    MenuWorld same;
    same.Boot(R"({"version_code":40})");
    EXPECT_FALSE(same.Shown("UpdateScreen"));
    EXPECT_TRUE(same.Shown("RegisterScreen"));
}

TEST(VersionCheckTest, NoUsableAnswerSaysSoAndOffersToTryAgainOrQuit) {
    const std::pair<const char*, const char*> cases[] = {
        {"empty (server down, refused, HTTP 500)", ""},
        {"not JSON", "<html>502</html>"},
        {"another server's record", R"({"error":"true","message":"Not found"})"},
    };
    for (const auto& [what, answer] : cases) {
        SCOPED_TRACE(what);
        MenuWorld w;
        w.StoreProfile(Profile("9876543210"));
        w.Boot(answer);
        w.p.RunFor(2);
        EXPECT_TRUE(w.Shown("ServerErrorScreen"));
        EXPECT_FALSE(w.Shown("LoadingScreen"));
        EXPECT_FALSE(w.Shown("UpdateScreen"));
        EXPECT_FALSE(w.Shown("MainScreen"));
        EXPECT_TRUE(w.p.log.Has("#### Version check failed: no version in the answer"));
        EXPECT_TRUE(w.p.http.RequestsTo(VESKA_HOUSIE_API::GET_USER_DETAILS).empty());

        // The server is back: trying again goes on with the profile.
        w.p.http.Answer(VESKA_HOUSIE_API::VERSION_INFO, VersionAnswer("40"));
        w.p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS, backend::ToJson(Profile("9876543210")));
        w.p.Press(w.W("ServerErrorScreen/TryAgainButton"));
        w.p.Frame();
        EXPECT_FALSE(w.Shown("ServerErrorScreen"));
        EXPECT_TRUE(w.Shown("MainScreen"));
        EXPECT_EQ(w.p.http.RequestsTo(VESKA_HOUSIE_API::VERSION_INFO).size(), 2U);
    }
    MenuWorld w;
    w.Boot("");
    w.p.Press(w.W("ServerErrorScreen/QuitButton"));
    EXPECT_EQ(w.p.device.Quits(), 1);
}

TEST(EndpointsTest, ABaseAddressWithoutItsFinalSlashGetsOne) {
    backend::VESKA_HOUSIE_API::Configure({.baseUrl = "http://127.0.0.1:9/housie-api/public"});
    EXPECT_EQ(VESKA_HOUSIE_API::VERSION_INFO, "http://127.0.0.1:9/housie-api/public/updateapp");
    EXPECT_EQ(VESKA_HOUSIE_API::GET_CLAIMED_USER_LIST,
              "http://127.0.0.1:9/housie-api/public/claimuserlist?room_id=");
    backend::VESKA_HOUSIE_API::Configure({});
    EXPECT_EQ(VESKA_HOUSIE_API::VERSION_INFO, "http://127.0.0.1:8080/housie-api/public/updateapp");
}

TEST(MenuTest, TheBackKeyQuitsAtOnceEvenDuringARequest) {
    MenuWorld w;
    w.p.http.Hold(VESKA_HOUSIE_API::VERSION_INFO);
    w.Boot();
    ASSERT_TRUE(w.Shown("LoadingScreen/Loader"));
    w.p.Back();
    EXPECT_EQ(w.p.device.Quits(), 1);
    EXPECT_EQ(w.p.log.Lines().back(), "Quit");
}

TEST(MenuTest, AStartInTheMenuGoesToTheSplashFirst) {
    MenuWorld w;
    w.p.engine.Boot(shell::kMainMenuScene);
    EXPECT_EQ(menu::MainMenuManager::Instance, nullptr);
    w.p.Frame();
    EXPECT_EQ(w.p.Scene(), shell::kSplashScreen);
    EXPECT_TRUE(w.p.http.RequestsTo(VESKA_HOUSIE_API::VERSION_INFO).empty());
    w.p.RunFor(1.1);
    EXPECT_EQ(w.p.Scene(), shell::kMainMenuScene);
    EXPECT_NE(menu::MainMenuManager::Instance, nullptr);
}

TEST(MenuTest, LinkButtonsOpenTheirAddressesThroughTheDevice) {
    MenuWorld w;
    w.StoreProfile(Profile("9876543210"));
    w.p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS, backend::ToJson(Profile("9876543210")));
    w.Boot();
    w.p.Frame();
    ASSERT_TRUE(w.Shown("MainScreen"));
    for (const char* link :
         {"KnowMoreButton", "HousieSupportButton", "VideoTutorialButton", "PrivacyPolicyButton"}) {
        w.p.Press(w.W(std::string("MainScreen/") + link));
    }
    EXPECT_EQ(
        w.p.device.OpenedUrls(),
        (std::vector<std::string>{VESKA_HOUSIE_API::KnowMoreURL, VESKA_HOUSIE_API::HousieSupportURL,
                                  VESKA_HOUSIE_API::VideoURL, VESKA_HOUSIE_API::PRIVACY_POLICY}));

    w.p.Press(w.W("MainScreen/HowToPlayButton"));
    EXPECT_TRUE(w.Shown("HowToPlayScreen"));
    w.p.Press(w.W("HowToPlayScreen/BackButton"));
    EXPECT_FALSE(w.Shown("HowToPlayScreen"));
}

TEST(MenuTest, TheUpdateScreenLeadsToTheStore) {
    MenuWorld w;
    w.Boot(VersionAnswer("41"));
    w.p.Press(w.W("UpdateScreen/StoreButton"));
    EXPECT_EQ(w.p.device.OpenedUrls(), std::vector<std::string>{VESKA_HOUSIE_API::STORE_URL});
}

TEST(MenuTest, AStatusMessageIsTakenDownByTheFirstScheduledHide) {
    MenuWorld w;
    w.Boot();
    w.Menu().OnClickGoButton();  // empty form
    EXPECT_EQ(w.Text("LoadingScreen/StatusScreen/StatusText"), "Name is Required");
    w.p.RunFor(0.5);
    w.Input("RegisterScreen/UsernameInput") = "Asha";
    w.Menu().OnClickGoButton();
    EXPECT_EQ(w.Text("LoadingScreen/StatusScreen/StatusText"),
              "Mobile number or email is Required");
    w.p.RunFor(0.52);  // one second after the first message
    EXPECT_FALSE(w.Shown("LoadingScreen"));
}

}  // namespace
}  // namespace housie::menutest

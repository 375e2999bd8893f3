#include <gtest/gtest.h>

#include <map>

#include "app/Settings.h"

namespace housie::app {
namespace {

std::map<std::string, std::string>& FakeEnv() {
    static std::map<std::string, std::string> env;
    return env;
}

std::optional<std::string> Lookup(const char* name) {
    auto it = FakeEnv().find(name);
    return it == FakeEnv().end() ? std::nullopt : std::optional(it->second);
}

TEST(SettingsTest, FlagsWinOverTheEnvironmentWhichWinsOverDefaults) {
    FakeEnv() = {{"HOUSIE_BASE_URL", "http://env/housie-api/public/"},
                 {"HOUSIE_SOCKET_URL", "http://env:3000"},
                 {"HOUSIE_HEADLESS", "1"}};
    auto s = ParseSettings({"--base-url", "http://flag/housie-api/public/", "--seconds=2.5",
                            "--log", "out.log", "--push=unavailable", "--http-timeout", "7.5"},
                           Lookup);
    ASSERT_TRUE(s.ok()) << s.error().message;
    EXPECT_EQ(s->endpoints.baseUrl, "http://flag/housie-api/public/");
    EXPECT_EQ(s->endpoints.socketUrl, "http://env:3000");
    EXPECT_EQ(s->endpoints.privacyUrl, backend::EndpointSettings{}.privacyUrl);
    EXPECT_TRUE(s->headless);
    EXPECT_EQ(s->seconds, 2.5);
    EXPECT_EQ(s->logFile, "out.log");
    EXPECT_EQ(s->push, PushMode::Unavailable);
    EXPECT_EQ(s->httpTimeoutSeconds, 7.5);
}

TEST(SettingsTest, BadInputNamesTheFlag) {
    FakeEnv() = {{"HOUSIE_SECONDS", "soon"}};
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--nope"}, "unknown flag --nope"},
        {{"--seconds"}, "--seconds needs S"},
        {{"--seconds", "-1"}, "--seconds needs a number"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--push", "maybe"}, "--push takes available or unavailable"},
        {{"--http-timeout", "0"}, "--http-timeout needs a number of seconds"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--games", "-1"}, "--games needs a whole number"},
        {{"--window-size", "540"}, "--window-size takes WIDTHxHEIGHT"},
        {{"--window-size", "10x10"}, "--window-size takes WIDTHxHEIGHT"},
        {{}, "(from HOUSIE_SECONDS)"},
    };
    for (const auto& [args, message] : cases) {
        auto s = ParseSettings(args, Lookup);
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.error().message.find(message), std::string::npos) << s.error().message;
    }
}

TEST(SettingsTest, GamesWindowSizeAndTheShortHelpFlag) {
    FakeEnv() = {{"HOUSIE_GAMES", "2"}};
    auto s = ParseSettings({"--window-size", "540x960", "-h"}, Lookup);
    ASSERT_TRUE(s.ok()) << s.error().message;
    EXPECT_EQ(s->games, 2);
    EXPECT_EQ(s->windowWidth, 540);
    EXPECT_EQ(s->windowHeight, 960);
    EXPECT_TRUE(s->help);
}

TEST(SettingsTest, HelpListsEveryFlagWithItsVariable) {
    const std::string help = HelpText();
    for (const char* flag :
         {"--base-url URL", "--socket-url", "--know-more-url", "--support-url", "--video-url",
          "--privacy-url", "--store-url", "--data-dir DIR", "--headless", "--log FILE",
          "--seconds S", "--screenshots DIR", "HOUSIE_BASE_URL", "--games N", "--window-size WxH",
          "default: http://127.0.0.1:3000", "default: 4; env HOUSIE_SOCKET_PROTOCOL"}) {
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    }
}

}  // namespace
}  // namespace housie::app

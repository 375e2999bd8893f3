// The player's secret at rest and in the log.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "adapters/fake/FakeLog.h"
#include "adapters/fileprefs/FilePrefs.h"
#include "backend/PlayerSecret.h"
#include "support/TempDir.h"

namespace housie::backend {
namespace {

const std::string kSecret = "Zq81xVbN3kLmPo0aSd7fGh2jKl4ZxCvBnM5qWeRtY6u";

TEST(PlayerSecretTest, IsKeptInAFileOnlyItsOwnerCanRead) {
    const housie::testing::TempDir temp("housie-secret");
    const auto dir = temp.Path() / "data";
    fake::FakeLog log;
    {
        fileprefs::FilePrefs prefs(dir.string(), log);
        ASSERT_TRUE(KeepSecret(prefs, log, kSecret));
    }
    struct stat info {};
    ASSERT_EQ(::stat((dir / "prefs.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    fileprefs::FilePrefs again(dir.string(), log);
    EXPECT_EQ(StoredSecret(again), kSecret);
    EXPECT_EQ(AuthorizationFor(again), "Bearer " + kSecret);
    EXPECT_EQ(SocketAuthFor(again), R"({"token":")" + kSecret + "\"}");
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find(kSecret.substr(0, 8)), std::string::npos) << line;
    }
}

TEST(PlayerSecretTest, OnlyAValueFitForAHeaderLineIsSent) {
    const std::pair<std::string, bool> cases[] = {
        {kSecret, true},
        {"abcdEFGH1234-_+/=.~", true},
        {"", false},
        {"short", false},
        {std::string(513, 'a'), false},
        {"abcdefghijklmnop\r\nX-Evil: 1", false},
        {"abcdefghijklmnop qrstu", false},
        {"abcdefghijklmnop\"}", false},
    };
    for (const auto& [secret, fit] : cases) {
        EXPECT_EQ(IsPlayerSecret(secret), fit) << secret;
    }
}

TEST(PlayerSecretTest, TheLogShowsOnlyTheFirstCharactersAndTheLength) {
    EXPECT_EQ(ShortSecret(kSecret), "Zq81... (43 chars)");
    EXPECT_EQ(ShortSecret("493817"), "4... (6 chars)");
    EXPECT_EQ(ShortSecret("ab"), "... (2 chars)");
    const std::pair<std::string, std::string> texts[] = {
        {R"({"error":"false","user_secret":")" + kSecret + R"("})",
         R"x({"error":"false","user_secret":"Zq81... (43 chars)"})x"},
        {R"({"user_name":"A","otp" : "493817","user_secret":"x"})",
         R"x({"user_name":"A","otp" : "4... (6 chars)","user_secret":"... (1 chars)"})x"},
        {R"({"user_secret":"unterminated)", R"x({"user_secret":"...")x"},
        {R"({"error":"true","message":"user_secret"})",
         R"({"error":"true","message":"user_secret"})"},
        {"", ""},
    };
    for (const auto& [text, logged] : texts) {
        EXPECT_EQ(RedactCredentials(text), logged) << text;
    }
}

}  // namespace
}  // namespace housie::backend

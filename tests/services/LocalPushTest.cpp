#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "adapters/fake/FakeLog.h"
#include "adapters/localpush/LocalPush.h"
#include "adapters/localpush/TokenFile.h"
#include "support/Threads.h"

namespace housie::localpush {
namespace {

namespace fs = std::filesystem;
using platform::PushDependencyStatus;

struct LocalPushTest : ::testing::Test {
    LocalPushTest() {
        std::string tmpl = (fs::temp_directory_path() / "housie-push-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        dataDir = dir / "data";  // not there yet: the client makes it
    }
    ~LocalPushTest() override { fs::remove_all(dir); }

    // Subscribes a token handler, runs one poll and returns what was delivered.
    std::vector<std::string> TokensAtStart(LocalPush& push) {
        std::vector<std::string> tokens;
        push.OnTokenReceived([&](const std::string& t) { tokens.push_back(t); });
        EXPECT_TRUE(tokens.empty()) << "delivered inside the subscribing call";
        push.Poll();
        push.OnTokenReceived({});
        return tokens;
    }

    fs::path dir;
    fs::path dataDir;
    fake::FakeLog log;
};

TEST_F(LocalPushTest, FirstRunMakesATokenThatLaterRunsKeep) {
    auto first = MakeLocalPush(dataDir, std::nullopt, true, log);
    const auto tokens = TokensAtStart(*first);
    ASSERT_EQ(tokens.size(), 1U);
    EXPECT_EQ(tokens[0].size(), 64U);
    EXPECT_EQ(tokens[0].find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);

    const fs::path file = dataDir / kTokenFileName;
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    auto second = MakeLocalPush(dataDir, std::nullopt, true, log);
    EXPECT_EQ(TokensAtStart(*second), tokens);
    EXPECT_NE(NewToken(), tokens[0]);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.find(tokens[0]), std::string::npos) << line;
    }
}

TEST_F(LocalPushTest, TheSettingsTokenWinsAndIsNotStored) {
    auto push = MakeLocalPush(dataDir, "token-from-settings", true, log);
    EXPECT_EQ(TokensAtStart(*push), std::vector<std::string>{"token-from-settings"});
    EXPECT_FALSE(fs::exists(dataDir / kTokenFileName));
    // An empty setting is no setting.
    auto plain = MakeLocalPush(dataDir, "", true, log);
    EXPECT_EQ(TokensAtStart(*plain).at(0).size(), 64U);
}

TEST_F(LocalPushTest, ABrokenTokenFileIsReplaced) {
    fs::create_directories(dataDir);
    std::ofstream(dataDir / kTokenFileName) << "not a token!\n";
    auto push = MakeLocalPush(dataDir, std::nullopt, true, log);
    EXPECT_EQ(TokensAtStart(*push).at(0).size(), 64U);
    EXPECT_TRUE(log.Has("Push: the token file is unreadable, making a new token: "));
}

TEST_F(LocalPushTest, UnavailableClientReportsItAndDeliversNothing) {
    auto push = MakeLocalPush(dataDir, "t", false, log);
    std::optional<PushDependencyStatus> status;
    push->CheckDependencies([&](PushDependencyStatus s) { status = s; });
    EXPECT_FALSE(status);
    EXPECT_TRUE(TokensAtStart(*push).empty());
    EXPECT_EQ(status, PushDependencyStatus::UnavailableDisabled);
    EXPECT_EQ(platform::StatusName(*status), "UnavailableDisabled");

    auto available = MakeLocalPush(dataDir, "t", true, log);
    available->CheckDependencies([&](PushDependencyStatus s) { status = s; });
    available->Poll();
    EXPECT_EQ(status, PushDependencyStatus::Available);
}

TEST_F(LocalPushTest, StartupTokenFollowsTheRegistrationFlag) {
    auto push = MakeLocalPush(dataDir, "t", true, log);
    push->SetTokenRegistrationOnInitEnabled(false);
    EXPECT_FALSE(push->TokenRegistrationOnInitEnabled());
    std::vector<std::string> tokens;
    push->OnTokenReceived([&](const std::string& t) { tokens.push_back(t); });
    push->Poll();
    EXPECT_TRUE(tokens.empty());
    push->SetTokenRegistrationOnInitEnabled(true);
    push->Poll();
    push->SetTokenRegistrationOnInitEnabled(false);
    push->SetTokenRegistrationOnInitEnabled(true);
    push->Poll();
    EXPECT_EQ(tokens, std::vector<std::string>{"t"});  // once per start
    push->InjectToken("t2");
    push->Poll();
    EXPECT_EQ(tokens, (std::vector<std::string>{"t", "t2"}));
}

TEST_F(LocalPushTest, PermissionRequestCompletesAtTheNextPoll) {
    auto push = MakeLocalPush(dataDir, "t", true, log);
    std::optional<platform::PushTaskResult> result;
    push->RequestNotificationPermission([&](const platform::PushTaskResult& r) { result = r; });
    EXPECT_FALSE(result);
    push->Poll();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->state, platform::PushTaskState::Completed);
    EXPECT_TRUE(result->errors.empty());
}

TEST_F(LocalPushTest, MessagesFromAnyThreadArriveInOrderOnThePollingThread) {
    HOUSIE_SKIP_WITHOUT_THREADS("the messages come from one");
    auto push = MakeLocalPush(dataDir, "t", true, log);
    std::vector<std::string> got;
    const auto pollingThread = std::this_thread::get_id();
    push->OnMessageReceived([&](const platform::PushMessage& m) {
        EXPECT_EQ(std::this_thread::get_id(), pollingThread);
        got.push_back(m.from);
    });
    std::thread sender([&] {
        for (int i = 0; i < 50; ++i) {
            push->InjectMessage({.from = std::to_string(i)});
        }
    });
    while (got.size() < 50) {
        push->Poll();
        std::this_thread::yield();
    }
    sender.join();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(got[static_cast<std::size_t>(i)], std::to_string(i));
    }
}

}  // namespace
}  // namespace housie::localpush

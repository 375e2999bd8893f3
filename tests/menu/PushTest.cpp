#include <gtest/gtest.h>

#include <filesystem>

#include "MenuWorld.h"
#include "adapters/localpush/LocalPush.h"
#include "push/FCM_TokenManager.h"

namespace housie::menutest {
namespace {

using platform::PushMessage;
using push::FCM_TokenManager;

const std::string kToken = "fcmTOKEN-0123456789abcdefghijklmnopqrstuvwxyz";

// The log lines from the last "Received a new message" on.
std::vector<std::string> MessageLines(const fake::FakeLog& log) {
    const auto lines = log.Lines();
    auto it = std::find(lines.rbegin(), lines.rend(), "Received a new message");
    return {it.base() - 1, lines.end()};
}

struct PushTest : ::testing::Test {
    MenuWorld w;
    void BootSplash() {
        w.p.http.Answer(VESKA_HOUSIE_API::VERSION_INFO, VersionAnswer("40"));
        w.p.engine.Boot(shell::kSplashScreen);
    }
    std::vector<platform::HttpRequest> Uploads() {
        return w.p.http.RequestsTo(VESKA_HOUSIE_API::UPDATE_DEVICE_TOKEN);
    }
    void ExpectTokenNeverLoggedWhole() {
        for (const auto& line : w.p.log.Lines()) {
            EXPECT_EQ(line.find(kToken), std::string::npos) << line;
        }
    }
};

TEST_F(PushTest, TheSplashSetsUpTheClientAndTheManagerPersists) {
    BootSplash();
    ASSERT_NE(FCM_TokenManager::Instance, nullptr);
    EXPECT_TRUE(w.p.push.Subscribed());
    EXPECT_EQ(w.p.push.PermissionRequests(), 1);
    EXPECT_TRUE(w.p.log.Has("Firebase Messaging Initialized"));
    EXPECT_TRUE(w.p.log.Has("RequestPermissionAsync completed"));
    FCM_TokenManager* manager = FCM_TokenManager::Instance;
    w.RunUntil([this] { return w.p.Scene() == shell::kMainMenuScene; });
    EXPECT_EQ(FCM_TokenManager::Instance, manager);
    EXPECT_EQ(w.p.engine.PersistentObjectCount(), 2U);  // the store and the manager
}

TEST_F(PushTest, WithoutItsDependenciesNothingIsSubscribed) {
    w.p.push.SetStatus(platform::PushDependencyStatus::UnavailableOther);
    BootSplash();
    EXPECT_TRUE(w.p.log.Has("Could not resolve all Firebase dependencies: UnavailableOther"));
    EXPECT_FALSE(w.p.push.Subscribed());
    EXPECT_EQ(w.p.push.PermissionRequests(), 0);
    w.p.push.DeliverToken(kToken);
    EXPECT_FALSE(w.p.prefs.HasKey(GameDataManager::DEVICE_TOKEN_KEY));
}

TEST_F(PushTest, ATokenInTheSplashIsStoredAndSentAfterTheNextLookup) {
    w.StoreProfile(Profile("9876543210"));
    w.p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS, backend::ToJson(Profile("9876543210")));
    BootSplash();
    w.p.push.DeliverToken(kToken);
    EXPECT_EQ(w.p.prefs.Saved().at(GameDataManager::DEVICE_TOKEN_KEY), kToken);
    EXPECT_TRUE(w.p.log.Has("#### Received Registration Token: fcmTOK... (45 chars)"));
    EXPECT_TRUE(Uploads().empty());

    w.RunUntil([this] { return !Uploads().empty(); });
    EXPECT_EQ(w.p.Scene(), shell::kMainMenuScene);
    EXPECT_EQ(Uploads()[0].body, R"({"user_id":"9876543210","fcm_token":")" + kToken + "\"}");
    ExpectTokenNeverLoggedWhole();
}

TEST_F(PushTest, ATokenInTheMenuIsSentAtOnceOnceThereIsAProfile) {
    BootSplash();
    w.RunUntil([this] { return w.p.Scene() == shell::kMainMenuScene; });
    w.p.Frame();
    ASSERT_TRUE(w.Shown("RegisterScreen"));
    w.p.push.DeliverToken(kToken);  // before registration: stored only
    EXPECT_EQ(w.p.prefs.GetString(GameDataManager::DEVICE_TOKEN_KEY), kToken);
    EXPECT_TRUE(Uploads().empty());

    w.StoreProfile(Profile("asha@example.com"));
    w.p.push.DeliverToken("second-token-abcdef");
    ASSERT_EQ(Uploads().size(), 1U);
    EXPECT_EQ(Uploads()[0].body,
              R"({"user_id":"asha@example.com","fcm_token":"second-token-abcdef"})");
    w.p.Frame();
    EXPECT_TRUE(w.p.log.Has("#### DEVICE TOKEN Response: "));
}

TEST_F(PushTest, ATokenInTheGameIsSentWithTheBackendIdByTheManager) {
    w.StoreProfile(Profile("9876543210"));
    BootSplash();
    w.RunUntil([this] { return w.p.Scene() == shell::kMainMenuScene; });
    w.p.engine.LoadScene(shell::kMainGameScene);
    w.p.Frame();
    ASSERT_EQ(w.p.Scene(), shell::kMainGameScene);
    const std::size_t before = Uploads().size();
    w.p.http.Answer(VESKA_HOUSIE_API::UPDATE_DEVICE_TOKEN, R"({"error":"false"})");
    w.p.push.DeliverToken(kToken);
    ASSERT_EQ(Uploads().size(), before + 1);
    EXPECT_EQ(Uploads().back().body, R"({"user_id":"5685","fcm_token":")" + kToken + "\"}");
    w.p.Frame();
    EXPECT_EQ(w.p.log.Lines().back(), R"(Response: {"error":"false"})");
    EXPECT_FALSE(w.p.log.Has("#### DEVICE TOKEN REQUEST: "));
    ExpectTokenNeverLoggedWhole();
}

TEST_F(PushTest, MessagesAreLoggedLineByLine) {
    BootSplash();
    w.p.push.DeliverMessage(
        PushMessage{.from = "1234", .data = {{"room", "12"}, {"kind", "reminder"}}});
    EXPECT_EQ(MessageLines(w.p.log),
              (std::vector<std::string>{"Received a new message", "from: 1234",
                                        "data:", "  room: 12", "  kind: reminder"}));

    w.p.push.DeliverMessage(PushMessage{
        .notification =
            platform::PushNotification{
                .title = "Game at 8", .body = "Join the room", .androidChannelId = "housie"},
        .link = "https://housie.test/room"});
    EXPECT_EQ(MessageLines(w.p.log),
              (std::vector<std::string>{"Received a new message", "title: Game at 8",
                                        "body: Join the room", "android channel_id: housie",
                                        "link: https://housie.test/room"}));
}

TEST_F(PushTest, PermissionOutcomesAreLogged) {
    w.p.push.SetPermissionResult(
        {.state = platform::PushTaskState::Faulted,
         .errors = {{.code = "InvalidRecipient", .text = "no such device"}, {.text = "plain"}}});
    BootSplash();
    const auto lines = w.p.log.Lines();
    auto at = std::find(lines.begin(), lines.end(), "RequestPermissionAsync encounted an error.");
    ASSERT_NE(at, lines.end());
    ASSERT_GE(lines.end() - at, 3);
    EXPECT_EQ(at[1], "Error.InvalidRecipient: no such device");
    EXPECT_EQ(at[2], "plain");

    MenuWorld again;
    again.p.push.SetPermissionResult({.state = platform::PushTaskState::Canceled});
    again.p.engine.Boot(shell::kSplashScreen);
    EXPECT_TRUE(again.p.log.Has("RequestPermissionAsync canceled."));
}

TEST_F(PushTest, TogglingRegistrationAtStartUpIsLogged) {
    BootSplash();
    FCM_TokenManager::Instance->ToggleTokenOnInit();
    EXPECT_FALSE(w.p.push.TokenRegistrationOnInitEnabled());
    EXPECT_EQ(w.p.log.Lines().back(), "Set TokenRegistrationOnInitEnabled to False");
    FCM_TokenManager::Instance->ToggleTokenOnInit();
    EXPECT_EQ(w.p.log.Lines().back(), "Set TokenRegistrationOnInitEnabled to True");
}

// Services over a world's platform with another push client.
engine::Services WithPush(MenuWorld& w, platform::IPushClient& push) {
    fake::FakePlatform& p = w.p;
    return {p.engine,   p.engine, p.audio,  p.device, p.prefs,   p.http,
            p.pictures, p.random, *p.regex, p.log,    p.sockets, push};
}

TEST(PushLifetimeTest, TheManagerUnsubscribesWhenTheAppEnds) {
    fake::FakePush push;
    auto w = std::make_unique<MenuWorld>();
    engine::Services services = WithPush(*w, push);
    w->p.engine.RegisterScene("Host",
                              [&](engine::SceneBuilder& b) { b.Add<FCM_TokenManager>(services); });
    w->p.engine.Boot("Host");
    EXPECT_TRUE(push.Subscribed());
    w.reset();  // the app ends, the manager with it
    EXPECT_FALSE(push.AnySubscribed());
    EXPECT_EQ(FCM_TokenManager::Instance, nullptr);
}

// The app's own push client behind the manager: the token made on first run reaches the store.
TEST(LocalPushAppTest, TheStoredTokenArrivesInTheSplash) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "housie-menu-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(tmpl.data());
    fake::FakeLog pushLog;
    auto push = localpush::MakeLocalPush(dir, std::nullopt, true, pushLog);
    auto w = std::make_unique<MenuWorld>();
    engine::Services services = WithPush(*w, *push);
    w->p.engine.AddPoller([&push] { push->Poll(); });
    w->p.engine.RegisterScene("Host",
                              [&](engine::SceneBuilder& b) { b.Add<FCM_TokenManager>(services); });
    w->p.engine.Boot("Host");
    EXPECT_TRUE(
        w->RunUntil([&] { return w->p.prefs.HasKey(GameDataManager::DEVICE_TOKEN_KEY); }, 1));
    const std::string token = w->p.prefs.GetString(GameDataManager::DEVICE_TOKEN_KEY);
    EXPECT_EQ(token.size(), 64U);
    EXPECT_TRUE(w->p.log.Has("RequestPermissionAsync completed"));
    EXPECT_TRUE(
        w->p.log.Has("#### Received Registration Token: " + token.substr(0, 6) + "... (64 chars)"));
    w.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace housie::menutest

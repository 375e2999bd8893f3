#include "push/FCM_TokenManager.h"

#include "backend/Exchanges.h"
#include "menu/MainMenuManager.h"
#include "shell/GameDataManager.h"
#include "shell/SceneNames.h"

namespace housie::push {

using shell::GameDataManager;

FCM_TokenManager::FCM_TokenManager(engine::Services& services)
    : services_(services), scope_(services.scheduler) {}

FCM_TokenManager::~FCM_TokenManager() {
    // The two subscribed handlers capture this without checking alive_, so they must be cleared
    // before the object goes. An object that never subscribed leaves the client's handlers alone.
    if (subscribed_) {
        services_.push.OnMessageReceived({});
        services_.push.OnTokenReceived({});
    }
    // Another object's Awake() may have taken over Instance, which must then stay as it is.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void FCM_TokenManager::Awake() {
    services_.scenes.KeepAcrossLoads(*this);
    Instance = this;
}

void FCM_TokenManager::Start() {
    // The answer may come after this object is gone; the weak pointer is checked before this is
    // touched.
    std::weak_ptr<bool> alive = alive_;
    services_.push.CheckDependencies([this, alive](platform::PushDependencyStatus status) {
        if (alive.expired()) {
            return;
        }
        if (status == platform::PushDependencyStatus::Available) {
            InitializeFirebase();
        } else {
            services_.log.Write("Could not resolve all Firebase dependencies: ",
                                platform::StatusName(status));
        }
    });
}

void FCM_TokenManager::InitializeFirebase() {
    platform::IPushClient& push = services_.push;
    push.OnMessageReceived(
        [this](const platform::PushMessage& e) { OnMessageReceived(services_.push, e); });
    push.OnTokenReceived(
        [this](const std::string& token) { OnTokenReceived(services_.push, token); });
    subscribed_ = true;
    services_.log.Write("Firebase Messaging Initialized");
    std::weak_ptr<bool> alive = alive_;
    push.RequestNotificationPermission([this, alive](const platform::PushTaskResult& task) {
        if (!alive.expired()) {
            LogTaskCompletion(task, "RequestPermissionAsync");
        }
    });
}

// Logs the outcome and returns true only for Completed. A faulted task gets one more line for each
// of its errors.
bool FCM_TokenManager::LogTaskCompletion(const platform::PushTaskResult& task,
                                         std::string_view operation) {
    platform::ILog& log = services_.log;
    switch (task.state) {
        case platform::PushTaskState::Canceled:
            log.Write(operation, " canceled.");
            return false;
        case platform::PushTaskState::Faulted:
            log.Write(operation, " encounted an error.");
            for (const platform::PushError& error : task.errors) {
                // A code of Timeout gives the prefix "Error.Timeout: "; an error without a code is
                // logged as its bare text.
                const std::string prefix = error.code ? "Error." + *error.code + ": " : "";
                log.Write(prefix, error.text);
            }
            return false;
        case platform::PushTaskState::Completed:
            log.Write(operation, " completed");
            return true;
    }
    return false;
}

void FCM_TokenManager::OnTokenReceived(platform::IPushClient& /*sender*/,
                                       const std::string& token) {
    // The token is a credential: the log gets its start and its length only.
    services_.log.Write("#### Received Registration Token: ", menu::ShortToken(token));
    // Must come before the upload below, because UpdateFCM_Manually() reads the token back from
    // the preferences.
    services_.prefs.SetString(GameDataManager::DEVICE_TOKEN_KEY, token);
    services_.prefs.Save();
    const std::string& scene = services_.scenes.ActiveSceneName();
    if (scene == shell::kMainMenuScene) {
        // The menu scene can be active while no manager is registered; the token then just stays
        // stored.
        if (menu::MainMenuManager::Instance != nullptr) {
            menu::MainMenuManager::Instance->UpdateMyDeviceToken();
        }
    } else if (scene == shell::kMainGameScene) {
        UpdateFCM_Manually();
    }
    // Elsewhere (the splash scene) the menu uploads it after its next successful lookup.
}

// The request is turned into JSON before the task starts, so a later call that refills the shared
// request object does not alter a body already on its way.
void FCM_TokenManager::UpdateFCM_Manually() {
    DeviceToken_update_RequestInstance.user_id = GameDataManager::user_id;
    DeviceToken_update_RequestInstance.fcm_token =
        services_.prefs.GetString(GameDataManager::DEVICE_TOKEN_KEY);
    scope_.Start(UpdateFCM_Manually_Co(backend::ToJson(DeviceToken_update_RequestInstance)));
}

engine::Task<> FCM_TokenManager::UpdateFCM_Manually_Co(std::string Bodyjson) {
    return menu::UploadDeviceToken(services_.http, services_.log, services_.prefs, screen_,
                                   backend::exchanges::UpdateFCM_Manually, std::move(Bodyjson));
}

void FCM_TokenManager::OnMessageReceived(platform::IPushClient& /*sender*/,
                                         const platform::PushMessage& e) {
    platform::ILog& log = services_.log;
    log.Write("Received a new message");
    if (e.notification) {
        log.Write("title: ", e.notification->title);
        log.Write("body: ", e.notification->body);
        if (e.notification->androidChannelId) {
            log.Write("android channel_id: ", *e.notification->androidChannelId);
        }
    }
    if (!e.from.empty()) {
        log.Write("from: ", e.from);
    }
    if (e.link) {
        log.Write("link: ", *e.link);
    }
    // The heading and the pairs appear only when the message carries data, one line for each key.
    if (!e.data.empty()) {
        log.Write("data:");
        for (const auto& [key, value] : e.data) {
            log.Write("  " + key + ": ", value);
        }
    }
}

// Reads the present setting, stores its opposite and logs the new value, so two calls restore the
// first state.
void FCM_TokenManager::ToggleTokenOnInit() {
    const bool enabled = !services_.push.TokenRegistrationOnInitEnabled();
    services_.push.SetTokenRegistrationOnInitEnabled(enabled);
    services_.log.Write("Set TokenRegistrationOnInitEnabled to ", enabled ? "True" : "False");
}

}  // namespace housie::push

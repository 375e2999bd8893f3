// The menu's device-token upload: the stored token with the stored profile's mobile number.

#include "backend/Exchanges.h"
#include "menu/MainMenuManager.h"
#include "shell/GameDataManager.h"
#include "shell/StoredProfile.h"

namespace housie::menu {

using shell::GameDataManager;

void MainMenuManager::UpdateMyDeviceToken() {
    platform::IPrefs& prefs = services_.prefs;
    if (!prefs.HasKey(GameDataManager::UserKey) ||
        !prefs.HasKey(GameDataManager::DEVICE_TOKEN_KEY)) {
        return;
    }
    auto stored = shell::ReadStoredProfile(prefs);
    if (!stored) {
        services_.log.Write("#### Stored profile unreadable, device token not sent: ",
                            stored.error().message);
        return;
    }
    CreateOrUpdateProfileResponseInstance = std::move(*stored);
    DeviceToken_update_RequestInstance.user_id =
        CreateOrUpdateProfileResponseInstance.body.user_mobile;
    DeviceToken_update_RequestInstance.fcm_token =
        prefs.GetString(GameDataManager::DEVICE_TOKEN_KEY);
    std::string body = backend::ToJson(DeviceToken_update_RequestInstance);
    services_.log.Write("#### DEVICE TOKEN REQUEST: ",
                        RequestForLog(DeviceToken_update_RequestInstance));
    scope_.Start(UpdateMyDeviceTokenCo(std::move(body)));
}

engine::Task<> MainMenuManager::UpdateMyDeviceTokenCo(std::string Bodyjson) {
    return UploadDeviceToken(services_.http, services_.log, services_.prefs, screen_,
                             backend::exchanges::UpdateMyDeviceToken, std::move(Bodyjson));
}

}  // namespace housie::menu

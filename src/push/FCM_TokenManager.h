#pragma once
// The push-token manager: sets up the push client at start-up, keeps every registration token
// in the preferences store and uploads it according to the scene on show; logs messages.
// Created in the splash scene; lives for the whole process.

#include <memory>
#include <string>
#include <string_view>

#include "backend/Exchange.h"
#include "engine/Scheduler.h"
#include "engine/Services.h"
#include "menu/DeviceTokenRecords.h"

namespace housie::push {

class FCM_TokenManager : public engine::SceneObject {
  public:
    explicit FCM_TokenManager(engine::Services& services);
    ~FCM_TokenManager() override;

    // Marks the manager to persist, then makes it the instance.
    void Awake() override;

    // Writes the message to the debug log.
    virtual void OnMessageReceived(platform::IPushClient& sender, const platform::PushMessage& e);
    // Stores the token and uploads it: from the menu with the stored mobile number, from the
    // game with the backend id; in other scenes it waits for the menu's next lookup.
    virtual void OnTokenReceived(platform::IPushClient& sender, const std::string& token);

    // Flips the client's automatic token registration at start-up and logs the new setting.
    void ToggleTokenOnInit();

    static inline FCM_TokenManager* Instance = nullptr;

    menu::DeviceToken_update_Request DeviceToken_update_RequestInstance;

  protected:
    // The start-up operation: checks the push client's dependencies.
    void Start() override;
    // Logs how an asynchronous client call ended; true only for normal completion.
    bool LogTaskCompletion(const platform::PushTaskResult& task, std::string_view operation);

  private:
    class NoScreen final : public backend::ExchangeScreen {
      public:
        void ShowLoading() override {}
        void HideLoading() override {}
        void SetLoadingText(std::string_view) override {}
        void HideLoadingLater(double) override {}
    };

    void InitializeFirebase();
    void UpdateFCM_Manually();
    engine::Task<> UpdateFCM_Manually_Co(std::string Bodyjson);

    engine::Services& services_;
    bool subscribed_ = false;
    // Completions of the client's asynchronous calls check this before touching the manager.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    NoScreen screen_;
    engine::Scope scope_;
};

}  // namespace housie::push

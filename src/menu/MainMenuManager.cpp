#include "menu/MainMenuManager.h"

#include "backend/Endpoints.h"
#include "backend/Exchanges.h"
#include "converter/IConverter.h"
#include "engine/WidgetText.h"
#include "shell/SplashScreenManager.h"

namespace housie::menu {

using backend::VESKA_HOUSIE_API;

MainMenuManager::MainMenuManager(engine::Services& services, ConverterFactory makeConverter)
    : services_(services), makeConverter_(std::move(makeConverter)), scope_(services.scheduler) {}

MainMenuManager::~MainMenuManager() {
    // The push-token manager reaches the menu through Instance; never leave it dangling.
    if (Instance == this) {
        // A menu that was sent back never registered, and a newer one may have taken the slot, so
        // another menu's registration is left alone.
        Instance = nullptr;
    }
}

void MainMenuManager::Awake() {
    // Remembered because Start still has to know: a menu on its way back to the splash scene must
    // not send the version request.
    sentBack_ = shell::SendBackToSplashIfStoreMissing(services_.scenes);
    if (!sentBack_) {
        Instance = this;
    }
}

void MainMenuManager::Start() {
    if (!sentBack_) {
        CheckVersion();
    }
}

void MainMenuManager::Update() {
    if (services_.device.BackKeyReleased()) {
        services_.log.Write("Quit");
        services_.device.Quit();
    }
    if (sentBack_) {
        return;
    }
    ShowTypedName();
    ClearOutlineOnceEdited();
}

void MainMenuManager::CheckVersion() {
    scope_.Start(GetVersionDetailsCo());
}

engine::Task<> MainMenuManager::GetVersionDetailsCo() {
    std::string url = VESKA_HOUSIE_API::VERSION_INFO;
    const backend::Reply<Version_InfoResponse> reply = co_await RunExchange<Version_InfoResponse>(
        backend::exchanges::GetVersionDetails, std::move(url));
    // No answer, one that is not JSON, or a record with no version in it (an error page of
    // some other server) says nothing about our version: the player is told and may retry.
    if (reply.outcome != backend::Outcome::Granted || reply.record->version_code.empty()) {
        services_.log.Write("#### Version check failed: no version in the answer");
        HideLoadingScreen();
        ServerErrorScreen->SetActive(true);
        co_return;
    }
    Version_InfoResponseInstance = *reply.record;
    // Exact text comparison: "40.0" and "040" are other versions.
    if (Version_InfoResponseInstance.version_code != CurrentVersion) {
        UpdateScreen->SetActive(true);
    } else {
        GetSavedProfileData();
    }
}

void MainMenuManager::OnClickTryAgainButton() {
    ServerErrorScreen->SetActive(false);
    CheckVersion();
}

void MainMenuManager::OnClickQuitButton() {
    services_.log.Write("Quit");
    services_.device.Quit();
}

void MainMenuManager::ShowLoader() {
    // Clears a status panel left by an earlier message. It also turns LoadingScreen off, so it has
    // to come before the lines that turn the overlay on.
    HideLoadingScreen();
    Loader->SetActive(true);
    LoadingScreen->SetActive(true);
}

void MainMenuManager::ShowStatusScreen(std::string_view StatusTxt, engine::Color StatusColor) {
    engine::SetText(*StatusText, std::string(StatusTxt));
    StatusScreen->image->color = StatusColor;
    StatusScreen->SetActive(true);
    Loader->SetActive(false);
    LoadingScreen->SetActive(true);
    HideLoadingScreenIn(1.0);
}

void MainMenuManager::HideLoadingScreen() {
    LoadingScreen->SetActive(false);
    StatusScreen->SetActive(false);
    SetLoadingDetail({});
}

void MainMenuManager::SetLoadingDetail(std::string text) {
    LoadingDetailText->SetActive(!text.empty());
    engine::SetText(*LoadingDetailText, std::move(text));
}

void MainMenuManager::HideLoadingScreenIn(double seconds) {
    // Capturing this is sound because scope_ is the last field and ends its delayed calls before
    // the others are destroyed.
    scope_.Invoke("HideLoadingScreen", seconds, [this] { HideLoadingScreen(); });
}

void MainMenuManager::SetLoadingText(std::string_view text) {
    engine::SetText(*LoadingText, std::string(text));
}

void MainMenuManager::GoToStore() {
    services_.device.OpenUrl(VESKA_HOUSIE_API::STORE_URL);
}

void MainMenuManager::OnClickProfileButton() {
    RegisterScreen->SetActive(true);
    // Consent starts ticked, so FirstFailedRule objects only after the player clears it.
    TermsCondition->toggle->on = true;
    MainScreen->SetActive(false);
}

void MainMenuManager::OnClickHowToPlay() {
    HowToPlayScreen->SetActive(true);
}

void MainMenuManager::OnClickBackFromHowToPlay() {
    HowToPlayScreen->SetActive(false);
}

void MainMenuManager::OnClickKnowMoreButton() {
    services_.device.OpenUrl(VESKA_HOUSIE_API::KnowMoreURL);
}

void MainMenuManager::OnClickHousieSupport() {
    services_.device.OpenUrl(VESKA_HOUSIE_API::HousieSupportURL);
}

void MainMenuManager::GoToVideoTutorial() {
    services_.device.OpenUrl(VESKA_HOUSIE_API::VideoURL);
}

void MainMenuManager::GoToPrivacyPolicy() {
    services_.device.OpenUrl(VESKA_HOUSIE_API::PRIVACY_POLICY);
}

}  // namespace housie::menu

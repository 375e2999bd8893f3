#pragma once
// The controller of the scene "MainMenuScene": the version check, registration and the
// profile, the sponsor slideshow and its music, the device-token upload, the overlays, the
// links and the back key. Its work is split over files by role:
//   MainMenuManager.cpp    start-up, version check, overlays, screens, links, back key
//   MainMenuProfile.cpp    stored profile, user lookup, form validation, profile request
//   MainMenuSponsors.cpp   sponsor fetch, image and music downloads, the slideshow
//   MainMenuDeviceToken.cpp  the device-token upload
//   MainMenuNames.cpp        the player's name drawn in its own script
//   MainMenuFormFeedback.cpp the field a failed form rule is about, outlined until edited

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/Exchange.h"
#include "engine/Scheduler.h"
#include "engine/Services.h"
#include "menu/DeviceTokenRecords.h"
#include "menu/MenuRecords.h"
#include "shell/StoredProfile.h"

namespace housie::EightBitConverter {
class IConverter;
}

namespace housie::menu {

using ConverterFactory = std::function<std::unique_ptr<EightBitConverter::IConverter>()>;

class MainMenuManager final : public engine::SceneObject {
  public:
    // The scene sets the widget fields below after construction, before Start. The converter
    // draws Gujarati and Hindi names; it is made the first time a name needs it.
    explicit MainMenuManager(engine::Services& services, ConverterFactory makeConverter = {});
    ~MainMenuManager() override;

    // Sends a process started here back to the splash scene; otherwise becomes the Instance.
    void Awake() override;
    // Starts the version check.
    void Start() override;
    // The back key quits at once, whatever is showing; the typed name is drawn in its own
    // script and a field outlined by a failed rule loses its outline once edited.
    void Update() override;

    // The menu currently loaded; null before the first and after it is gone.
    static inline MainMenuManager* Instance = nullptr;

    // Overlays.
    engine::Widget* LoadingScreen = nullptr;
    engine::Widget* Loader = nullptr;
    engine::Widget* LoadingText = nullptr;
    engine::Widget* StatusScreen = nullptr;
    engine::Widget* StatusText = nullptr;
    // Under the loader, shown while it holds text: the server's own words when it refuses
    // the profile.
    engine::Widget* LoadingDetailText = nullptr;
    engine::Color ErrorColor;  // tint of the status panel for validation messages

    // Screens.
    engine::Widget* RegisterScreen = nullptr;
    engine::Widget* MainScreen = nullptr;
    engine::Widget* HowToPlayScreen = nullptr;
    engine::Widget* UpdateScreen = nullptr;
    // Shown when the version check gets no usable answer: the server is down or is not the
    // game's backend. It offers to try again or to quit.
    engine::Widget* ServerErrorScreen = nullptr;

    // Profile.
    engine::Widget* UsernameInput = nullptr;
    engine::Widget* Mobile_Number_Input = nullptr;
    engine::Widget* Paytm_Number_Input = nullptr;
    engine::Widget* TermsCondition = nullptr;
    engine::Widget* UserNameLable = nullptr;
    engine::Widget* AvailableBalanceText = nullptr;
    // On the registration form, for a backend that issues player secrets: the backend's
    // message when it refuses the form, and the input for the one-time code it sent.
    engine::Widget* ProfileMessageText = nullptr;  // a text label
    engine::Widget* OneTimeCodeInput = nullptr;    // a text input, hidden until asked for

    // Sponsor slideshow and music.
    engine::Widget* SponsorImagePanel = nullptr;
    engine::Widget* SponsorImageElement = nullptr;
    engine::Widget* CloseButton = nullptr;
    std::vector<engine::PicturePtr> SponsorsImageList;  // one slot per logo
    std::vector<platform::ClipPtr> MantraList;          // one slot per music file
    std::size_t CurrentImageIndex = 0;
    std::size_t DownloadCounter = 0;
    std::size_t MP3DownloadCounter = 0;

    // Records, each replaced by every new answer or filled before each request.
    CreateOrUpdateProfileRequest CreateOrUpdateProfileRequestInstance;
    shell::CreateOrUpdateProfileResponse CreateOrUpdateProfileResponseInstance;
    Get_user_details_Request Get_user_details_Request_Instance;
    // Empty when the last sponsor answer was empty: then the entry button does nothing.
    std::optional<GetSponserDataResponse> GetSponserDataResponseInstance{GetSponserDataResponse{}};
    DeviceToken_update_Request DeviceToken_update_RequestInstance;
    Version_InfoResponse Version_InfoResponseInstance;

    static inline const std::string MatchEmailPattern =
        R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)";

    // Screens and links (MainMenuManager.cpp).
    void GoToStore();
    // The server-error screen's buttons: check the version again, or leave the app.
    void OnClickTryAgainButton();
    void OnClickQuitButton();
    void OnClickProfileButton();
    void OnClickHowToPlay();
    void OnClickBackFromHowToPlay();
    void OnClickKnowMoreButton();
    void OnClickHousieSupport();
    void GoToVideoTutorial();
    void GoToPrivacyPolicy();

    // Registration and profile (MainMenuProfile.cpp).
    void OnClickGoButton();
    // False for an absent text; otherwise whether `email` matches MatchEmailPattern.
    static bool validateEmail(platform::IRegex& regex, std::optional<std::string_view> email);
    void OnLoginSuccess();

    // Sponsor slideshow (MainMenuSponsors.cpp).
    void OnClickEnterHereButton();
    void OnClickCloseButton();

    // Device token (MainMenuDeviceToken.cpp).
    void UpdateMyDeviceToken();

  private:
    // A form rule that failed: its message and the field it is about.
    struct FailedRule {
        std::string message;
        engine::Widget* field = nullptr;
    };
    // Names in their own script (MainMenuNames.cpp): a label or the name input shows a
    // Gujarati or Devanagari name through the converter with that language's font.
    void ShowName(engine::Widget& label, const std::string& name);
    void ShowTypedName();
    EightBitConverter::IConverter* Converter();
    // The failed rule's field stays outlined until it is edited (MainMenuFormFeedback.cpp).
    void OutlineField(engine::Widget* field);
    void ClearOutlineOnceEdited();

    // The exchanges' view of the menu's loading screen.
    class Screen final : public backend::ExchangeScreen {
      public:
        explicit Screen(MainMenuManager& menu) : menu_(menu) {}
        void ShowLoading() override { menu_.ShowLoader(); }
        void HideLoading() override { menu_.HideLoadingScreen(); }
        void SetLoadingText(std::string_view text) override { menu_.SetLoadingText(text); }
        void HideLoadingLater(double seconds) override { menu_.HideLoadingScreenIn(seconds); }

      private:
        MainMenuManager& menu_;
    };

    // One REST exchange on the menu's loading screen.
    template <class R>
    engine::Task<backend::Reply<R>> RunExchange(const backend::ExchangeKind& kind, std::string url,
                                                std::string body = {}) {
        return backend::Exchange<R>(services_.http, services_.log, services_.prefs, screen_, kind,
                                    std::move(url), std::move(body));
    }

    void CheckVersion();
    engine::Task<> GetVersionDetailsCo();
    void ShowLoader();
    void ShowStatusScreen(std::string_view StatusTxt, engine::Color StatusColor);
    void HideLoadingScreen();
    void HideLoadingScreenIn(double seconds);
    void SetLoadingText(std::string_view text);
    void SetLoadingDetail(std::string text);

    void GetSavedProfileData();
    engine::Task<> GetUserDetailsCo(std::string request_body);
    static bool isNumbersOnly(platform::IRegex& regex, std::string_view TestString);
    // The first rule of the form that fails; none when all pass.
    std::optional<FailedRule> FirstFailedRule() const;
    engine::Task<> CreateOrUpdateProfileCo(std::string Bodyjson);
    // The backend's refusal of the form: its message, and the code input when it asks for one.
    void ShowProfileRefusal(const CreateOrUpdateProfileAnswer& answer);
    // The text of the one-time code input, or empty when it is not shown.
    std::string OneTimeCode() const;
    void ShowRegisterScreen();

    engine::Task<> GetSponsersDataCo();
    engine::Task<> DownloadSponsorsImage();
    engine::Task<> DownloadMp3File();
    void ShowCloseButtonDelayed();
    void ShowCloseButtonAfterDelayOf(std::size_t logo);

    engine::Task<> UpdateMyDeviceTokenCo(std::string Bodyjson);

    std::string CurrentVersion = "40";
    engine::Services& services_;
    ConverterFactory makeConverter_;
    std::unique_ptr<EightBitConverter::IConverter> converter_;
    bool converterTried_ = false;
    std::optional<std::string> nameLabelFont_;  // the header's own font, for other names
    std::string typedName_;                     // the name input's text as last shown
    engine::Widget* outlined_ = nullptr;
    std::string outlinedText_;  // the outlined field's text (or toggle) when it failed
    bool sentBack_ = false;
    Screen screen_{*this};
    // Last: its tasks and delayed calls end before the fields they use.
    engine::Scope scope_;
};

}  // namespace housie::menu

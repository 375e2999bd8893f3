// Registration and profile: the stored profile decides the start-up path; the form is
// validated locally, then sent; a stored mobile number is looked up on every start.

#include "backend/Endpoints.h"
#include "backend/Exchanges.h"
#include "backend/PlayerSecret.h"
#include "engine/WidgetText.h"
#include "menu/MainMenuManager.h"
#include "shell/GameDataManager.h"
#include "shell/StoredProfile.h"

namespace housie::menu {

using backend::Outcome;
using backend::VESKA_HOUSIE_API;
using shell::GameDataManager;

namespace {

// Characters as the player sees them: UTF-8 lead bytes.
std::size_t CharacterCount(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and add nothing. "é" is C3 A9: C3 masks
        // to C0 and counts, A9 masks to 80 and does not, giving 1.
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

}  // namespace

void MainMenuManager::GetSavedProfileData() {
    const bool stored = services_.prefs.HasKey(GameDataManager::UserKey);
    RegisterScreen->SetActive(!stored);
    MainScreen->SetActive(stored);
    if (!stored) {
        return;
    }
    auto profile = shell::ReadStoredProfile(services_.prefs);
    if (!profile) {
        // Nothing to look up: let the player register again rather than sit on an empty
        // main screen.
        services_.log.Write("#### Stored profile unreadable: ", profile.error().message);
        ShowRegisterScreen();
        return;
    }
    CreateOrUpdateProfileResponseInstance = std::move(*profile);
    const std::string& mobile = CreateOrUpdateProfileResponseInstance.body.user_mobile;
    if (!mobile.empty()) {
        Get_user_details_Request_Instance.user_mobile = mobile;
        scope_.Start(GetUserDetailsCo(backend::ToJson(Get_user_details_Request_Instance)));
        return;
    }
    ShowRegisterScreen();
}

void MainMenuManager::ShowRegisterScreen() {
    RegisterScreen->SetActive(true);
    MainScreen->SetActive(false);
    // A granted lookup locks this field, so showing the form for a new registration has to unlock
    // it.
    Mobile_Number_Input->input->editable = true;
}

engine::Task<> MainMenuManager::GetUserDetailsCo(std::string request_body) {
    std::string url = VESKA_HOUSIE_API::GET_USER_DETAILS;
    backend::Reply<shell::CreateOrUpdateProfileResponse> reply =
        co_await RunExchange<shell::CreateOrUpdateProfileResponse>(
            backend::exchanges::GetUserDetails, std::move(url), std::move(request_body));
    if (reply.outcome == Outcome::NotJson || reply.outcome == Outcome::NoRecord) {
        co_return;
    }
    CreateOrUpdateProfileResponseInstance = std::move(*reply.record);
    if (reply.outcome != Outcome::Granted) {
        // The stored profile stays, so the next start looks the same number up again.
        Mobile_Number_Input->input->editable = true;
        RegisterScreen->SetActive(true);
        MainScreen->SetActive(false);
        co_return;
    }
    const shell::CreateOrUpdateProfileResponseData& body =
        CreateOrUpdateProfileResponseInstance.body;
    UsernameInput->input->text = body.user_name;
    ShowName(*UserNameLable, body.user_name);
    Mobile_Number_Input->input->text = body.user_mobile;
    GameDataManager::user_id = body.user_id;
    Mobile_Number_Input->input->editable = false;
    Paytm_Number_Input->input->text = body.paytm_number;
    engine::SetText(*AvailableBalanceText, body.user_points);
    services_.prefs.SetString(GameDataManager::UserKey,
                              backend::ToJson(CreateOrUpdateProfileResponseInstance));
    services_.prefs.Save();
    UpdateMyDeviceToken();
}

bool MainMenuManager::isNumbersOnly(platform::IRegex& regex, std::string_view TestString) {
    // The anchors make the whole text count and the plus rejects an empty one: "123" matches,
    // "12a" does not.
    return regex.IsMatch(TestString, "^[0-9]+$");
}

bool MainMenuManager::validateEmail(platform::IRegex& regex,
                                    std::optional<std::string_view> email) {
    // The presence test comes first, so an absent text is never dereferenced.
    return email && regex.IsMatch(*email, MatchEmailPattern);
}

std::optional<MainMenuManager::FailedRule> MainMenuManager::FirstFailedRule() const {
    const std::string& name = UsernameInput->input->text;
    const std::string& mobile = Mobile_Number_Input->input->text;
    const std::string& paytm = Paytm_Number_Input->input->text;
    if (name.empty()) {
        return FailedRule{"Name is Required", UsernameInput};
    }
    if (mobile.empty()) {
        return FailedRule{"Mobile number or email is Required", Mobile_Number_Input};
    }
    if (isNumbersOnly(services_.regex, mobile)) {
        if (CharacterCount(mobile) != 10) {
            return FailedRule{"Mobile number must in 10 digits", Mobile_Number_Input};
        }
    } else if (!validateEmail(services_.regex, mobile)) {
        return FailedRule{"Please enter valid Email", Mobile_Number_Input};
    }
    if (!paytm.empty() && CharacterCount(paytm) != 10) {
        return FailedRule{"Paytm number must in 10 digits", Paytm_Number_Input};
    }
    if (!TermsCondition->toggle->on) {
        return FailedRule{"Please agree to the terms and conditions ", TermsCondition};
    }
    return std::nullopt;
}

void MainMenuManager::OnClickGoButton() {
    if (auto failed = FirstFailedRule()) {
        ShowStatusScreen(failed->message, ErrorColor);
        OutlineField(failed->field);
        return;
    }
    OutlineField(nullptr);
    ShowLoader();
    CreateOrUpdateProfileRequestInstance = CreateOrUpdateProfileRequest{
        .user_name = UsernameInput->input->text,
        .user_mobile = Mobile_Number_Input->input->text,
        .paytm_number = Paytm_Number_Input->input->text,
        .gender = "Male",
        .device_name = "Android",
        .user_status = "0",
    };
    const std::string code = OneTimeCode();
    if (code.empty()) {
        scope_.Start(
            CreateOrUpdateProfileCo(backend::ToJson(CreateOrUpdateProfileRequestInstance)));
        return;
    }
    const CreateOrUpdateProfileRequest& r = CreateOrUpdateProfileRequestInstance;
    scope_.Start(CreateOrUpdateProfileCo(backend::ToJson(
        CreateOrUpdateProfileRequestWithCode{r.user_name, r.user_mobile, r.paytm_number, r.gender,
                                             r.device_name, r.user_status, code})));
}

std::string MainMenuManager::OneTimeCode() const {
    if (OneTimeCodeInput == nullptr || !OneTimeCodeInput->ActiveSelf()) {
        return {};
    }
    return OneTimeCodeInput->input->text;
}

engine::Task<> MainMenuManager::CreateOrUpdateProfileCo(std::string Bodyjson) {
    std::string url = VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE;
    backend::Reply<CreateOrUpdateProfileAnswer> reply =
        co_await RunExchange<CreateOrUpdateProfileAnswer>(backend::exchanges::CreateOrUpdateProfile,
                                                          std::move(url), std::move(Bodyjson));
    if (reply.record) {
        CreateOrUpdateProfileResponseInstance = shell::CreateOrUpdateProfileResponse{
            reply.record->error, reply.record->message, reply.record->body};
    }
    switch (reply.outcome) {
        case Outcome::Refused:
            SetLoadingText("Failed");
            // The server's reason ("user_name is too long.") says what to change; it stays
            // up a little longer than a bare "Failed" so that it can be read, and on the form.
            SetLoadingDetail(CreateOrUpdateProfileResponseInstance.message);
            HideLoadingScreenIn(CreateOrUpdateProfileResponseInstance.message.empty() ? 1.0 : 2.5);
            ShowProfileRefusal(*reply.record);
            break;
        case Outcome::Granted:
            SetLoadingText("Succcess");
            HideLoadingScreenIn(1.0);
            // Before the sign-in, whose lookup and device-token upload present it.
            backend::KeepSecret(services_.prefs, services_.log, reply.record->user_secret);
            if (OneTimeCodeInput != nullptr) {
                OneTimeCodeInput->input->text.clear();
                OneTimeCodeInput->SetActive(false);
            }
            if (ProfileMessageText != nullptr) {
                ProfileMessageText->text->text.clear();
            }
            OnLoginSuccess();
            break;
        case Outcome::NotJson:
            // Not an answer of the backend at all: said as an empty one is, not left hanging.
            SetLoadingText("Server Error");
            HideLoadingScreenIn(1.0);
            break;
        case Outcome::ServerError:  // the exchange said "Server Error" itself
        case Outcome::Undecided:    // the loader stays up
        case Outcome::NoRecord:
        case Outcome::Logged:
            break;
    }
}

void MainMenuManager::ShowProfileRefusal(const CreateOrUpdateProfileAnswer& answer) {
    // Stays on the form: a code request must be read, and answered there.
    if (ProfileMessageText != nullptr) {
        ProfileMessageText->text->text = answer.message;
    }
    if (OneTimeCodeInput != nullptr && answer.otp_required == "true") {
        OneTimeCodeInput->SetActive(true);
    }
}

// Saving must come before GetSavedProfileData, which reads the same key back. That call then shows
// the main screen and looks up the number just registered, so a new player follows the same path
// as a returning one.
void MainMenuManager::OnLoginSuccess() {
    services_.prefs.SetString(GameDataManager::UserKey,
                              backend::ToJson(CreateOrUpdateProfileResponseInstance));
    services_.prefs.Save();
    UpdateMyDeviceToken();
    GetSavedProfileData();
}

}  // namespace housie::menu

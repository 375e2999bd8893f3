#include <gtest/gtest.h>

#include "MenuWorld.h"

namespace housie::menutest {
namespace {

const std::string kMobile = "9876543210";
const std::string kToken = "tok3nAAAABBBBCCCCDDDDEEEEFFFFGGGG";

struct ProfileTest : ::testing::Test {
    MenuWorld w;
    // Fills the registration form as a player would: tap each field, type, tap the toggle.
    void FillForm(const std::string& mobile = kMobile, const std::string& paytm = "") {
        const std::pair<const char*, std::string> fields[] = {
            {"RegisterScreen/UsernameInput", "Asha Patel"},
            {"RegisterScreen/Mobile_Number_Input", mobile},
            {"RegisterScreen/Paytm_Number_Input", paytm},
        };
        for (const auto& [path, text] : fields) {
            w.p.Press(w.W(path));
            w.p.Type(text);
            ASSERT_EQ(w.Input(path), text) << path;
        }
        w.p.Press(w.W("RegisterScreen/TermsCondition"));
        ASSERT_TRUE(w.W("RegisterScreen/TermsCondition").toggle->on);
    }
};

TEST_F(ProfileTest, NoStoredProfileShowsTheRegistrationForm) {
    w.Boot();
    EXPECT_TRUE(w.Shown("RegisterScreen"));
    EXPECT_FALSE(w.Shown("MainScreen"));
    EXPECT_TRUE(w.p.http.RequestsTo(VESKA_HOUSIE_API::GET_USER_DETAILS).empty());
    EXPECT_EQ(GameDataManager::user_id, "5685");
}

TEST_F(ProfileTest, AStoredMobileNumberIsLookedUpAndRefreshesTheMenu) {
    w.StoreProfile(Profile(kMobile, "Old Name"));
    w.p.prefs.SetString(GameDataManager::DEVICE_TOKEN_KEY, kToken);
    const std::string answer = backend::ToJson(Profile(kMobile, "Asha Patel"));
    w.p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS, answer);
    w.Boot();
    EXPECT_TRUE(w.Shown("MainScreen"));
    EXPECT_TRUE(w.Shown("LoadingScreen/Loader"));  // the lookup is in flight
    EXPECT_TRUE(w.p.log.Has(R"(#### GET USER DETAILS REQUEST : {"user_mobile":"9876543210"})"));
    w.p.Frame();

    EXPECT_FALSE(w.Shown("LoadingScreen"));
    EXPECT_TRUE(w.p.log.Has("#### GET USER DETAILS RESPONSE : " + answer));
    EXPECT_EQ(w.Text("MainScreen/Header/UserNameLable"), "Asha Patel");
    EXPECT_EQ(w.Text("MainScreen/Header/AvailableBalanceText"), "120");
    EXPECT_EQ(w.Input("RegisterScreen/UsernameInput"), "Asha Patel");
    EXPECT_EQ(w.Input("RegisterScreen/Mobile_Number_Input"), kMobile);
    EXPECT_FALSE(w.W("RegisterScreen/Mobile_Number_Input").input->editable);
    EXPECT_EQ(w.Input("RegisterScreen/Paytm_Number_Input"), "9123456780");
    EXPECT_EQ(GameDataManager::user_id, "771");
    EXPECT_EQ(w.p.prefs.Saved().at(GameDataManager::UserKey), answer);

    const auto uploads = w.p.http.RequestsTo(VESKA_HOUSIE_API::UPDATE_DEVICE_TOKEN);
    ASSERT_EQ(uploads.size(), 1U);
    EXPECT_EQ(uploads[0].body, R"({"user_id":"9876543210","fcm_token":")" + kToken + "\"}");
    EXPECT_TRUE(
        w.p.log.Has("#### DEVICE TOKEN REQUEST: "
                    "{\"user_id\":\"9876543210\",\"fcm_token\":\"tok3nA... (33 chars)\"}"));
    w.p.Frame();
    EXPECT_TRUE(w.p.log.Has("#### DEVICE TOKEN Response: "));
    for (const auto& line : w.p.log.Lines()) {
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    }

    // The profile button reopens the form as the lookup left it, terms on.
    w.W("RegisterScreen/TermsCondition").toggle->on = false;
    w.p.Press(w.W("MainScreen/ProfileButton"));
    EXPECT_TRUE(w.Shown("RegisterScreen"));
    EXPECT_FALSE(w.Shown("MainScreen"));
    EXPECT_TRUE(w.W("RegisterScreen/TermsCondition").toggle->on);
    EXPECT_FALSE(w.W("RegisterScreen/Mobile_Number_Input").input->editable);
}

TEST(LookupTest, AnythingButFalseSendsThePlayerToTheFormAndKeepsTheProfile) {
    // The lookup knows only "false"; unlike the other exchanges, odd values count as refusals.
    for (const char* answer : {R"({"error":"true","message":"no user"})", R"({"error":"True"})",
                               R"({"error":"1"})", R"({"message":"no error key"})"}) {
        SCOPED_TRACE(answer);
        MenuWorld w;
        const std::string stored = backend::ToJson(Profile(kMobile));
        w.p.prefs.SetString(GameDataManager::UserKey, stored);
        w.p.prefs.SetString(GameDataManager::DEVICE_TOKEN_KEY, kToken);
        w.p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS, answer);
        w.Boot();
        w.p.Frame();
        EXPECT_FALSE(w.Shown("LoadingScreen"));
        EXPECT_TRUE(w.Shown("RegisterScreen"));
        EXPECT_FALSE(w.Shown("MainScreen"));
        EXPECT_TRUE(w.W("RegisterScreen/Mobile_Number_Input").input->editable);
        EXPECT_EQ(w.p.prefs.GetString(GameDataManager::UserKey), stored);
        EXPECT_EQ(GameDataManager::user_id, "5685");
        EXPECT_TRUE(w.p.http.RequestsTo(VESKA_HOUSIE_API::UPDATE_DEVICE_TOKEN).empty());
    }
}

TEST_F(ProfileTest, AnEmptyLookupAnswerLeavesTheMainScreenAsItIs) {
    w.StoreProfile(Profile(kMobile));
    w.p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS, "");
    w.Boot();
    w.p.Frame();
    EXPECT_TRUE(w.Shown("MainScreen"));
    EXPECT_FALSE(w.Shown("LoadingScreen"));
    EXPECT_EQ(w.Text("MainScreen/Header/UserNameLable"), "");
    EXPECT_EQ(GameDataManager::user_id, "5685");
}

TEST_F(ProfileTest, AStoredProfileWithoutAMobileNumberShowsTheForm) {
    w.StoreProfile(Profile(""));
    w.Boot();
    EXPECT_TRUE(w.Shown("RegisterScreen"));
    EXPECT_FALSE(w.Shown("MainScreen"));
    EXPECT_TRUE(w.W("RegisterScreen/Mobile_Number_Input").input->editable);
    EXPECT_TRUE(w.p.http.RequestsTo(VESKA_HOUSIE_API::GET_USER_DETAILS).empty());
}

TEST_F(ProfileTest, AStoredProfileThatIsNotJsonShowsTheForm) {
    w.p.prefs.SetString(GameDataManager::UserKey, "{broken");
    w.Boot();
    EXPECT_TRUE(w.Shown("RegisterScreen"));
    EXPECT_FALSE(w.Shown("MainScreen"));
    EXPECT_TRUE(w.p.log.Has("#### Stored profile unreadable: "));
}

TEST_F(ProfileTest, TheFormRulesApplyInOrder) {
    struct Case {
        std::string name, mobile, paytm;
        bool terms;
        std::string message;
    };
    const Case cases[] = {
        {"", "", "", false, "Name is Required"},
        {"   ", "", "", false, "Mobile number or email is Required"},  // blanks pass rule 1
        {"Asha", "987654321", "", true, "Mobile number must in 10 digits"},
        {"Asha", "98765432101", "", true, "Mobile number must in 10 digits"},
        {"Asha", "98765 43210", "", true, "Please enter valid Email"},
        {"Asha", "asha@", "", true, "Please enter valid Email"},
        {"Asha", kMobile, "12345", true, "Paytm number must in 10 digits"},
        {"Asha", kMobile, "abcdefghij", false, "Please agree to the terms and conditions "},
        {"Asha", "a@bc.de", "", false, "Please agree to the terms and conditions "},
        {"Asha", kMobile,
         "\xE0\xA4\x95\xE0\xA4\x95\xE0\xA4\x95\xE0\xA4\x95\xE0\xA4\x95"
         "\xE0\xA4\x95\xE0\xA4\x95\xE0\xA4\x95\xE0\xA4\x95\xE0\xA4\x95",
         false, "Please agree to the terms and conditions "},  // ten characters of 3 bytes
    };
    w.Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "|" + c.mobile + "|" + c.paytm);
        w.Input("RegisterScreen/UsernameInput") = c.name;
        w.Input("RegisterScreen/Mobile_Number_Input") = c.mobile;
        w.Input("RegisterScreen/Paytm_Number_Input") = c.paytm;
        w.W("RegisterScreen/TermsCondition").toggle->on = c.terms;
        w.p.Press(w.W("RegisterScreen/GoButton"));
        EXPECT_TRUE(w.Shown("LoadingScreen/StatusScreen"));
        EXPECT_FALSE(w.Shown("LoadingScreen/Loader"));
        EXPECT_EQ(w.Text("LoadingScreen/StatusScreen/StatusText"), c.message);
        EXPECT_EQ(w.W("LoadingScreen/StatusScreen").image->color, w.Menu().ErrorColor);
        w.p.RunFor(1.0);
        EXPECT_FALSE(w.Shown("LoadingScreen"));
    }
    EXPECT_TRUE(w.p.http.RequestsTo(VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE).empty());
}

TEST(EmailTest, ThePatternAcceptsWhatItShould) {
    pcre2::Pcre2Regex regex;
    const std::pair<const char*, bool> cases[] = {
        {"a@bc.de", true},        // one ASCII letter, a two-letter label and last part
        {"a@b.de", false},        // a one-letter label
        {"1@bc.de", false},       // a single digit before "@"
        {"ab@bc.abcdef", false},  // a last part of six letters
        {"ab@bc.abcd", true},
        {"ab@192.168.0.255", true},  // four numbers up to 255
        {"ab@192.168.0.256", false},
        {"ab@099.1.2.3", true},  // a three-digit number below 200 may start with 0
        {"ab@1bc.de", false},    // a label starting with a digit
        {"first.last@mail.example.com", true},
        {"first_last-x@example.in", true},
        {"\xE0\xA4\x85\xE0\xA4\xA8\xE0\xA5\x81@example.com", true},  // a non-spacing mark
        {"ab@example.com\n", true},                                  // "$" before a final line feed
        {"ab@example.com\n\n", false},
        {"ab@example", false},
        {"a.@example.com", false},
        {"ab @example.com", false},
        {"", false},
    };
    for (const auto& [email, valid] : cases) {
        EXPECT_EQ(menu::MainMenuManager::validateEmail(regex, email), valid) << email;
    }
    EXPECT_FALSE(menu::MainMenuManager::validateEmail(regex, std::nullopt));
}

TEST_F(ProfileTest, RegistrationStoresTheProfileAndUploadsTheTokenTwice) {
    w.p.prefs.SetString(GameDataManager::DEVICE_TOKEN_KEY, kToken);
    const std::string email = "asha@example.com";
    const std::string answer = backend::ToJson(Profile(email));
    w.p.http.Answer(VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE, answer);
    w.p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS, answer);
    w.Boot();
    FillForm(email);
    w.p.Press(w.W("RegisterScreen/GoButton"));  // sent and answered within this frame
    const std::string body =
        R"({"user_name":"Asha Patel","user_mobile":"asha@example.com","paytm_number":"",)"
        R"("gender":"Male","device_name":"Android","user_status":"0"})";
    ASSERT_EQ(w.p.http.RequestsTo(VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE).size(), 1U);
    EXPECT_EQ(w.p.http.RequestsTo(VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE)[0].body, body);
    EXPECT_TRUE(w.p.log.Has("#### REGISTRATION REQUEST : " + body));

    // The answer: stored, the first upload, then the lookup under the loader.
    EXPECT_TRUE(w.p.log.Has("#### PROFILE Response: " + answer));
    EXPECT_EQ(w.Text("LoadingScreen/Loader/LoadingText"), "Succcess");
    EXPECT_TRUE(w.Shown("LoadingScreen/Loader"));
    EXPECT_EQ(w.p.prefs.Saved().at(GameDataManager::UserKey), answer);
    EXPECT_TRUE(w.Shown("MainScreen"));
    const auto lookups = w.p.http.RequestsTo(VESKA_HOUSIE_API::GET_USER_DETAILS);
    ASSERT_EQ(lookups.size(), 1U);
    EXPECT_EQ(lookups[0].body, R"({"user_mobile":"asha@example.com"})");
    EXPECT_EQ(w.p.http.RequestsTo(VESKA_HOUSIE_API::UPDATE_DEVICE_TOKEN).size(), 1U);

    w.p.Frame();  // the lookup's answer: the second upload
    const auto uploads = w.p.http.RequestsTo(VESKA_HOUSIE_API::UPDATE_DEVICE_TOKEN);
    ASSERT_EQ(uploads.size(), 2U);
    for (const auto& upload : uploads) {
        EXPECT_EQ(upload.body, R"({"user_id":"asha@example.com","fcm_token":")" + kToken + "\"}");
    }
    EXPECT_EQ(GameDataManager::user_id, "771");
    w.p.RunFor(1.0);
    EXPECT_FALSE(w.Shown("LoadingScreen"));
}

TEST_F(ProfileTest, ARefusedOrEmptyRegistrationKeepsTheForm) {
    w.p.http.AnswerInTurn(VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE,
                          {R"({"error":"true","message":"taken"})", "", R"({"error":"True"})"});
    w.Boot();
    FillForm(kMobile, "9123456780");
    w.p.Press(w.W("RegisterScreen/GoButton"));
    EXPECT_EQ(w.Text("LoadingScreen/Loader/LoadingText"), "Failed");
    // The server's reason under it, up long enough to be read.
    EXPECT_EQ(w.Text("LoadingScreen/LoadingDetailText"), "taken");
    w.p.RunFor(2.4);
    EXPECT_TRUE(w.Shown("LoadingScreen/LoadingDetailText"));
    w.p.RunFor(0.1);
    EXPECT_FALSE(w.Shown("LoadingScreen"));
    EXPECT_EQ(w.Text("LoadingScreen/LoadingDetailText"), "");
    EXPECT_TRUE(w.Shown("RegisterScreen"));
    EXPECT_EQ(w.Input("RegisterScreen/Paytm_Number_Input"), "9123456780");

    w.p.http.Hold(VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE);
    w.p.Press(w.W("RegisterScreen/GoButton"));
    EXPECT_TRUE(w.Shown("LoadingScreen/Loader"));
    EXPECT_EQ(w.Text("LoadingScreen/Loader/LoadingText"), "Failed");  // until someone sets it
    w.p.http.Release(VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE);
    w.p.Frame();
    EXPECT_EQ(w.Text("LoadingScreen/Loader/LoadingText"), "Server Error");
    w.p.RunFor(1.0);
    EXPECT_FALSE(w.Shown("LoadingScreen"));

    w.p.Press(w.W("RegisterScreen/GoButton"));  // an error that is neither "true" nor "false"
    w.p.RunFor(3.0);
    EXPECT_TRUE(w.Shown("LoadingScreen/Loader"));
    EXPECT_FALSE(w.p.prefs.HasKey(GameDataManager::UserKey));
}

}  // namespace
}  // namespace housie::menutest

// The player's secret in the menu: kept apart from the stored profile, sent with every request
// once issued, never logged whole; and the one-time code a backend may ask for.

#include <gtest/gtest.h>

#include "MenuWorld.h"
#include "backend/PlayerSecret.h"

namespace housie::menutest {
namespace {

using backend::USER_SECRET_KEY;

const std::string kMobile = "9876543210";
const std::string kSecret = "Zq81xVbN3kLmPo0aSd7fGh2jKl4ZxCvBnM5qWeRtY6u";
const std::string kToken = "tok3nAAAABBBBCCCCDDDDEEEEFFFFGGGG";

// The profile answer with keys after the envelope's, as a backend that issues secrets sends.
std::string WithExtras(const std::string& answer, const std::string& extras) {
    return answer.substr(0, answer.size() - 1) + "," + extras + "}";
}

struct SecretTest : ::testing::Test {
    MenuWorld w;
    const std::string profile = backend::ToJson(Profile(kMobile));

    void SetUp() override { w.p.prefs.SetString(GameDataManager::DEVICE_TOKEN_KEY, kToken); }
    void Type(const std::string& path, const std::string& text) {
        w.p.Press(w.W(path));
        w.p.Type(text);
    }
    void FillForm() {
        Type("RegisterScreen/UsernameInput", "Asha Patel");
        Type("RegisterScreen/Mobile_Number_Input", kMobile);
        w.p.Press(w.W("RegisterScreen/TermsCondition"));
    }
    // Registers with the given answer, then lets the lookup and the uploads finish.
    void Register(const std::string& answer) {
        w.p.http.Answer(VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE, answer);
        w.p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS, profile);
        w.Boot();
        FillForm();
        w.p.Press(w.W("RegisterScreen/GoButton"));
        w.p.RunFor(1.5);
    }
    void ExpectNoLineHolds(const std::string& text) {
        for (const std::string& line : w.p.log.Lines()) {
            EXPECT_EQ(line.find(text), std::string::npos) << line;
        }
    }
};

TEST_F(SecretTest, AnIssuedSecretIsKeptApartAndSentWithEveryLaterRequest) {
    Register(WithExtras(profile, R"("user_secret":")" + kSecret + "\""));

    EXPECT_EQ(w.p.prefs.Saved().at(std::string(USER_SECRET_KEY)), kSecret);
    // The stored profile is the documented record: no secret in it.
    EXPECT_EQ(w.p.prefs.Saved().at(GameDataManager::UserKey), profile);
    const auto& requests = w.p.http.Requests();
    ASSERT_GE(requests.size(), 5U);  // version, registration, uploads, lookup
    bool registered = false;
    for (const platform::HttpRequest& r : requests) {
        SCOPED_TRACE(r.url);
        EXPECT_EQ(r.authorization, registered ? "Bearer " + kSecret : "");
        registered = registered || r.url == VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE;
    }
    EXPECT_TRUE(w.p.log.Has("#### PROFILE Response: "));
    EXPECT_TRUE(w.p.log.Has("#### Player secret kept: Zq81... (43 chars)"));
    ExpectNoLineHolds(kSecret.substr(0, 8));
}

TEST_F(SecretTest, AnAnswerWithoutAFitSecretChangesNothing) {
    const std::pair<const char*, std::string> answers[] = {
        {"no secret", profile},
        {"an empty one", WithExtras(profile, R"("user_secret":"")")},
        {"one that would break the header",
         WithExtras(profile, R"("user_secret":"abcdefgh\r\nX-Evil: 1234")")},
        {"a short one", WithExtras(profile, R"("user_secret":"abc")")},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        MenuWorld fresh;
        fresh.p.http.Answer(VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE, answer);
        fresh.p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS, profile);
        // A secret kept from before stays and keeps being sent.
        const bool before = std::string(name) == "an empty one";
        if (before) {
            fresh.p.prefs.SetString(USER_SECRET_KEY, kSecret);
        }
        fresh.Boot();
        fresh.p.Press(fresh.W("RegisterScreen/UsernameInput"));
        fresh.p.Type("Asha Patel");
        fresh.p.Press(fresh.W("RegisterScreen/Mobile_Number_Input"));
        fresh.p.Type(kMobile);
        fresh.p.Press(fresh.W("RegisterScreen/TermsCondition"));
        fresh.p.Press(fresh.W("RegisterScreen/GoButton"));
        fresh.p.RunFor(1.5);

        EXPECT_TRUE(fresh.Shown("MainScreen"));
        EXPECT_EQ(fresh.p.prefs.HasKey(USER_SECRET_KEY), before);
        for (const platform::HttpRequest& r : fresh.p.http.Requests()) {
            EXPECT_EQ(r.authorization, before ? "Bearer " + kSecret : "") << r.url;
        }
    }
}

TEST_F(SecretTest, ACodeRequestShowsTheMessageAndTheCodeGoesWithTheForm) {
    const std::string asked =
        R"({"error":"true","message":"Enter the one-time code sent to it.","otp_required":"true"})";
    w.p.http.AnswerInTurn(VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE,
                          {R"({"error":"true","message":"Name is required."})", asked,
                           WithExtras(profile, R"("user_secret":")" + kSecret + "\"")});
    w.p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS, profile);
    w.Boot();
    FillForm();

    // A plain refusal: its message, no code input.
    w.p.Press(w.W("RegisterScreen/GoButton"));
    EXPECT_EQ(w.Text("LoadingScreen/Loader/LoadingText"), "Failed");
    EXPECT_EQ(w.Text("RegisterScreen/ProfileMessageText"), "Name is required.");
    EXPECT_FALSE(w.Shown("RegisterScreen/OneTimeCodeInput"));
    w.p.RunFor(2.5);  // a refusal with a reason stays up long enough to be read

    w.p.Press(w.W("RegisterScreen/GoButton"));
    w.p.RunFor(2.5);
    EXPECT_EQ(w.Text("RegisterScreen/ProfileMessageText"), "Enter the one-time code sent to it.");
    ASSERT_TRUE(w.Shown("RegisterScreen/OneTimeCodeInput"));
    EXPECT_TRUE(w.Shown("RegisterScreen"));
    Type("RegisterScreen/OneTimeCodeInput", "493817");
    w.p.Press(w.W("RegisterScreen/GoButton"));
    w.p.RunFor(1.5);

    const auto sent = w.p.http.RequestsTo(VESKA_HOUSIE_API::CREATE_OR_UPDATE_PROFILE);
    ASSERT_EQ(sent.size(), 3U);
    const std::string form =
        R"({"user_name":"Asha Patel","user_mobile":"9876543210","paytm_number":"",)"
        R"("gender":"Male","device_name":"Android","user_status":"0")";
    EXPECT_EQ(sent[1].body, form + "}");
    EXPECT_EQ(sent[2].body, form + R"(,"otp":"493817"})");
    ExpectNoLineHolds("493817");
    EXPECT_TRUE(w.Shown("MainScreen"));
    EXPECT_FALSE(w.W("RegisterScreen/OneTimeCodeInput").ActiveSelf());
    EXPECT_EQ(w.Text("RegisterScreen/ProfileMessageText"), "");
    EXPECT_EQ(w.p.prefs.Saved().at(std::string(USER_SECRET_KEY)), kSecret);
}

}  // namespace
}  // namespace housie::menutest

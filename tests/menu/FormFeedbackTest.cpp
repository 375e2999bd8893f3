// What the registration form tells the player besides its documented messages: the field a
// failed rule is about stays outlined until it is edited, the status panel stands clear of the
// fields, and names show in their own script (the typed one and the header's).

#include <gtest/gtest.h>

#include "MenuWorld.h"
#include "converter/IConverter.h"

namespace housie::menutest {
namespace {

// Wraps text so a test sees what was converted and for which language: "<lang>text".
class BracketConverter final : public EightBitConverter::IConverter {
  public:
    void Initialize() override {}
    std::string GetFontName(int lang) const override { return "font" + std::to_string(lang); }
    std::string Convert(std::string_view input, int lang) override {
        return "<" + std::to_string(lang) + ">" + std::string(input);
    }
};

const std::string kGujarati = "\u0AB0\u0AAE\u0AC7\u0AB6 \u0AAA\u0A9F\u0AC7\u0AB2";
const std::string kHindi = "\u0938\u0941\u0930\u0947\u0936 \u0915\u0941\u092E\u093E\u0930";

struct FormFeedbackTest : ::testing::Test {
    FormFeedbackTest() {
        w.ctx.makeConverter = [] { return std::make_unique<BracketConverter>(); };
    }
    bool Outlined(std::string_view field) {
        return w.W(std::string("RegisterScreen/") + std::string(field) + "/ErrorOutline")
            .ActiveInHierarchy();
    }
    void TypeInto(std::string_view field, const std::string& text) {
        w.p.Press(w.W(std::string("RegisterScreen/") + std::string(field)));
        w.p.Type(text);
    }
    MenuWorld w;
};

bool Overlap(const engine::Widget& a, const engine::Widget& b) {
    const engine::Rect r = a.ScreenRect();
    const engine::Rect o = b.ScreenRect();
    return r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h;
}

TEST_F(FormFeedbackTest, TheFieldAFailedRuleIsAboutStaysOutlinedUntilEdited) {
    w.Boot();
    ASSERT_TRUE(w.Shown("RegisterScreen"));
    w.p.Press(w.W("RegisterScreen/GoButton"));
    EXPECT_EQ(w.Text("LoadingScreen/StatusScreen/StatusText"), "Name is Required");
    EXPECT_TRUE(Outlined("UsernameInput"));
    for (const char* field :
         {"UsernameInput", "Mobile_Number_Input", "Paytm_Number_Input", "TermsCondition"}) {
        EXPECT_FALSE(
            Overlap(w.W("LoadingScreen/StatusScreen"), w.W(std::string("RegisterScreen/") + field)))
            << field;
    }
    // The message keeps its second; the outline outlasts it, until the name is edited.
    w.p.RunFor(1.1);
    EXPECT_FALSE(w.Shown("LoadingScreen"));
    EXPECT_TRUE(Outlined("UsernameInput"));
    TypeInto("UsernameInput", "A");
    EXPECT_FALSE(Outlined("UsernameInput"));

    // The next failure outlines its own field only; the terms lose theirs once ticked.
    TypeInto("Mobile_Number_Input", "98765");
    w.p.Press(w.W("RegisterScreen/GoButton"));
    EXPECT_EQ(w.Text("LoadingScreen/StatusScreen/StatusText"), "Mobile number must in 10 digits");
    EXPECT_TRUE(Outlined("Mobile_Number_Input"));
    EXPECT_FALSE(Outlined("UsernameInput"));
    w.p.RunFor(1.1);
    TypeInto("Mobile_Number_Input", "43210");
    EXPECT_FALSE(Outlined("Mobile_Number_Input"));
    w.p.Press(w.W("RegisterScreen/GoButton"));
    EXPECT_TRUE(Outlined("TermsCondition"));
    w.p.RunFor(1.1);
    w.p.Press(w.W("RegisterScreen/TermsCondition"));
    EXPECT_FALSE(Outlined("TermsCondition"));
}

TEST_F(FormFeedbackTest, ANameTypedOrLookedUpShowsInItsOwnScript) {
    w.StoreProfile(Profile("9876543210", kGujarati));
    w.p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS,
                    backend::ToJson(Profile("9876543210", kGujarati)));
    w.Boot();
    w.p.Frame();
    engine::Widget& header = w.W("MainScreen/Header/UserNameLable");
    EXPECT_EQ(header.text->text, "<1>" + kGujarati);
    EXPECT_EQ(header.text->font, "font1");
    // The input keeps the name as typed, and draws it converted.
    engine::InputPart& input = *w.W("RegisterScreen/UsernameInput").input;
    EXPECT_EQ(input.text, kGujarati);
    ASSERT_TRUE(input.shownText.has_value());
    EXPECT_EQ(*input.shownText, "<1>" + kGujarati);
    EXPECT_EQ(input.shownFont, "font1");

    w.p.Press(w.W("MainScreen/ProfileButton"));
    ASSERT_TRUE(w.Shown("RegisterScreen"));
    w.p.Press(w.W("RegisterScreen/UsernameInput"));
    std::string erase(20, '\b');
    w.p.Type(erase);
    EXPECT_FALSE(input.shownText.has_value());
    w.p.Type(kHindi);
    EXPECT_EQ(input.text, kHindi);
    EXPECT_EQ(*input.shownText, "<0>" + kHindi);
    EXPECT_EQ(input.shownFont, "font0");
    // Another script is typed as it is and drawn with the field's own font.
    w.p.Type(erase);
    w.p.Type("\u0BB0\u0BB5\u0BBF Asha");
    EXPECT_EQ(input.text, "\u0BB0\u0BB5\u0BBF Asha");
    EXPECT_FALSE(input.shownText.has_value());
    // A Latin name in the header after a Gujarati one takes the header's font back.
    const std::string titleFont = "NotoSans-Bold";
    w.p.http.Answer(VESKA_HOUSIE_API::GET_USER_DETAILS,
                    backend::ToJson(Profile("9876543210", "Asha")));
    w.Menu().OnLoginSuccess();
    w.p.Frame();
    EXPECT_EQ(header.text->text, "Asha");
    EXPECT_EQ(header.text->font, titleFont);
}

}  // namespace
}  // namespace housie::menutest

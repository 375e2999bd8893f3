#include "scenes/MenuLayout.h"

#include <algorithm>
#include <string>

namespace housie::scenes {

namespace {

using size::kGap;
using size::kMargin;

constexpr float kButtonHeight = Dp(50);
constexpr float kFieldHeight = Dp(50);
constexpr float kCaptionHeight = Dp(20);
constexpr float kFieldGroup = kCaptionHeight + Dp(2) + kFieldHeight;
constexpr float kMaxGap = Dp(30);

// A box of at most `width` centred across `row`.
Box Across(const Box& row, float width) {
    return row.Centred(std::min(width, row.w), row.h);
}

// Halves of the screen below `top`, for the two columns of a wide screen.
Box LeftHalf(const Screen& s, float top) {
    return {kMargin, top, s.w / 2 - kMargin - kGap, s.h - top - kMargin};
}
Box RightHalf(const Screen& s, float top) {
    return {s.w / 2 + kGap, top, s.w / 2 - kMargin - kGap, s.h - top - kMargin};
}

void MainScreen(engine::Widget& root, const Screen& s) {
    const float header = Dp(70);
    Place(root, "MainScreen/Header", {0, 0, s.w, header});
    const Box inside = Box{0, 0, s.w, header}.Inset(kMargin, Dp(5));
    Place(root, "MainScreen/Header/UserNameLable", inside.Top(Dp(32)));
    const Box points = inside.Bottom(Dp(26));
    Place(root, "MainScreen/Header/BalanceCaption", points.Left(points.w / 2 - kGap));
    Place(root, "MainScreen/Header/AvailableBalanceText", points.RightSide(points.w / 2 - kGap));

    const float links = 2 * kButtonHeight + Dp(8);
    std::vector<Box> first;
    std::vector<Box> second;
    if (s.Wide()) {
        first = Stack(LeftHalf(s, header), {Dp(54), Dp(64)}, kMaxGap);
        second = Stack(RightHalf(s, header), {kButtonHeight, kButtonHeight, links}, kMaxGap);
    } else {
        const Box below{kMargin, header, s.w - 2 * kMargin, s.h - header - kMargin};
        const auto all =
            Stack(below, {Dp(54), Dp(64), kButtonHeight, kButtonHeight, links}, kMaxGap);
        first = {all[0], all[1]};
        second = {all[2], all[3], all[4]};
    }
    Place(root, "MainScreen/Title", first[0]);
    Place(root, "MainScreen/EnterHereButton", Across(first[1], Dp(250)));
    Place(root, "MainScreen/ProfileButton", Across(second[0], Dp(206)));
    Place(root, "MainScreen/HowToPlayButton", Across(second[1], Dp(206)));
    const auto grid = Grid(Across(second[2], Dp(310)), 4, 2, Dp(8));
    const char* names[] = {"KnowMoreButton", "HousieSupportButton", "VideoTutorialButton",
                           "PrivacyPolicyButton"};
    for (std::size_t i = 0; i < 4; ++i) {
        Place(root, std::string("MainScreen/") + names[i], grid[i]);
    }
}

// A caption over its field.
void FieldGroup(engine::Widget& root, const std::string& caption, const std::string& field,
                const Box& group) {
    const Box column = Across(group, Dp(294));
    Place(root, "RegisterScreen/" + caption, column.Top(kCaptionHeight));
    Place(root, "RegisterScreen/" + field, column.Bottom(kFieldHeight));
}

void RegisterScreen(engine::Widget& root, const Screen& s) {
    std::vector<Box> fields;
    std::vector<Box> rest;
    const float title = Dp(40);
    if (s.Wide()) {
        Place(root, "RegisterScreen/Title", {kMargin, Dp(6), s.w - 2 * kMargin, title});
        const float top = Dp(6) + title;
        fields = Stack(LeftHalf(s, top), {kFieldGroup, kFieldGroup, kFieldGroup}, kMaxGap);
        rest = Stack(RightHalf(s, top), {kFieldHeight, Dp(54), Dp(34), kFieldHeight}, kMaxGap);
    } else {
        const auto all = Stack(s.Whole().Inset(kMargin, kMargin),
                               {title, kFieldGroup, kFieldGroup, kFieldGroup, kFieldHeight, Dp(54),
                                Dp(34), kFieldHeight},
                               kMaxGap);
        Place(root, "RegisterScreen/Title", all[0]);
        fields = {all[1], all[2], all[3]};
        rest = {all[4], all[5], all[6], all[7]};
    }
    FieldGroup(root, "NameCaption", "UsernameInput", fields[0]);
    FieldGroup(root, "MobileCaption", "Mobile_Number_Input", fields[1]);
    FieldGroup(root, "PaytmCaption", "Paytm_Number_Input", fields[2]);
    const Box terms = Across(rest[0], Dp(294));
    Place(root, "RegisterScreen/TermsCondition", terms);
    // Under the check box the toggle draws at its left, three quarters of its height.
    Place(root, "RegisterScreen/TermsCondition/Box",
          {0, terms.h * 0.125F, terms.h * 0.75F, terms.h * 0.75F});
    Place(root, "RegisterScreen/TermsCondition/Caption",
          terms.Local().RightSide(terms.w - terms.h * 0.75F - Dp(8)));
    Place(root, "RegisterScreen/GoButton", Across(rest[1], Dp(200)));
    Place(root, "RegisterScreen/ProfileMessageText", Across(rest[2], Dp(320)));
    Place(root, "RegisterScreen/OneTimeCodeInput", Across(rest[3], Dp(294)));
    // The status panel stands over the Go button and the message under it, clear of the fields
    // a failed rule outlines (on every screen: the form is where its messages are read).
    const Box status{0, rest[1].y, s.w, rest[2].Bottom() - rest[1].y};
    Place(root, "LoadingScreen/StatusScreen", Across(status, std::min(Dp(314), s.w - 2 * kMargin)));
}

void TextScreens(engine::Widget& root, const Screen& s) {
    // The rules: a title, the text, the way back.
    const Box title{kMargin, Dp(16), s.w - 2 * kMargin, Dp(48)};
    const Box back = Box{0, s.h - kMargin - Dp(6) - kButtonHeight, s.w, kButtonHeight}.Centred(
        Dp(174), kButtonHeight);
    Place(root, "HowToPlayScreen/Title", title);
    Place(root, "HowToPlayScreen/Rules",
          {Dp(23), title.Bottom() + Dp(10), s.w - 2 * Dp(23),
           back.y - Dp(10) - title.Bottom() - Dp(10)});
    Place(root, "HowToPlayScreen/BackButton", back);

    const Box middle = s.Whole().Inset(kMargin, kMargin);
    const auto update = Stack(middle, {Dp(48), Dp(67), Dp(54)}, Dp(16));
    Place(root, "UpdateScreen/Title", update[0]);
    Place(root, "UpdateScreen/Message", Across(update[1], Dp(320)));
    Place(root, "UpdateScreen/StoreButton", Across(update[2], Dp(206)));
    const auto error = Stack(middle, {Dp(48), Dp(80), Dp(54), kButtonHeight}, Dp(16));
    Place(root, "ServerErrorScreen/Title", error[0]);
    Place(root, "ServerErrorScreen/Message", Across(error[1], Dp(320)));
    Place(root, "ServerErrorScreen/TryAgainButton", Across(error[2], Dp(206)));
    Place(root, "ServerErrorScreen/QuitButton", Across(error[3], Dp(206)));

    Place(root, "SponsorImagePanel/CloseButton",
          {s.w - kMargin - size::kTarget, kMargin, size::kTarget, size::kTarget});
}

void Overlay(engine::Widget& root, const Screen& s) {
    const Box loader = s.Whole().Centred(Dp(187), Dp(107));
    Place(root, "LoadingScreen/Loader", loader);
    Place(root, "LoadingScreen/Loader/Spinner", loader.Local().Top(Dp(60)).Centred(Dp(40), Dp(40)));
    Place(root, "LoadingScreen/Loader/LoadingText", loader.Local().Bottom(Dp(40)).Inset(Dp(6), 0));
    Place(root, "LoadingScreen/LoadingDetailText",
          {(s.w - std::min(Dp(300), s.w - 2 * kMargin)) / 2, loader.Bottom() + Dp(6),
           std::min(Dp(300), s.w - 2 * kMargin), Dp(50)});
}

}  // namespace

void ArrangeMenuScene(engine::Widget& root, const Screen& screen) {
    MainScreen(root, screen);
    RegisterScreen(root, screen);
    TextScreens(root, screen);
    Overlay(root, screen);
}

}  // namespace housie::scenes

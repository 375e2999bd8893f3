// The menu scene "MainMenuScene": its screens in drawing order and, on top, the overlay. Where
// each widget stands on the screen on show is scenes/MenuLayout.cpp's.

#include "scenes/MenuScene.h"

#include <string>

#include "menu/MainMenuManager.h"
#include "scenes/Kit.h"
#include "scenes/MenuLayout.h"

namespace housie::scenes {

using engine::Layout;
using engine::TextAlign;
using engine::Widget;
using kit::Arranged;
using menu::MainMenuManager;

namespace {

constexpr engine::Color kPanel = engine::Color::Hex(0x3C1A6E);
constexpr engine::Color kField = engine::Color::Hex(0xFFFFFF);
constexpr engine::Color kLink = engine::Color::Hex(0x4A2A85);
constexpr engine::Color kErrorColor = engine::Color::Hex(0xD84343);
constexpr float kCaptionSize = size::kButton;
constexpr float kTitleSize = Dp(28);
constexpr float kFieldCaptionSize = Dp(13.5F);

// The longest texts the backend takes for the profile's fields; the Paytm number has ten
// digits.
constexpr int kMaxNameLength = 100;
constexpr int kMaxMobileLength = 100;
constexpr int kPaytmLength = 10;
constexpr int kOneTimeCodeLength = 6;  // the one-time code the server sends has six digits

// A frame round a field, shown while a failed form rule is about it. It takes no presses of
// its own: a press on it reaches the field beneath.
void ErrorOutline(Widget& field) {
    kit::Panel(field, "ErrorOutline", Layout::Fill(-Dp(3)), "field_outline", kErrorColor,
               kit::Shown::No);
}

Widget& Input(Widget& parent, std::string name, std::string placeholder, engine::InputKind kind,
              int limit) {
    Widget& w = kit::Panel(parent, std::move(name), Arranged(), "field", kField);
    w.input = engine::InputPart{
        .placeholder = std::move(placeholder), .kind = kind, .characterLimit = limit};
    ErrorOutline(w);
    return w;
}

// Last in the tree, so it covers (and blocks) every screen while it is up.
void BuildOverlay(Widget& root, MainMenuManager& m) {
    Widget& screen = kit::Panel(root, "LoadingScreen", Layout::Fill(), "", style::kShade);
    Widget& loader = kit::Panel(screen, "Loader", Arranged(), "loader", kPanel);
    kit::Panel(loader, "Spinner", Arranged(), "spinner", style::kGold).image->spin = true;
    m.LoadingText = &kit::Label(loader, "LoadingText", Arranged(), "Loading", style::kFontBody,
                                size::kBody, style::kWhite);
    Widget& status =
        kit::Panel(screen, "StatusScreen", Arranged(), "status", kErrorColor, kit::Shown::No);
    m.StatusText = &kit::Label(status, "StatusText", Layout::Fill(Dp(10)), "", style::kFontBody,
                               size::kBody, style::kWhite);
    // A label on its own panel, shown while it has something to say.
    Widget& detail =
        kit::Panel(screen, "LoadingDetailText", Arranged(), "status", kErrorColor, kit::Shown::No);
    detail.text = engine::TextPart{.text = "",
                                   .font = style::kFontBody,
                                   .color = style::kWhite,
                                   .size = Dp(13.5F),
                                   .minSize = size::kText};
    m.LoadingDetailText = &detail;
    m.LoadingScreen = &screen;
    m.Loader = &loader;
    m.StatusScreen = &status;
    m.ErrorColor = kErrorColor;
}

void BuildMainScreen(Widget& root, MainMenuManager& m) {
    Widget& screen = root.Add("MainScreen", Layout::Fill());
    screen.SetActive(false);
    m.MainScreen = &screen;
    Widget& header = kit::Panel(screen, "Header", Arranged(), "header", kPanel);
    m.UserNameLable = &kit::Label(header, "UserNameLable", Arranged(), "", style::kFontTitle,
                                  Dp(19), style::kWhite);
    m.UserNameLable->text->fit = engine::TextFit::Ellipsis;  // a long name keeps its size
    kit::Label(header, "BalanceCaption", Arranged(), "Points:", style::kFontBody, size::kBody,
               style::kGold, TextAlign::Right);
    m.AvailableBalanceText = &kit::Label(header, "AvailableBalanceText", Arranged(), "",
                                         style::kFontTitle, Dp(16), style::kGold, TextAlign::Left);

    kit::Label(screen, "Title", Arranged(), "Housie Quiz", style::kFontTitle, Dp(36), style::kGold);
    kit::Button(
        screen, "EnterHereButton", Arranged(), "button_enter", style::kGold, "Enter Here",
        style::kBrandDark, [&m] { m.OnClickEnterHereButton(); }, Dp(18));
    kit::Button(
        screen, "ProfileButton", Arranged(), "button", style::kBrand, "Profile", style::kWhite,
        [&m] { m.OnClickProfileButton(); }, kCaptionSize);
    kit::Button(
        screen, "HowToPlayButton", Arranged(), "button", style::kBrand, "How to Play",
        style::kWhite, [&m] { m.OnClickHowToPlay(); }, kCaptionSize);

    struct Link {
        const char* name;
        const char* caption;
        void (MainMenuManager::*open)();
    };
    const Link links[] = {
        {"KnowMoreButton", "Know More", &MainMenuManager::OnClickKnowMoreButton},
        {"HousieSupportButton", "Support", &MainMenuManager::OnClickHousieSupport},
        {"VideoTutorialButton", "Video Tutorial", &MainMenuManager::GoToVideoTutorial},
        {"PrivacyPolicyButton", "Privacy Policy", &MainMenuManager::GoToPrivacyPolicy},
    };
    for (const Link& link : links) {
        kit::Button(
            screen, link.name, Arranged(), "button_link", kLink, link.caption, style::kWhite,
            [&m, open = link.open] { (m.*open)(); }, size::kBody);
    }
}

void BuildRegisterScreen(Widget& root, MainMenuManager& m) {
    Widget& screen = kit::Panel(root, "RegisterScreen", Layout::Fill(), "register_background",
                                style::kBrandDark, kit::Shown::No);
    m.RegisterScreen = &screen;
    kit::Label(screen, "Title", Arranged(), "Your Profile", style::kFontTitle, kTitleSize,
               style::kGold);
    kit::Label(screen, "NameCaption", Arranged(), "Name", style::kFontBody, kFieldCaptionSize,
               style::kWhite, TextAlign::Left);
    m.UsernameInput =
        &Input(screen, "UsernameInput", "Your name", engine::InputKind::Text, kMaxNameLength);
    kit::Label(screen, "MobileCaption", Arranged(), "Mobile number or e-mail", style::kFontBody,
               kFieldCaptionSize, style::kWhite, TextAlign::Left);
    m.Mobile_Number_Input = &Input(screen, "Mobile_Number_Input", "10-digit number or e-mail",
                                   engine::InputKind::Email, kMaxMobileLength);
    kit::Label(screen, "PaytmCaption", Arranged(), "Paytm number (optional)", style::kFontBody,
               kFieldCaptionSize, style::kWhite, TextAlign::Left);
    m.Paytm_Number_Input = &Input(screen, "Paytm_Number_Input", "10-digit Paytm number",
                                  engine::InputKind::Phone, kPaytmLength);

    Widget& terms = screen.Add("TermsCondition", Arranged());
    terms.toggle = engine::TogglePart{.on = false};
    kit::Panel(terms, "Box", Arranged(), "checkbox", style::kWhite);
    kit::Label(terms, "Caption", Arranged(), "I agree to the terms and conditions",
               style::kFontBody, Dp(13), style::kWhite, TextAlign::Left);
    ErrorOutline(terms);
    m.TermsCondition = &terms;

    kit::Button(
        screen, "GoButton", Arranged(), "button_go", style::kGold, "Go", style::kBrandDark,
        [&m] { m.OnClickGoButton(); }, kCaptionSize);
    // The backend's word on a refused form, and the one-time code it may ask for.
    m.ProfileMessageText = &kit::Label(screen, "ProfileMessageText", Arranged(), "",
                                       style::kFontBody, size::kBody, style::kWhite);
    m.OneTimeCodeInput = &Input(screen, "OneTimeCodeInput", "One-time code",
                                engine::InputKind::Phone, kOneTimeCodeLength);
    m.OneTimeCodeInput->SetActive(false);
}

void BuildHowToPlay(Widget& root, MainMenuManager& m) {
    Widget& screen = kit::Panel(root, "HowToPlayScreen", Layout::Fill(), "rules_background",
                                style::kBrandDark, kit::Shown::No);
    m.HowToPlayScreen = &screen;
    kit::Label(screen, "Title", Arranged(), "How to Play", style::kFontTitle, kTitleSize,
               style::kGold);
    kit::Label(screen, "Rules", Arranged(),
               "Every player gets a ticket of fifteen answers.\n"
               "The game throws a question, then its answer.\n"
               "When the answer is on your ticket, tap its cell to mark it.\n"
               "Claim a prize as soon as your marks complete its pattern:\n"
               "the first five, the top lines, the middle line, the bottom lines,\n"
               "the four corners or the full house.\n"
               "The first valid claim wins the prize.",
               style::kFontBody, size::kBody, style::kWhite, TextAlign::Left);
    kit::Button(
        screen, "BackButton", Arranged(), "button", style::kGold, "Back", style::kBrandDark,
        [&m] { m.OnClickBackFromHowToPlay(); }, kCaptionSize);
}

void BuildUpdateScreen(Widget& root, MainMenuManager& m) {
    Widget& screen = kit::Panel(root, "UpdateScreen", Layout::Fill(), "update_background",
                                style::kBrandDark, kit::Shown::No);
    m.UpdateScreen = &screen;
    kit::Label(screen, "Title", Arranged(), "Update Available", style::kFontTitle, kTitleSize,
               style::kGold);
    kit::Label(screen, "Message", Arranged(),
               "A new version of Housie Quiz is out.\nUpdate to keep playing.", style::kFontBody,
               size::kBody, style::kWhite);
    kit::Button(
        screen, "StoreButton", Arranged(), "button_store", style::kGold, "Update Now",
        style::kBrandDark, [&m] { m.GoToStore(); }, kCaptionSize);
}

void BuildServerErrorScreen(Widget& root, MainMenuManager& m) {
    Widget& screen = kit::Panel(root, "ServerErrorScreen", Layout::Fill(), "update_background",
                                style::kBrandDark, kit::Shown::No);
    m.ServerErrorScreen = &screen;
    kit::Label(screen, "Title", Arranged(), "No connection", style::kFontTitle, kTitleSize,
               style::kGold);
    kit::Label(screen, "Message", Arranged(),
               "The game server did not answer.\nCheck your connection and try again.",
               style::kFontBody, size::kBody, style::kWhite);
    kit::Button(
        screen, "TryAgainButton", Arranged(), "button_go", style::kGold, "Try Again",
        style::kBrandDark, [&m] { m.OnClickTryAgainButton(); }, kCaptionSize);
    kit::Button(
        screen, "QuitButton", Arranged(), "button", style::kBrand, "Quit", style::kWhite,
        [&m] { m.OnClickQuitButton(); }, kCaptionSize);
}

void BuildSponsorPanel(Widget& root, MainMenuManager& m) {
    Widget& panel = kit::Panel(root, "SponsorImagePanel", Layout::Fill(), "",
                               engine::Color::Hex(0x000000), kit::Shown::No);
    Widget& image = panel.Add("SponsorImageElement", Layout::Fill(40));
    image.image = engine::ImagePart{.color = style::kWhite, .preserveAspect = true};
    Widget& close = kit::Button(
        panel, "CloseButton", Arranged(), "button_close", style::kWhite, "X", style::kInk,
        [&m] { m.OnClickCloseButton(); }, kCaptionSize);
    close.SetActive(false);
    m.SponsorImagePanel = &panel;
    m.SponsorImageElement = &image;
    m.CloseButton = &close;
}

}  // namespace

void BuildMenuScene(engine::SceneBuilder& b, AppContext& app) {
    MainMenuManager& m = b.Add<MainMenuManager>(app.services, app.makeConverter);
    Widget& root = b.Root();
    root.image = engine::ImagePart{.picture = "menu_background", .color = style::kBrandDark};
    BuildMainScreen(root, m);
    BuildRegisterScreen(root, m);
    BuildHowToPlay(root, m);
    BuildUpdateScreen(root, m);
    BuildServerErrorScreen(root, m);
    BuildSponsorPanel(root, m);
    BuildOverlay(root, m);
    ArrangeOnEveryCanvas(b, [&root](const Screen& screen) { ArrangeMenuScene(root, screen); });
}

}  // namespace housie::scenes

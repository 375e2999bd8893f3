#include "scenes/MenuScene.h"

#include <string>

#include "menu/MainMenuManager.h"
#include "scenes/Kit.h"

namespace housie::scenes {

using engine::Layout;
using engine::TextAlign;
using engine::Widget;
using menu::MainMenuManager;

namespace {

constexpr engine::Color kPanel = engine::Color::Hex(0x3C1A6E);
constexpr engine::Color kField = engine::Color::Hex(0xFFFFFF);
constexpr engine::Color kLink = engine::Color::Hex(0x4A2A85);
constexpr engine::Color kErrorColor = engine::Color::Hex(0xD84343);
constexpr float kCaptionSize = 46;

// The longest texts the backend takes for the profile's fields; the Paytm number has ten
// digits.
constexpr int kMaxNameLength = 100;
constexpr int kMaxMobileLength = 100;
constexpr int kPaytmLength = 10;
constexpr int kOneTimeCodeLength = 6;  // the one-time code the server sends has six digits

Widget& Input(Widget& parent, std::string name, float y, std::string placeholder,
              engine::InputKind kind, int limit) {
    Widget& w =
        kit::Panel(parent, std::move(name), Layout::Box(0.5F, y, 880, 130), "field", kField);
    w.input = engine::InputPart{
        .placeholder = std::move(placeholder), .kind = kind, .characterLimit = limit};
    return w;
}

// Last in the tree, so it covers (and blocks) every screen while it is up.
void BuildOverlay(Widget& root, MainMenuManager& m) {
    Widget& screen = kit::Panel(root, "LoadingScreen", Layout::Fill(), "", style::kShade);
    Widget& loader =
        kit::Panel(screen, "Loader", Layout::Box(0.5F, 0.5F, 560, 320), "loader", kPanel);
    kit::Panel(loader, "Spinner", Layout::Box(0.5F, 0.38F, 120, 120), "spinner", style::kGold)
        .image->spin = true;
    m.LoadingText = &kit::Label(loader, "LoadingText", Layout::Box(0.5F, 0.78F, 520, 80), "Loading",
                                style::kFontBody, 44, style::kWhite);
    Widget& status = kit::Panel(screen, "StatusScreen", Layout::Box(0.5F, 0.5F, 940, 300), "status",
                                kErrorColor, kit::Shown::No);
    m.StatusText = &kit::Label(status, "StatusText", Layout::Fill(30), "", style::kFontBody, 44,
                               style::kWhite);
    // A label on its own panel, shown while it has something to say.
    Widget& detail = kit::Panel(screen, "LoadingDetailText", Layout::Box(0.5F, 0.65F, 900, 150),
                                "status", kErrorColor, kit::Shown::No);
    detail.text =
        engine::TextPart{.text = "", .font = style::kFontBody, .color = style::kWhite, .size = 40};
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
    Widget& header = kit::Panel(screen, "Header", {0, 0, 1, 0, 0, 0, 0, 300}, "header", kPanel);
    m.UserNameLable = &kit::Label(header, "UserNameLable", Layout::Box(0.5F, 0.3F, 1000, 90), "",
                                  style::kFontTitle, 56, style::kWhite);
    kit::Label(header, "BalanceCaption", Layout::Box(0.35F, 0.7F, 400, 70),
               "Points:", style::kFontBody, 44, style::kGold);
    m.AvailableBalanceText =
        &kit::Label(header, "AvailableBalanceText", Layout::Box(0.62F, 0.7F, 300, 70), "",
                    style::kFontTitle, 48, style::kGold);

    kit::Label(screen, "Title", Layout::Box(0.5F, 0.24F, 1000, 160), "Housie Quiz",
               style::kFontTitle, 110, style::kGold);
    kit::Button(
        screen, "EnterHereButton", Layout::Box(0.5F, 0.42F, 760, 200), "button_enter", style::kGold,
        "Enter Here", style::kBrandDark, [&m] { m.OnClickEnterHereButton(); }, kCaptionSize);
    kit::Button(
        screen, "ProfileButton", Layout::Box(0.5F, 0.56F, 620, 130), "button", style::kBrand,
        "Profile", style::kWhite, [&m] { m.OnClickProfileButton(); }, kCaptionSize);
    kit::Button(
        screen, "HowToPlayButton", Layout::Box(0.5F, 0.65F, 620, 130), "button", style::kBrand,
        "How to Play", style::kWhite, [&m] { m.OnClickHowToPlay(); }, kCaptionSize);

    struct Link {
        const char* name;
        const char* caption;
        float fx, fy;
        void (MainMenuManager::*open)();
    };
    const Link links[] = {
        {"KnowMoreButton", "Know More", 0.27F, 0.80F, &MainMenuManager::OnClickKnowMoreButton},
        {"HousieSupportButton", "Support", 0.73F, 0.80F, &MainMenuManager::OnClickHousieSupport},
        {"VideoTutorialButton", "Video Tutorial", 0.27F, 0.88F,
         &MainMenuManager::GoToVideoTutorial},
        {"PrivacyPolicyButton", "Privacy Policy", 0.73F, 0.88F,
         &MainMenuManager::GoToPrivacyPolicy},
    };
    for (const Link& link : links) {
        kit::Button(
            screen, link.name, Layout::Box(link.fx, link.fy, 460, 120), "button_link", kLink,
            link.caption, style::kWhite, [&m, open = link.open] { (m.*open)(); }, 38);
    }
}

void BuildRegisterScreen(Widget& root, MainMenuManager& m) {
    Widget& screen = kit::Panel(root, "RegisterScreen", Layout::Fill(), "register_background",
                                style::kBrandDark, kit::Shown::No);
    m.RegisterScreen = &screen;
    kit::Label(screen, "Title", Layout::Box(0.5F, 0.12F, 1000, 140), "Your Profile",
               style::kFontTitle, 84, style::kGold);
    kit::Label(screen, "NameCaption", Layout::Box(0.5F, 0.22F, 880, 60), "Name", style::kFontBody,
               40, style::kWhite);
    m.UsernameInput = &Input(screen, "UsernameInput", 0.27F, "Your name", engine::InputKind::Text,
                             kMaxNameLength);
    kit::Label(screen, "MobileCaption", Layout::Box(0.5F, 0.35F, 880, 60),
               "Mobile number or e-mail", style::kFontBody, 40, style::kWhite);
    m.Mobile_Number_Input =
        &Input(screen, "Mobile_Number_Input", 0.40F, "10-digit number or e-mail",
               engine::InputKind::Email, kMaxMobileLength);
    kit::Label(screen, "PaytmCaption", Layout::Box(0.5F, 0.48F, 880, 60), "Paytm number (optional)",
               style::kFontBody, 40, style::kWhite);
    m.Paytm_Number_Input = &Input(screen, "Paytm_Number_Input", 0.53F, "10-digit Paytm number",
                                  engine::InputKind::Phone, kPaytmLength);

    Widget& terms = screen.Add("TermsCondition", Layout::Box(0.5F, 0.63F, 880, 110));
    terms.toggle = engine::TogglePart{.on = false};
    kit::Panel(terms, "Box", {0, 0.5F, 0, 0.5F, 0, -40, 80, 40}, "checkbox", style::kWhite);
    kit::Label(terms, "Caption", {0, 0, 1, 1, 110, 0, 0, 0}, "I agree to the terms and conditions",
               style::kFontBody, 38, style::kWhite, TextAlign::Left);
    m.TermsCondition = &terms;

    kit::Button(
        screen, "GoButton", Layout::Box(0.5F, 0.75F, 600, 160), "button_go", style::kGold, "Go",
        style::kBrandDark, [&m] { m.OnClickGoButton(); }, kCaptionSize);
    // The backend's word on a refused form, and the one-time code it may ask for.
    m.ProfileMessageText =
        &kit::Label(screen, "ProfileMessageText", Layout::Box(0.5F, 0.84F, 960, 100), "",
                    style::kFontBody, 34, style::kWhite);
    m.OneTimeCodeInput = &Input(screen, "OneTimeCodeInput", 0.92F, "One-time code",
                                engine::InputKind::Phone, kOneTimeCodeLength);
    m.OneTimeCodeInput->SetActive(false);
}

void BuildHowToPlay(Widget& root, MainMenuManager& m) {
    Widget& screen = kit::Panel(root, "HowToPlayScreen", Layout::Fill(), "rules_background",
                                style::kBrandDark, kit::Shown::No);
    m.HowToPlayScreen = &screen;
    kit::Label(screen, "Title", Layout::Box(0.5F, 0.1F, 1000, 140), "How to Play",
               style::kFontTitle, 84, style::kGold);
    kit::Label(screen, "Rules", {0, 0, 1, 1, 70, 300, -70, -330},
               "Every player gets a ticket of fifteen answers.\n"
               "The game throws a question, then its answer.\n"
               "When the answer is on your ticket, tap its cell to mark it.\n"
               "Claim a prize as soon as your marks complete its pattern:\n"
               "the first five, the top lines, the middle line, the bottom lines,\n"
               "the four corners or the full house.\n"
               "The first valid claim wins the prize.",
               style::kFontBody, 44, style::kWhite, TextAlign::Left);
    kit::Button(
        screen, "BackButton", Layout::Box(0.5F, 0.9F, 520, 140), "button", style::kGold, "Back",
        style::kBrandDark, [&m] { m.OnClickBackFromHowToPlay(); }, kCaptionSize);
}

void BuildUpdateScreen(Widget& root, MainMenuManager& m) {
    Widget& screen = kit::Panel(root, "UpdateScreen", Layout::Fill(), "update_background",
                                style::kBrandDark, kit::Shown::No);
    m.UpdateScreen = &screen;
    kit::Label(screen, "Title", Layout::Box(0.5F, 0.35F, 1000, 140), "Update Available",
               style::kFontTitle, 84, style::kGold);
    kit::Label(screen, "Message", Layout::Box(0.5F, 0.46F, 960, 200),
               "A new version of Housie Quiz is out.\nUpdate to keep playing.", style::kFontBody,
               46, style::kWhite);
    kit::Button(
        screen, "StoreButton", Layout::Box(0.5F, 0.6F, 620, 160), "button_store", style::kGold,
        "Update Now", style::kBrandDark, [&m] { m.GoToStore(); }, kCaptionSize);
}

void BuildServerErrorScreen(Widget& root, MainMenuManager& m) {
    Widget& screen = kit::Panel(root, "ServerErrorScreen", Layout::Fill(), "update_background",
                                style::kBrandDark, kit::Shown::No);
    m.ServerErrorScreen = &screen;
    kit::Label(screen, "Title", Layout::Box(0.5F, 0.33F, 1000, 140), "No connection",
               style::kFontTitle, 84, style::kGold);
    kit::Label(screen, "Message", Layout::Box(0.5F, 0.45F, 960, 240),
               "The game server did not answer.\nCheck your connection and try again.",
               style::kFontBody, 46, style::kWhite);
    kit::Button(
        screen, "TryAgainButton", Layout::Box(0.5F, 0.6F, 620, 160), "button_go", style::kGold,
        "Try Again", style::kBrandDark, [&m] { m.OnClickTryAgainButton(); }, kCaptionSize);
    kit::Button(
        screen, "QuitButton", Layout::Box(0.5F, 0.71F, 620, 130), "button", style::kBrand, "Quit",
        style::kWhite, [&m] { m.OnClickQuitButton(); }, kCaptionSize);
}

void BuildSponsorPanel(Widget& root, MainMenuManager& m) {
    Widget& panel = kit::Panel(root, "SponsorImagePanel", Layout::Fill(), "",
                               engine::Color::Hex(0x000000), kit::Shown::No);
    Widget& image = panel.Add("SponsorImageElement", Layout::Fill(40));
    image.image = engine::ImagePart{.color = style::kWhite, .preserveAspect = true};
    Widget& close = kit::Button(
        panel, "CloseButton", Layout::Box(0.9F, 0.05F, 130, 130), "button_close", style::kWhite,
        "X", style::kInk, [&m] { m.OnClickCloseButton(); }, kCaptionSize);
    close.SetActive(false);
    m.SponsorImagePanel = &panel;
    m.SponsorImageElement = &image;
    m.CloseButton = &close;
}

}  // namespace

void BuildMenuScene(engine::SceneBuilder& b, AppContext& app) {
    MainMenuManager& m = b.Add<MainMenuManager>(app.services);
    Widget& root = b.Root();
    root.image = engine::ImagePart{.picture = "menu_background", .color = style::kBrandDark};
    BuildMainScreen(root, m);
    BuildRegisterScreen(root, m);
    BuildHowToPlay(root, m);
    BuildUpdateScreen(root, m);
    BuildServerErrorScreen(root, m);
    BuildSponsorPanel(root, m);
    BuildOverlay(root, m);
}

}  // namespace housie::scenes

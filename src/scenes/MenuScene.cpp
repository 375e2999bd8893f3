#include "scenes/MenuScene.h"

#include <functional>
#include <string>

#include "menu/MainMenuManager.h"
#include "scenes/Style.h"

namespace housie::scenes {

using platform::Layout;
using platform::Widget;

namespace {

constexpr platform::Color kPanel = platform::Color::Hex(0x3C1A6E);
constexpr platform::Color kField = platform::Color::Hex(0xFFFFFF);
constexpr platform::Color kLink = platform::Color::Hex(0x4A2A85);
constexpr platform::Color kErrorColor = platform::Color::Hex(0xD84343);

Widget& Panel(Widget& parent, std::string name, Layout layout, std::string picture,
              platform::Color color, bool active = true) {
    Widget& w = parent.Add(std::move(name), layout);
    w.image = platform::ImagePart{.picture = std::move(picture), .color = color};
    w.SetActive(active);
    return w;
}

Widget& Text(Widget& parent, std::string name, Layout layout, std::string text, float size,
             platform::Color color = style::kWhite, const char* font = style::kFontBody) {
    Widget& w = parent.Add(std::move(name), layout);
    w.text = style::Label(std::move(text), font, size, color);
    return w;
}

Widget& Button(Widget& parent, std::string name, Layout layout, std::string picture,
               platform::Color color, std::string caption, platform::Color ink,
               std::function<void()> onClick) {
    Widget& w = Panel(parent, std::move(name), layout, std::move(picture), color);
    w.button = platform::ButtonPart{.onClick = std::move(onClick)};
    Text(w, "Label", Layout::Fill(12), std::move(caption), 46, ink, style::kFontTitle);
    return w;
}

Widget& Input(Widget& parent, std::string name, float y, std::string placeholder,
              platform::InputKind kind) {
    Widget& w = Panel(parent, std::move(name), Layout::Box(0.5F, y, 880, 130), "field", kField);
    w.input = platform::InputPart{.placeholder = std::move(placeholder), .kind = kind};
    return w;
}

struct Overlay {
    Widget& screen;
    Widget& loader;
    Widget& loadingText;
    Widget& status;
    Widget& statusText;
};

// Last in the tree, so it covers (and blocks) every screen while it is up.
Overlay LayOutOverlay(Widget& root) {
    Widget& screen = Panel(root, "LoadingScreen", Layout::Fill(), "", style::kShade);
    Widget& loader = Panel(screen, "Loader", Layout::Box(0.5F, 0.5F, 560, 320), "loader", kPanel);
    Panel(loader, "Spinner", Layout::Box(0.5F, 0.38F, 120, 120), "spinner", style::kGold);
    Widget& loadingText =
        Text(loader, "LoadingText", Layout::Box(0.5F, 0.78F, 520, 80), "Loading", 44);
    Widget& status = Panel(screen, "StatusScreen", Layout::Box(0.5F, 0.5F, 940, 300), "status",
                           kErrorColor, false);
    Widget& statusText = Text(status, "StatusText", Layout::Fill(30), "", 44);
    return {screen, loader, loadingText, status, statusText};
}

struct MainParts {
    Widget& screen;
    Widget& userName;
    Widget& balance;
};

MainParts LayOutMainScreen(Widget& root, const std::function<menu::MainMenuManager&()>& m) {
    Widget& screen = root.Add("MainScreen", Layout::Fill());
    screen.SetActive(false);
    Widget& header = Panel(screen, "Header", {0, 0, 1, 0, 0, 0, 0, 300}, "header", kPanel);
    Widget& name = Text(header, "UserNameLable", Layout::Box(0.5F, 0.3F, 1000, 90), "", 56,
                        style::kWhite, style::kFontTitle);
    Text(header, "BalanceCaption", Layout::Box(0.35F, 0.7F, 400, 70), "Points:", 44, style::kGold);
    Widget& balance = Text(header, "AvailableBalanceText", Layout::Box(0.62F, 0.7F, 300, 70), "",
                           48, style::kGold, style::kFontTitle);

    Text(screen, "Title", Layout::Box(0.5F, 0.24F, 1000, 160), "Housie Quiz", 110, style::kGold,
         style::kFontTitle);
    Button(screen, "EnterHereButton", Layout::Box(0.5F, 0.42F, 760, 200), "button_enter",
           style::kGold, "Enter Here", style::kBrandDark, [m] { m().OnClickEnterHereButton(); });
    Button(screen, "ProfileButton", Layout::Box(0.5F, 0.56F, 620, 130), "button", style::kBrand,
           "Profile", style::kWhite, [m] { m().OnClickProfileButton(); });
    Button(screen, "HowToPlayButton", Layout::Box(0.5F, 0.65F, 620, 130), "button", style::kBrand,
           "How to Play", style::kWhite, [m] { m().OnClickHowToPlay(); });

    struct Link {
        const char* name;
        const char* caption;
        float fx, fy;
        void (menu::MainMenuManager::*open)();
    };
    const Link links[] = {
        {"KnowMoreButton", "Know More", 0.27F, 0.80F,
         &menu::MainMenuManager::OnClickKnowMoreButton},
        {"HousieSupportButton", "Support", 0.73F, 0.80F,
         &menu::MainMenuManager::OnClickHousieSupport},
        {"VideoTutorialButton", "Video Tutorial", 0.27F, 0.88F,
         &menu::MainMenuManager::GoToVideoTutorial},
        {"PrivacyPolicyButton", "Privacy Policy", 0.73F, 0.88F,
         &menu::MainMenuManager::GoToPrivacyPolicy},
    };
    for (const Link& link : links) {
        Widget& b =
            Button(screen, link.name, Layout::Box(link.fx, link.fy, 460, 120), "button_link", kLink,
                   link.caption, style::kWhite, [m, open = link.open] { (m().*open)(); });
        b.Find("Label")->text->size = 38;
    }
    return {screen, name, balance};
}

struct RegisterParts {
    Widget& screen;
    Widget& name;
    Widget& mobile;
    Widget& paytm;
    Widget& terms;
    Widget& message;
    Widget& code;
};

RegisterParts LayOutRegisterScreen(Widget& root, const std::function<menu::MainMenuManager&()>& m) {
    Widget& screen = Panel(root, "RegisterScreen", Layout::Fill(), "register_background",
                           style::kBrandDark, false);
    Text(screen, "Title", Layout::Box(0.5F, 0.12F, 1000, 140), "Your Profile", 84, style::kGold,
         style::kFontTitle);
    Text(screen, "NameCaption", Layout::Box(0.5F, 0.22F, 880, 60), "Name", 40);
    Widget& name = Input(screen, "UsernameInput", 0.27F, "Your name", platform::InputKind::Text);
    Text(screen, "MobileCaption", Layout::Box(0.5F, 0.35F, 880, 60), "Mobile number or e-mail", 40);
    Widget& mobile = Input(screen, "Mobile_Number_Input", 0.40F, "10-digit number or e-mail",
                           platform::InputKind::Email);
    Text(screen, "PaytmCaption", Layout::Box(0.5F, 0.48F, 880, 60), "Paytm number (optional)", 40);
    Widget& paytm = Input(screen, "Paytm_Number_Input", 0.53F, "10-digit Paytm number",
                          platform::InputKind::Phone);

    Widget& terms = screen.Add("TermsCondition", Layout::Box(0.5F, 0.63F, 880, 110));
    terms.toggle = platform::TogglePart{.on = false};
    Panel(terms, "Box", {0, 0.5F, 0, 0.5F, 0, -40, 80, 40}, "checkbox", style::kWhite);
    Widget& caption =
        Text(terms, "Label", {0, 0, 1, 1, 110, 0, 0, 0}, "I agree to the terms and conditions", 38);
    caption.text->align = platform::TextAlign::Left;

    Button(screen, "GoButton", Layout::Box(0.5F, 0.75F, 600, 160), "button_go", style::kGold, "Go",
           style::kBrandDark, [m] { m().OnClickGoButton(); });
    // The backend's word on a refused form, and the one-time code it may ask for.
    Widget& message =
        Text(screen, "ProfileMessageText", Layout::Box(0.5F, 0.84F, 960, 100), "", 34);
    Widget& code =
        Input(screen, "OneTimeCodeInput", 0.92F, "One-time code", platform::InputKind::Phone);
    code.SetActive(false);
    return {screen, name, mobile, paytm, terms, message, code};
}

Widget& LayOutHowToPlay(Widget& root, const std::function<menu::MainMenuManager&()>& m) {
    Widget& screen = Panel(root, "HowToPlayScreen", Layout::Fill(), "rules_background",
                           style::kBrandDark, false);
    Text(screen, "Title", Layout::Box(0.5F, 0.1F, 1000, 140), "How to Play", 84, style::kGold,
         style::kFontTitle);
    Widget& rules = Text(screen, "Rules", {0, 0, 1, 1, 70, 300, -70, -330},
                         "Every player gets a ticket of fifteen answers.\n"
                         "The game throws a question, then its answer.\n"
                         "When the answer is on your ticket, tap its cell to mark it.\n"
                         "Claim a prize as soon as your marks complete its pattern:\n"
                         "the first five, the top lines, the middle line, the bottom lines,\n"
                         "the four corners or the full house.\n"
                         "The first valid claim wins the prize.",
                         44);
    rules.text->align = platform::TextAlign::Left;
    Button(screen, "BackButton", Layout::Box(0.5F, 0.9F, 520, 140), "button", style::kGold, "Back",
           style::kBrandDark, [m] { m().OnClickBackFromHowToPlay(); });
    return screen;
}

Widget& LayOutUpdateScreen(Widget& root, const std::function<menu::MainMenuManager&()>& m) {
    Widget& screen =
        Panel(root, "UpdateScreen", Layout::Fill(), "update_background", style::kBrandDark, false);
    Text(screen, "Title", Layout::Box(0.5F, 0.35F, 1000, 140), "Update Available", 84, style::kGold,
         style::kFontTitle);
    Text(screen, "Message", Layout::Box(0.5F, 0.46F, 960, 200),
         "A new version of Housie Quiz is out.\nUpdate to keep playing.", 46);
    Button(screen, "StoreButton", Layout::Box(0.5F, 0.6F, 620, 160), "button_store", style::kGold,
           "Update Now", style::kBrandDark, [m] { m().GoToStore(); });
    return screen;
}

struct SponsorParts {
    Widget& panel;
    Widget& image;
    Widget& close;
};

SponsorParts LayOutSponsorPanel(Widget& root, const std::function<menu::MainMenuManager&()>& m) {
    Widget& panel =
        Panel(root, "SponsorImagePanel", Layout::Fill(), "", platform::Color::Hex(0x000000), false);
    Widget& image = panel.Add("SponsorImageElement", Layout::Fill(40));
    image.image = platform::ImagePart{.color = style::kWhite, .preserveAspect = true};
    Widget& close = Button(panel, "CloseButton", Layout::Box(0.9F, 0.05F, 130, 130), "button_close",
                           style::kWhite, "X", style::kInk, [m] { m().OnClickCloseButton(); });
    close.SetActive(false);
    return {panel, image, close};
}

}  // namespace

void BuildMenuScene(platform::SceneBuilder& b, AppContext& app) {
    Widget& root = b.Root();
    root.image = platform::ImagePart{.picture = "menu_background", .color = style::kBrandDark};

    // The buttons reach the controller, which is made once the widgets exist.
    auto menu = std::make_shared<menu::MainMenuManager*>(nullptr);
    const std::function<menu::MainMenuManager&()> m = [menu]() -> menu::MainMenuManager& {
        return **menu;
    };

    MainParts main = LayOutMainScreen(root, m);
    RegisterParts reg = LayOutRegisterScreen(root, m);
    Widget& howTo = LayOutHowToPlay(root, m);
    Widget& update = LayOutUpdateScreen(root, m);
    SponsorParts sponsor = LayOutSponsorPanel(root, m);
    Overlay overlay = LayOutOverlay(root);

    *menu = &b.Add<menu::MainMenuManager>(app.services, menu::MenuWidgets{
                                                            .LoadingScreen = overlay.screen,
                                                            .Loader = overlay.loader,
                                                            .LoadingText = overlay.loadingText,
                                                            .StatusScreen = overlay.status,
                                                            .StatusText = overlay.statusText,
                                                            .ErrorColor = kErrorColor,
                                                            .RegisterScreen = reg.screen,
                                                            .MainScreen = main.screen,
                                                            .HowToPlayScreen = howTo,
                                                            .UpdateScreen = update,
                                                            .UsernameInput = reg.name,
                                                            .Mobile_Number_Input = reg.mobile,
                                                            .Paytm_Number_Input = reg.paytm,
                                                            .TermsCondition = reg.terms,
                                                            .UserNameLable = main.userName,
                                                            .AvailableBalanceText = main.balance,
                                                            .SponsorImagePanel = sponsor.panel,
                                                            .SponsorImageElement = sponsor.image,
                                                            .CloseButton = sponsor.close,
                                                            .ProfileMessageText = &reg.message,
                                                            .OneTimeCodeInput = &reg.code,
                                                        });
}

}  // namespace housie::scenes

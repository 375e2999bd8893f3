#pragma once
// The app's real splash and menu scenes on the fake test platform, with the PCRE2 matcher and
// a bare stand-in for the game scene (its own tests cover it).

#include <functional>
#include <memory>
#include <string>

#include "adapters/fake/FakePlatform.h"
#include "adapters/pcre2/Pcre2Regex.h"
#include "backend/Endpoints.h"
#include "backend/RecordJson.h"
#include "menu/MainMenuManager.h"
#include "scenes/AppScenes.h"
#include "shell/GameDataManager.h"
#include "shell/SceneNames.h"
#include "shell/StoredProfile.h"

namespace housie::menutest {

using backend::VESKA_HOUSIE_API;
using shell::GameDataManager;

inline std::string VersionAnswer(const std::string& code) {
    return R"({"version_code":")" + code + R"(","version_code_ios":"40"})";
}

inline shell::CreateOrUpdateProfileResponse Profile(std::string mobile,
                                                    std::string name = "Asha Patel",
                                                    std::string error = "false") {
    shell::CreateOrUpdateProfileResponse r;
    r.error = std::move(error);
    r.message = "ok";
    r.body = {.user_id = "771",
              .user_name = std::move(name),
              .user_mobile = std::move(mobile),
              .paytm_number = "9123456780",
              .gender = "Male",
              .device_name = "Android",
              .user_status = "0",
              .user_points = "120"};
    return r;
}

struct MenuWorld {
    MenuWorld() : p(std::make_unique<pcre2::Pcre2Regex>()) {
        GameDataManager::user_id = "5685";
        scenes::RegisterAppScenes(
            [this](std::string name, engine::SceneFactory factory) {
                if (name == shell::kMainGameScene) {
                    factory = [](engine::SceneBuilder&) {};
                }
                p.engine.RegisterScene(std::move(name), std::move(factory));
            },
            ctx);
    }

    // Boots in the splash scene and runs until the menu's version answer has been handled.
    void Boot(const std::string& versionBody = VersionAnswer("40")) {
        p.http.Answer(VESKA_HOUSIE_API::VERSION_INFO, versionBody);
        p.engine.Boot(shell::kSplashScreen);
        RunUntil([this] { return p.Scene() == shell::kMainMenuScene; });
        p.Frame();
    }
    void StoreProfile(const shell::CreateOrUpdateProfileResponse& profile) {
        p.prefs.SetString(GameDataManager::UserKey, backend::ToJson(profile));
    }
    // Runs frames until `done` holds (at most `seconds`); returns whether it did.
    bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
        const engine::Micros until = p.clock.Now() + engine::ToMicros(seconds);
        while (!done()) {
            if (p.clock.Now() >= until) {
                return false;
            }
            p.Frame();
        }
        return true;
    }
    double Now() const { return static_cast<double>(p.clock.Now().count()) / 1e6; }

    engine::Widget& W(std::string_view path) { return p.Get(path); }
    bool Shown(std::string_view path) { return p.Get(path).ActiveInHierarchy(); }
    std::string Text(std::string_view path) { return p.Get(path).text->text; }
    std::string& Input(std::string_view path) { return p.Get(path).input->text; }
    menu::MainMenuManager& Menu() { return *menu::MainMenuManager::Instance; }

    fake::FakePlatform p;
    scenes::AppContext ctx{p.services, nullptr};
};

}  // namespace housie::menutest

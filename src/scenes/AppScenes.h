#pragma once
// Registers the app's three scenes: each factory lays out its widget tree in code and binds
// the scene's controllers to it.

#include <functional>
#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/Services.h"

namespace housie::EightBitConverter {
class IConverter;
}

namespace housie::scenes {

struct AppContext {
    engine::Services& services;
    // Creates the game scene's text converter.
    std::function<std::unique_ptr<EightBitConverter::IConverter>()> makeConverter;
};

using RegisterScene = std::function<void(std::string, engine::SceneFactory)>;

void RegisterAppScenes(const RegisterScene& add, AppContext& app);

}  // namespace housie::scenes

#pragma once
// The process-wide game data store: created in the splash scene, kept across every scene load.

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "platform/Audio.h"

namespace housie::shell {

class GameDataManager final : public engine::SceneObject {
  public:
    explicit GameDataManager(engine::IScenes& scenes) : scenes_(scenes) {}
    ~GameDataManager() override;

    // Marks the store to persist, then makes it the instance.
    void Awake() override;

    // The store, or null before the splash scene has run in this process.
    static inline GameDataManager* Instance = nullptr;

    // Music from the sponsor answer: slot 0 plays at the game start, slot 1 at game over.
    std::vector<platform::ClipPtr> MantraList;

    static inline const std::string DEVICE_TOKEN_KEY = "DEVICE_TOKEN_KEY";
    static inline const std::string UserKey = "USER_KEY";
    // The player's backend id; the real one comes from a successful user lookup.
    static inline std::string user_id = "5685";

  private:
    engine::IScenes& scenes_;
};

}  // namespace housie::shell

/*
 * Publishes the store through a static pointer when it wakes and withdraws it on destruction.
 */
#include "shell/GameDataManager.h"

namespace housie::shell {

GameDataManager::~GameDataManager() {
    // If another store has since taken over Instance, destroying this one must leave the pointer
    // alone.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void GameDataManager::Awake() {
    scenes_.KeepAcrossLoads(*this);
    Instance = this;
}

}  // namespace housie::shell

#pragma once
// The player's sound switch, kept in the preferences store under its own key so that it
// survives a restart: "1" while the game's sounds are off, "0" (or no entry) while they play.

#include <string_view>

#include "platform/Prefs.h"

namespace housie::shell {

inline constexpr std::string_view kSoundMutedKey = "SOUND_MUTED";

// Whether the player turned the sounds off.
inline bool SoundMuted(const platform::IPrefs& prefs) {
    return prefs.HasKey(kSoundMutedKey) && prefs.GetString(kSoundMutedKey) == "1";
}

// Keeps the player's choice and saves the store.
inline void SetSoundMuted(platform::IPrefs& prefs, bool muted) {
    prefs.SetString(kSoundMutedKey, muted ? "1" : "0");
    prefs.Save();
}

}  // namespace housie::shell

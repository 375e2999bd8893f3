// The game's feedback sounds and the player's sound switch.

#include "game/MainGameManager.h"
#include "shell/SoundSetting.h"

namespace housie::game {

void MainGameManager::OnClickSoundToggle() {
    muted_ = !muted_;
    shell::SetSoundMuted(services_.prefs, muted_);
    services_.log.Write("#### Sounds ", muted_ ? "off" : "on");
    ApplySoundSetting();
}

void MainGameManager::ApplySoundSetting() {
    const float volume = muted_ ? 0.0F : 1.0F;
    for (platform::IAudioSource* source :
         {StartingMantra.get(), EndingMantra.get(), FeedbackSound.get()}) {
        if (source != nullptr) {
            source->SetVolume(volume);
        }
    }
    // The game over silences these two for good; the switch does not bring them back.
    for (platform::IAudioSource* source : {ThrowSound.get(), TypingSoundAudio.get()}) {
        if (source != nullptr) {
            source->SetVolume(mutedByGameOver_ ? 0.0F : volume);
        }
    }
    if (SoundToggleButton != nullptr && SoundToggleButton->image) {
        SoundToggleButton->image->picture = muted_ ? SoundOffPicture : SoundOnPicture;
    }
}

void MainGameManager::PlayFeedback(const platform::ClipPtr& clip) {
    if (FeedbackSound && clip) {
        FeedbackSound->PlayOneShot(clip);
    }
}

}  // namespace housie::game

// The game's feedback sounds and vibrations, and the player's sound switch.

#include <array>
#include <span>

#include "game/MainGameManager.h"
#include "shell/SoundSetting.h"

namespace housie::game {

namespace {

// Vibration patterns (ms on, off, on, ...). A mark is a tap; a refusal buzzes twice so that it
// is told from a grant without looking; a prize won is the longest.
constexpr std::array<int, 1> kMarkBuzz{30};
constexpr std::array<int, 3> kRefusedBuzz{40, 70, 40};
constexpr std::array<int, 1> kGrantedBuzz{120};
constexpr std::array<int, 5> kWinBuzz{100, 60, 100, 60, 200};

}  // namespace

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

void MainGameManager::PlayFeedback(Feedback kind) {
    const platform::ClipPtr* clip = &MarkClip;
    std::span<const int> buzz = kMarkBuzz;
    switch (kind) {
        case Feedback::Mark:
            break;
        case Feedback::ClaimRefused:
            clip = &ClaimRefusedClip;
            buzz = kRefusedBuzz;
            break;
        case Feedback::ClaimGranted:
            clip = &ClaimGrantedClip;
            buzz = kGrantedBuzz;
            break;
        case Feedback::Win:
            clip = &WinClip;
            buzz = kWinBuzz;
            break;
    }
    if (FeedbackSound && *clip) {
        FeedbackSound->PlayOneShot(*clip);
    }
    // The sound switch is the player's "keep quiet": a phone buzzing on a table is heard too.
    if (!muted_) {
        services_.device.Vibrate(buzz);
    }
}

}  // namespace housie::game

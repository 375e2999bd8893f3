// What the player sees of the live channel itself: a banner while it is down, the online
// count greyed meanwhile, and a word on the game-over screen when the game ended while the
// player was away.

#include "engine/WidgetText.h"
#include "game/MainGameManager.h"

namespace housie::game {

namespace {

// A first connection this slow is worth a word; a quicker one shows nothing.
constexpr engine::Micros kConnectingGrace = engine::ToMicros(2.0);
// Events handled this soon after the channel came back are the ones it missed.
constexpr engine::Micros kJustBack = engine::ToMicros(5.0);

}  // namespace

void MainGameManager::ConnectionStep() {
    if (!socket) {
        return;
    }
    const platform::ConnectionState state = socket->State();
    const engine::Micros now = services_.scheduler.Time().now;
    const bool up = state == platform::ConnectionState::Connected;
    if (up) {
        if (channelDown_) {
            channelBackAt_ = now;
            services_.log.Write("#### Live channel back");
        }
        channelDown_ = false;
        wasConnected_ = true;
    } else if (wasConnected_ && !channelDown_) {
        channelDown_ = true;
        services_.log.Write("#### Live channel down");
    }
    std::string banner;
    switch (state) {
        case platform::ConnectionState::Connected:
            break;
        case platform::ConnectionState::Connecting:
            if (now - socketSince_ >= kConnectingGrace) {
                banner = "Connecting\u2026";
            }
            break;
        case platform::ConnectionState::Reconnecting:
            banner = "Reconnecting\u2026";
            break;
        case platform::ConnectionState::Closed:
            banner = wasConnected_ ? "Connection lost" : "Cannot reach the game server";
            break;
    }
    if (ConnectionBanner != nullptr) {
        ConnectionBanner->SetActive(!banner.empty());
    }
    if (ConnectionBannerText != nullptr && !banner.empty()) {
        engine::SetText(*ConnectionBannerText, banner);
    }
    if (OnlineUserText->text) {
        if (!onlineCountColor_) {
            onlineCountColor_ = OnlineUserText->text->color;
        }
        OnlineUserText->text->color = up ? *onlineCountColor_ : OfflineCountColor;
    }
}

bool MainGameManager::JustBackOrDown() const {
    return channelDown_ ||
           (channelBackAt_ && services_.scheduler.Time().now - *channelBackAt_ <= kJustBack);
}

void MainGameManager::ShowGameOverNote(int boxesShown) {
    std::string note;
    if (boxesShown == 0) {
        note = gameEndedAway_
                   ? "This game ended while you were away. Its winners are not available."
                   : "No winners to show for this game.";
    }
    if (GameOverNoteText != nullptr) {
        GameOverNoteText->SetActive(!note.empty());
        engine::SetText(*GameOverNoteText, std::move(note));
    }
    if (GameOverAwayText != nullptr) {
        GameOverAwayText->SetActive(gameEndedAway_ && boxesShown > 0);
    }
}

}  // namespace housie::game

// The live channel: the socket, its seven handlers and the two messages the client sends.
// Handlers run on the socket's I/O thread: they publish whole values and post screen work.

#include <algorithm>
#include <exception>

#include "backend/Endpoints.h"
#include "backend/PlayerSecret.h"
#include "engine/WidgetText.h"
#include "game/MainGameManager.h"
#include "platform/Json.h"
#include "shell/GameDataManager.h"

namespace housie::game {

namespace {

using Argument = std::optional<std::string>;

const std::shared_ptr<const std::string>& NoCountdown() {
    static const auto zero = std::make_shared<const std::string>("0");
    return zero;
}

// A string argument is taken as the string itself, anything else as its JSON text.
std::string PayloadText(const std::string& raw) {
    if (!raw.empty() && raw.front() == '"') {
        auto value = platform::json::Parse(raw);
        if (value && value->kind == platform::json::Kind::String) {
            return std::move(value->text);
        }
    }
    return raw;
}

// The payload as its record, or nothing (and a log line) when it is not one JSON object.
template <class T>
std::optional<T> ReadPayload(platform::ILog& log, std::string_view event, const std::string& text) {
    auto parsed = backend::FromJson<T>(text);
    if (!parsed) {
        std::string why(event);
        why.append(": ").append(parsed.emptyInput() ? "empty payload" : parsed.error().message);
        log.Write("#### Event ignored, payload unreadable: ", why);
        return std::nullopt;
    }
    return std::move(*parsed);
}

// The milliseconds to the server's next step that a throw may carry; nothing when it carries
// none or not a whole number of them. An hour at most: a countdown longer than a game means
// nothing.
std::optional<int> NextStepMs(const std::string& text) {
    constexpr int kLongestMs = 3600 * 1000;
    auto timing = backend::FromJson<NextStepTiming>(text);
    if (!timing || timing->next_in_ms.empty()) {
        return std::nullopt;
    }
    const std::optional<int> ms = backend::ParseInt(timing->next_in_ms);
    if (!ms || *ms < 0) {
        return std::nullopt;
    }
    return std::min(*ms, kLongestMs);
}

bool HasArgument(platform::ILog& log, std::string_view event, const Argument& argument) {
    if (!argument) {
        log.Write("#### Event ignored, no argument: ", event);
    }
    return argument.has_value();
}

}  // namespace

void MainGameManager::ConnecToTheSocketServer() {
    if (socket) {
        return;
    }
    // The client's defaults, and the player's secret in the handshake when there is one: the
    // game server lets a join name only the player whose secret the connection presented.
    platform::SocketOptions options;
    options.auth = backend::SocketAuthFor(services_.prefs);
    socket = services_.sockets.Connect(backend::VESKA_HOUSIE_API::SOCKET_SERVER_URL, options);
    socketSince_ = services_.scheduler.Time().now;
    // The handlers keep the room the socket was opened for; it is never replaced afterwards.
    const std::shared_ptr<const GetRoomDetailsResponse> room = GetRoomDetailsResponseInstance;
    platform::ILog& log = services_.log;
    // Nothing a handler meets may end the I/O thread.
    const auto guarded = [&log](std::string event, auto handler) {
        return [&log, event = std::move(event), handler](const Argument& argument) {
            try {
                handler(argument);
            } catch (const std::exception& e) {
                log.Write("#### Event handler failed: ", event + ": " + e.what());
            }
        };
    };
    socket->On("counter", guarded("counter", [this](const Argument& a) { OnCounter(a); }));
    socket->On("playstartingmusic",
               guarded("playstartingmusic", [this](const Argument&) { OnPlayStartingMusic(); }));
    socket->On("showgameverscreen",
               guarded("showgameverscreen", [this](const Argument&) { OnShowGameOverScreen(); }));
    socket->On("thrown_question", guarded("thrown_question", [this, room](const Argument& a) {
                   OnThrownQuestion(room->body, a);
               }));
    socket->On("thrown_answer", guarded("thrown_answer", [this, room](const Argument& a) {
                   OnThrownAnswer(room->body, a);
               }));
    socket->On("online", guarded("online", [this](const Argument& a) { OnOnline(a); }));
    socket->On("show_online_counter", guarded("show_online_counter", [this](const Argument& a) {
                   OnShowOnlineCounter(a);
               }));
    socket->OnReconnect([this](platform::Reconnection how) {
        if (how == platform::Reconnection::Recovered) {
            // The server kept the session: the player is still in the room, and the events
            // missed meanwhile follow through the handlers.
            services_.log.Write("#### Reconnected: ", "session recovered");
            return;
        }
        // A new session: the server no longer counts this player in the room.
        scope_.Post([this] { SendJoinAgainAfterReconnect(); });
    });
}

void MainGameManager::SendUserDataToSocketServer() {
    if (!socket) {
        return;
    }
    const GetRoomDetailsResponseData& room = Room();
    playerElementInstance.user_id = shell::GameDataManager::user_id;
    playerElementInstance.room_id = room.room_id;
    playerElementInstance.room_no = room.room_no;
    std::string text = backend::ToJson(playerElementInstance);
    // A server that checks claims against the ticket gets it with the join; the documented
    // join goes to every other server.
    if (GetRoomDetailsResponseInstance->commit_ticket == "true") {
        text = backend::ToJson(
            PlayerElementWithTicket{playerElementInstance.user_id, playerElementInstance.room_id,
                                    playerElementInstance.room_no, TicketCommitment()});
    }
    services_.log.Write("data : ", text);
    socket->Emit("joinuser", text);
    joinSent_ = true;
}

void MainGameManager::SendJoinAgainAfterReconnect() {
    // Before the first join is due, the scheduled one covers the new connection.
    if (!joinSent_) {
        return;
    }
    services_.log.Write("#### Reconnected: joining the room again");
    SendUserDataToSocketServer();
}

void MainGameManager::OnCounter(const Argument& argument) {
    if (!HasArgument(services_.log, "counter", argument)) {
        return;
    }
    const std::string text = PayloadText(*argument);
    services_.log.Write("#### TIME RECIEVED :", text);
    auto timer = ReadPayload<RecievedTimer>(services_.log, "counter", text);
    if (!timer) {
        return;
    }
    auto published = std::make_shared<const RecievedTimer>(std::move(*timer));
    RecievedTimerInstance.store(published);
    CountDownTimer.store(std::make_shared<const std::string>(published->count));
}

void MainGameManager::OnPlayStartingMusic() {
    services_.log.Write("#### STARTING MUSIC FLAG RECIEVED :");
    DoPlayStartingMusic.store(true);
}

void MainGameManager::OnShowGameOverScreen() {
    DoShowGameOverScreen.store(true);
    services_.log.Write("#### showgameverscreen");
}

void MainGameManager::OnThrownQuestion(const GetRoomDetailsResponseData& room,
                                       const Argument& argument) {
    if (!HasArgument(services_.log, "thrown_question", argument)) {
        return;
    }
    const std::string text = PayloadText(*argument);
    services_.log.Write("#### QUESTION RECIEVED :", text);
    auto question = ReadPayload<RecievedQuestion>(services_.log, "thrown_question", text);
    if (!question) {
        return;
    }
    auto published = std::make_shared<const RecievedQuestion>(std::move(*question));
    RecievedQuestionInstance.store(published);
    DoShowQuestion.store(true);
    CountDownTimer.store(NoCountdown());
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < room.questions.size(); ++i) {
        if (room.questions[i].question_id == published->q_id) {
            ThrownQuestionIndex.store(static_cast<int>(i));
            ThrownAnswerIndex.store(static_cast<int>(i));
            found = i;
            break;
        }
    }
    // An answer already on screen that belongs to this very question stays: a server may send
    // a question again after its answer (to a player who joins late).
    const bool ownAnswerShown =
        found && *found < room.answer.size() && DoShowAnswer.load() &&
        room.answer[*found].answer_id == RecievedAnswerInstance.load()->a_id;
    if (!ownAnswerShown) {
        DoShowAnswer.store(false);
        const std::optional<int> nextMs = NextStepMs(text);
        scope_.Post([this, nextMs] { SetNextStep(NextStepKind::Answer, nextMs); });
    }
    scope_.Post([this] { engine::SetText(*Current_QuestionText, {}); });
    DoAnswerSound.store(true);
}

void MainGameManager::OnThrownAnswer(const GetRoomDetailsResponseData& room,
                                     const Argument& argument) {
    if (!HasArgument(services_.log, "thrown_answer", argument)) {
        return;
    }
    const std::string text = PayloadText(*argument);
    services_.log.Write("#### ANSWER RECIEVED :", text);
    auto answer = ReadPayload<RecievedAnswer>(services_.log, "thrown_answer", text);
    if (!answer) {
        return;
    }
    DoShowAnswer.store(true);
    auto published = std::make_shared<const RecievedAnswer>(std::move(*answer));
    RecievedAnswerInstance.store(published);
    scope_.Post([this] { DisableAllTickets(); });
    DoAnswerSound.store(true);
    CountDownTimer.store(NoCountdown());
    for (std::size_t i = 0; i < room.answer.size(); ++i) {
        if (room.answer[i].answer_id == published->a_id) {
            ThrownQuestionIndex.store(static_cast<int>(i));
            ThrownAnswerIndex.store(static_cast<int>(i));
            break;
        }
    }
    DoShowAnswer.store(true);
    // The check looks for the index as this answer left it.
    const int answerIndex = ThrownAnswerIndex.load();
    scope_.Post([this, answerIndex] { checkThrownAnswerFromTickets(answerIndex); });
    const std::optional<int> nextMs = NextStepMs(text);
    scope_.Post([this, nextMs] { SetNextStep(NextStepKind::AfterAnswer, nextMs); });
}

void MainGameManager::OnOnline(const Argument& argument) {
    if (!HasArgument(services_.log, "online", argument)) {
        return;
    }
    OnlineUserString.store(std::make_shared<const std::string>(PayloadText(*argument)));
}

void MainGameManager::OnShowOnlineCounter(const Argument& argument) {
    if (!HasArgument(services_.log, "show_online_counter", argument)) {
        return;
    }
    const std::string text = PayloadText(*argument);
    services_.log.Write("#### ONLINE PLAYER : ", text);
    auto counter = ReadPayload<OnlinePlayerCounter>(services_.log, "show_online_counter", text);
    if (!counter) {
        return;
    }
    OnlinePlayerCounterInstance.store(std::make_shared<const OnlinePlayerCounter>(*counter));
}

}  // namespace housie::game

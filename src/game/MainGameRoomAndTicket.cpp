// The room exchange, the ticket layout and the drawing of the ticket's answers.

#include <algorithm>

#include "backend/Endpoints.h"
#include "backend/Exchanges.h"
#include "engine/WidgetText.h"
#include "game/MainGameManager.h"

namespace housie::game {

using engine::Widget;

bool MainGameManager::IsBlank(const Widget& cell) const {
    return cell.image && cell.image->picture == EmptyCellLogo;
}

void MainGameManager::SetRandomTicket() {
    for (int k = 0; k < kTicketLines; ++k) {
        EmptyCellIndex[k] = services_.random.Range(4 * k, 4 * k + 3);
    }
    for (const int index : EmptyCellIndex) {
        Widget* cell = AnswerTicketArray[index];
        cell->image->picture = EmptyCellLogo;
        cell->Child(0)->SetActive(false);
    }
    DisableAllTickets();
    for (std::size_t i = 0; i < FourCorners.size() && i < FourCornersAlternative.size(); ++i) {
        if (IsBlank(*FourCorners[i])) {
            FourCorners[i] = FourCornersAlternative[i];
        }
    }
}

engine::Task<> MainGameManager::GetRoomDetailsCo() {
    std::string url = backend::VESKA_HOUSIE_API::GET_ROOM_DETAILS_URL;
    backend::Reply<GetRoomDetailsResponse> reply = co_await RunExchange<GetRoomDetailsResponse>(
        backend::exchanges::GetRoomDetails, std::move(url));
    if (reply.record) {
        if (socket) {
            // The live channel's handlers hold the room it was opened for.
            services_.log.Write("#### Room answer ignored: a game is already running");
            co_return;
        }
        GetRoomDetailsResponseInstance =
            std::make_shared<const GetRoomDetailsResponse>(std::move(*reply.record));
    }
    switch (reply.outcome) {
        case backend::Outcome::Refused:
            NoRoomPanel->SetActive(true);
            engine::SetText(*NoRoomText, GetRoomDetailsResponseInstance->message);
            HideLoadingLater(0);
            break;
        case backend::Outcome::Granted:
            StartGame();
            break;
        case backend::Outcome::NotJson:
        case backend::Outcome::NoRecord:
            // Not the backend's answer at all: said as an empty one is.
            SetLoadingText("Server Error");
            HideLoadingLater(1.0);
            ShowServerDown();
            break;
        case backend::Outcome::ServerError:
            ShowServerDown();  // the exchange shows "Server Error" over it for a second
            break;
        case backend::Outcome::Undecided:
        case backend::Outcome::Logged:
            break;  // an answer that decides nothing
    }
}

void MainGameManager::ShowServerDown() {
    // Once the loading screen closes the player reads what happened, with the way back.
    NoRoomPanel->SetActive(true);
    engine::SetText(*NoRoomText, std::string(kServerDownText));
}

void MainGameManager::StartGame() {
    ApplyLanguageFont(*Current_AnswerText);
    ApplyLanguageFont(*Current_QuestionText);
    DoCallUpdate = true;
    RandomAnswersList.clear();
    GenerateRandomTickets();
    ConnecToTheSocketServer();
    scope_.Invoke("SendUserDataToSocketServer", 2.0, [this] { SendUserDataToSocketServer(); });
    MainGamePanel->SetActive(true);
    HideLoadingLater(0);
    OnlineUserBox->SetActive(true);
    scope_.Invoke("SetRandomAnswersOnTicket", 1.0, [this] { SetRandomAnswersOnTicket(); });
    engine::SetText(*QuestionBoxText, "0/" + std::to_string(Room().questions.size()));
}

void MainGameManager::GenerateRandomTickets() {
    // Drawn from the question count; a room whose answer list is shorter draws only answers
    // that exist.
    const GetRoomDetailsResponseData& room = Room();
    const int n = static_cast<int>(std::min(room.questions.size(), room.answer.size()));
    while (RandomAnswersList.size() != static_cast<std::size_t>(kTicketCells)) {
        if (n <= kTicketCells) {
            break;
        }
        // The room's last question is never drawn.
        const int a = services_.random.Range(0, n - 1);
        if (std::find(RandomAnswersList.begin(), RandomAnswersList.end(), a) ==
            RandomAnswersList.end()) {
            RandomAnswersList.push_back(a);
        }
    }
}

std::vector<TicketCell> MainGameManager::TicketCommitment() const {
    std::vector<TicketCell> ticket;
    if (RandomAnswersList.size() != static_cast<std::size_t>(kTicketCells)) {
        return ticket;
    }
    const auto& answers = Room().answer;
    for (int i = 0; i < kTicketCells; ++i) {
        const int a = RandomAnswersList[i];
        if (!IsBlank(*AnswerTicketArray[i]) && a >= 0 &&
            static_cast<std::size_t>(a) < answers.size()) {
            ticket.push_back({std::to_string(i), answers[a].answer_id});
        }
    }
    return ticket;
}

void MainGameManager::SetRandomAnswersOnTicket() {
    if (RandomAnswersList.size() != static_cast<std::size_t>(kTicketCells)) {
        return;
    }
    const auto& answers = Room().answer;
    for (int i = 0; i < kTicketCells; ++i) {
        Widget* cell = AnswerTicketArray[i];
        const int a = RandomAnswersList[i];
        if (IsBlank(*cell) || a < 0 || static_cast<std::size_t>(a) >= answers.size()) {
            continue;
        }
        std::optional<std::string> text = ThroughLanguageTable(answers[a].answer_text);
        if (!text) {
            continue;
        }
        Widget& label = *cell->Child(0);
        ApplyLanguageFont(label);
        engine::SetText(label, std::move(*text));
    }
}

}  // namespace housie::game

#pragma once
// The game scene on the fake test platform: the real scenes, the real JSON mapping, a fake
// backend and a fake socket whose events the tests deliver from a thread of their own (on the
// main thread in the browser build, as its socket does).

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adapters/fake/FakePlatform.h"
#include "backend/Endpoints.h"
#include "converter/IConverter.h"
#include "game/MainGameManager.h"
#include "shell/GameDataManager.h"
#include "shell/SceneNames.h"

namespace housie::game::testing {

// Wraps text so a test sees what was converted and for which language: "<lang>text".
class BracketConverter final : public EightBitConverter::IConverter {
  public:
    void Initialize() override { ++initialized; }
    std::string GetFontName(int) const override { return "bracket"; }
    std::string Convert(std::string_view input, int lang) override {
        seen.emplace_back(input);
        return "<" + std::to_string(lang) + ">" + std::string(input);
    }
    int initialized = 0;
    std::vector<std::string> seen;
};

struct RoomShape {
    int questions = 25;
    int answers = -1;  // -1: as many as questions
    std::string language = "en";
    std::string roomId = "7";
    std::string roomNo = "3";
    bool commitTicket = false;  // the room answer asks for the ticket with the join
};

// Question i has id "q<i>" and text "Question <i>"; answer i "a<i>" and "Answer <i>".
GetRoomDetailsResponse MakeRoom(const RoomShape& shape);
std::string RoomJson(const RoomShape& shape);

// Blank cells {0, 5, 10, 14, 18}: the answer cells are 1-4, 6-9, 11-13, 15-17 and 19.
inline const std::vector<int> kBlanks{0, 5, 10, 14, 18};
// Answer i on cell i.
std::vector<int> IdentityDraws();

class GameTest : public ::testing::Test {
  protected:
    GameTest();
    ~GameTest() override;

    // Boots the splash scene (the store) unless it ran, lets `prepare` adjust the store, then
    // loads the game scene afresh.
    void EnterGame(const std::function<void(shell::GameDataManager&)>& prepare = {});
    // Answers the room request with `roomJson`, enters the game and lets the answer arrive.
    void LoadRoom(const std::string& roomJson, const std::vector<int>& blanks = kBlanks,
                  const std::vector<int>& draws = IdentityDraws());
    // LoadRoom, then one second for the ticket to be written.
    void StartGame(const RoomShape& shape = {});

    // Runs frames until the next one would be at or after `due`.
    void RunUntilJustBefore(engine::Micros due);

    // Delivers an event on the socket's thread (support/Threads.h).
    void Deliver(const std::string& event, std::optional<std::string> argument);
    // "thrown_question" for question `index` as number `number`, and its answer.
    void ThrowQuestion(int index, int number);
    void ThrowAnswer(int index);
    // Throws question and answer `answer` and presses cell `cell`.
    void Mark(int cell, int answer = -1);
    // Marks the three answer cells of the middle line, which makes rule 3 claimable.
    void MarkMiddleLine();

    MainGameManager& Game() { return *game_; }
    engine::Widget& Cell(int i) { return *Game().AnswerTicketArray[i]; }
    const std::string& TextOf(const engine::Widget* w) const { return w->text->text; }
    std::vector<std::string> Emitted(const std::string& event) const;

    fake::FakePlatform p;
    BracketConverter* converter = nullptr;
    int questionNumber = 0;

  private:
    MainGameManager* game_ = nullptr;
};

std::string RoomUrl();

}  // namespace housie::game::testing

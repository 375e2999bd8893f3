#include "GameFixture.h"

#include "backend/Endpoints.h"
#include "scenes/AppScenes.h"
#include "scenes/GameScene.h"
#include "shell/SceneNames.h"
#include "support/Threads.h"

namespace housie::game::testing {

namespace {

// Forwards to the engine's builder and keeps the game's controller.
class CapturingBuilder final : public engine::SceneBuilder {
  public:
    CapturingBuilder(engine::SceneBuilder& inner, MainGameManager*& game)
        : inner_(inner), game_(game) {}
    engine::Widget& Root() override { return inner_.Root(); }
    engine::SceneObject& AddObject(std::unique_ptr<engine::SceneObject> object) override {
        engine::SceneObject& added = inner_.AddObject(std::move(object));
        if (auto* g = dynamic_cast<MainGameManager*>(&added)) {
            game_ = g;
        }
        return added;
    }

  private:
    engine::SceneBuilder& inner_;
    MainGameManager*& game_;
};

}  // namespace

std::string RoomUrl() {
    return backend::VESKA_HOUSIE_API::GET_ROOM_DETAILS_URL;
}

GetRoomDetailsResponse MakeRoom(const RoomShape& shape) {
    GetRoomDetailsResponse room;
    room.error = "false";
    room.message = "Room found";
    room.body.room_no = shape.roomNo;
    room.body.room_id = shape.roomId;
    room.body.language = shape.language;
    room.commit_ticket = shape.commitTicket ? "true" : "";
    for (int i = 0; i < shape.questions; ++i) {
        room.body.questions.push_back({"Question " + std::to_string(i), "q" + std::to_string(i)});
    }
    const int answers = shape.answers < 0 ? shape.questions : shape.answers;
    for (int i = 0; i < answers; ++i) {
        room.body.answer.push_back({"Answer " + std::to_string(i), "a" + std::to_string(i)});
    }
    room.body.rules.push_back({"Full Housie", "6", "100", "1", "1"});
    return room;
}

std::string RoomJson(const RoomShape& shape) {
    return backend::ToJson(MakeRoom(shape));
}

std::vector<int> IdentityDraws() {
    std::vector<int> draws;
    for (int i = 0; i < kTicketCells; ++i) {
        draws.push_back(i);
    }
    return draws;
}

GameTest::GameTest() {
    auto context = std::make_shared<scenes::AppContext>(
        scenes::AppContext{p.services, [this]() -> std::unique_ptr<EightBitConverter::IConverter> {
                               auto c = std::make_unique<BracketConverter>();
                               converter = c.get();
                               return c;
                           }});
    scenes::RegisterAppScenes(
        [&](std::string name, engine::SceneFactory f) {
            p.engine.RegisterScene(std::move(name), std::move(f));
        },
        *context);
    // The game scene, built by the real layout, with its controller kept for the test.
    p.engine.RegisterScene(shell::kMainGameScene, [this, context](engine::SceneBuilder& b) {
        CapturingBuilder capture(b, game_);
        scenes::BuildGameScene(capture, *context);
    });
}

GameTest::~GameTest() {
    // user_id is static and tests overwrite it, so it is put back before another test in the
    // process reads it.
    shell::GameDataManager::user_id = "5685";
}

void GameTest::EnterGame(const std::function<void(shell::GameDataManager&)>& prepare) {
    if (shell::GameDataManager::Instance == nullptr) {
        p.engine.Boot(shell::kSplashScreen);
    }
    if (prepare) {
        prepare(*shell::GameDataManager::Instance);
    }
    // Cleared so that the check below cannot pass on a controller from an earlier scene. A failed
    // ASSERT_NE leaves just this function; the calling test runs on.
    game_ = nullptr;
    p.engine.LoadScene(shell::kMainGameScene);
    p.Frame();
    ASSERT_NE(game_, nullptr);
}

void GameTest::LoadRoom(const std::string& roomJson, const std::vector<int>& blanks,
                        const std::vector<int>& draws) {
    p.http.Answer(RoomUrl(), roomJson);
    // Both lists share one queue, so the blanks must go in before the draws, and both before the
    // room arrives.
    p.random.Queue(blanks);
    p.random.Queue(draws);
    EnterGame();
    p.Frame();  // the room answer arrives
}

void GameTest::StartGame(const RoomShape& shape) {
    LoadRoom(RoomJson(shape));
    p.RunFor(1.0);
}

void GameTest::RunUntilJustBefore(engine::Micros due) {
    while (p.clock.Now() + fake::kFrame < due) {
        p.Frame();
    }
}

void GameTest::Deliver(const std::string& event, std::optional<std::string> argument) {
    auto socket = p.sockets.Last();
    ASSERT_NE(socket, nullptr);
    housie::testing::OnSocketThread([&] { socket->Deliver(event, std::move(argument)); });
}

void GameTest::ThrowQuestion(int index, int number) {
    Deliver("thrown_question", R"({"q_id":"q)" + std::to_string(index) + R"(","q_no":")" +
                                   std::to_string(number) + R"("})");
}

void GameTest::ThrowAnswer(int index) {
    Deliver("thrown_answer", R"({"a_id":"a)" + std::to_string(index) + R"(","a_no":")" +
                                 std::to_string(index) + R"("})");
}

void GameTest::Mark(int cell, int answer) {
    const int a = answer < 0 ? cell : answer;
    ThrowQuestion(a, ++questionNumber);
    ThrowAnswer(a);
    // The cell accepts a press only after a frame has taken in the answer.
    p.Frame();
    p.Press(Cell(cell));
}

void GameTest::MarkMiddleLine() {
    for (int cell : {8, 9, 11}) {
        Mark(cell);
    }
}

std::vector<std::string> GameTest::Emitted(const std::string& event) const {
    std::vector<std::string> out;
    for (const auto& [name, text] : p.sockets.Last()->Emitted()) {
        if (name == event) {
            out.push_back(text);
        }
    }
    return out;
}

}  // namespace housie::game::testing

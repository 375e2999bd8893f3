// The controller's life cycle, the frame loop and the small screen operations.

#include "game/MainGameManager.h"

#include <algorithm>
#include <utility>

#include "engine/WidgetText.h"
#include "shell/GameDataManager.h"
#include "shell/SceneNames.h"
#include "shell/SoundSetting.h"
#include "shell/SplashScreenManager.h"

namespace housie::game {

using engine::Widget;

namespace {

const std::vector<platform::ClipPtr>* Mantras() {
    const shell::GameDataManager* store = shell::GameDataManager::Instance;
    return store != nullptr ? &store->MantraList : nullptr;
}

// Clip `slot` of the store's music, or null when the list is shorter.
platform::ClipPtr MantraClip(std::size_t slot) {
    const auto* list = Mantras();
    return list != nullptr && slot < list->size() ? (*list)[slot] : nullptr;
}

}  // namespace

MainGameManager::MainGameManager(engine::Services& services, ConverterFactory makeConverter)
    : services_(services), makeConverter_(std::move(makeConverter)), scope_(services.scheduler) {}

MainGameManager::~MainGameManager() {
    // No handler runs once this returns; nothing is sent to the backend.
    if (socket) {
        socket->Disconnect();
        socket.reset();
    }
}

void MainGameManager::Awake() {
    storeMissing_ = shell::SendBackToSplashIfStoreMissing(services_.scenes);
}

void MainGameManager::Start() {
    if (storeMissing_) {
        return;
    }
    services_.device.SetScreenSleep(platform::ScreenSleep::NeverSleep);
    // Each slot on its own: a failed first download still leaves the second in place.
    if (platform::ClipPtr first = MantraClip(0)) {
        StartingMantra->SetClip(first);
    }
    if (platform::ClipPtr second = MantraClip(1)) {
        EndingMantra->SetClip(second);
    }
    muted_ = shell::SoundMuted(services_.prefs);
    ApplySoundSetting();
    SetRandomTicket();
    scope_.Start(GetRoomDetailsCo());
    // The room answer is handled in a later frame, long after this.
    if (makeConverter_) {
        uniConv = makeConverter_();
    }
    if (uniConv) {
        uniConv->Initialize();
    } else {
        services_.log.Write("#### No text converter: Hindi and Gujarati text stays unconverted");
    }
}

void MainGameManager::Update() {
    if (storeMissing_) {
        return;
    }
    BackKeyStep();
    if (!DoCallUpdate) {
        return;
    }
    engine::SetText(*OnlineUserText, OnlinePlayerCounterInstance.load()->user_counter);
    ConnectionStep();
    ShowClaimReadiness();
    GameOverStep();
    StartingMusicStep();
    const std::shared_ptr<const std::string> countdown = CountDownTimer.load();
    if (*countdown != "0") {
        CountDownText->SetActive(true);
        engine::SetText(*CountDownText, *countdown);
        return;
    }
    if (CountDownText->ActiveSelf()) {
        CountDownText->SetActive(false);
    }
    QuestionAreaStep();
    GameStatusStep();
}

void MainGameManager::BackKeyStep() {
    if (!services_.device.BackKeyReleased()) {
        return;
    }
    if (LoadingScreen->ActiveSelf()) {
        // While a request runs or a hide is due, the loading screen holds. An answer that
        // decided nothing leaves it up with nothing to wait for: the back key then lets the
        // player out through the exit dialog.
        if (exchangesInFlight_ > 0 || hidesPending_ > 0) {
            return;
        }
        services_.log.Write("#### Loading screen closed by the back key: no request in flight");
        HideLoadingScreen();
    }
    ExitScreen->SetActive(!ExitScreen->ActiveSelf());
}

void MainGameManager::GameOverStep() {
    if (!DoShowGameOverScreen.exchange(false)) {
        return;
    }
    GameOverScreen->SetActive(true);
    nextStep_.reset();  // the game has no next step any more
    gameEndedAway_ = JustBackOrDown();
    for (engine::Widget* note : {GameOverNoteText, GameOverAwayText}) {
        if (note != nullptr) {
            note->SetActive(false);  // until the winner list has been read
        }
    }
    if (EndingMantra->Clip()) {
        EndingMantra->PlayOneShot(EndingMantra->Clip());
    }
    for (Widget* box : RuleBoxesGameOver) {
        box->SetActive(false);
    }
    TypingSoundAudio->SetVolume(0);
    ThrowSound->SetVolume(0);
    mutedByGameOver_ = true;
    if (std::find(wonRules_.begin(), wonRules_.end(), true) != wonRules_.end()) {
        PlayFeedback(Feedback::Win);
    }
    scope_.Start(GetWinnerListGameOverCo());
    if (platform::ClipPtr closing = MantraClip(1)) {
        EndingMantra->SetClip(closing);
        EndingMantra->Play();
    } else {
        services_.log.Write("#### No closing music downloaded: the game-over music is skipped");
    }
}

void MainGameManager::StartingMusicStep() {
    if (!DoPlayStartingMusic.exchange(false)) {
        return;
    }
    if (platform::ClipPtr opening = MantraClip(0)) {
        StartingMantra->PlayOneShot(opening);
    } else {
        services_.log.Write("#### No starting music downloaded: the starting music is skipped");
    }
}

void MainGameManager::QuestionAreaStep() {
    const int questionIndex = ThrownQuestionIndex.load();
    if (DoShowQuestion.load()) {
        if (auto text = QuestionTextAt(questionIndex)) {
            engine::SetText(*Current_QuestionText, std::move(*text));
        }
    }
    if (!DoShowAnswer.load()) {
        engine::SetText(*Current_AnswerText, std::string());
    } else {
        if (auto text = QuestionTextAt(questionIndex)) {
            engine::SetText(*Current_QuestionText, std::move(*text));
        }
        if (auto text = AnswerTextAt(ThrownAnswerIndex.load())) {
            engine::SetText(*Current_AnswerText, std::move(*text));
        }
    }
    if (DoAnswerSound.exchange(false) && AnswerThrowClip) {
        ThrowSound->PlayOneShot(AnswerThrowClip);
    }
    engine::SetText(*QuestionBoxText, RecievedQuestionInstance.load()->q_no + "/" +
                                          std::to_string(Room().questions.size()));
}

void MainGameManager::HideLoadingScreen() {
    LoadingScreen->SetActive(false);
}

void MainGameManager::DisableAllTickets() {
    for (Widget* cell : AnswerTicketArray) {
        cell->button->interactable = false;
    }
}

void MainGameManager::GoToMainMenuScene() {
    services_.scenes.LoadScene(shell::kMainMenuScene);
}

void MainGameManager::OnClickExitYes() {
    services_.device.Quit();
}

void MainGameManager::OnClickExitNo() {
    ExitScreen->SetActive(false);
}

void MainGameManager::ShowLoading() {
    LoadingScreen->SetActive(true);
    if (!std::exchange(keepResultLook_, false)) {
        ShowLoadingBusy();
    }
}

void MainGameManager::HideLoading() {
    HideLoadingScreen();
}

void MainGameManager::SetLoadingText(std::string_view text) {
    engine::SetText(*LoadingText, std::string(text));
    ShowLoadingResult(text);
}

namespace {

bool IsResult(std::string_view text) {
    return text == "Success" || text == "Failed" || text == "Server Error";
}

}  // namespace

void MainGameManager::ShowLoadingBusy() {
    if (LoadingSpinner != nullptr) {
        LoadingSpinner->SetActive(true);
    }
    if (LoadingResultMark != nullptr) {
        LoadingResultMark->SetActive(false);
    }
    // The text of an earlier result stays in the label, but a new request does not show it.
    if (LoadingText->text) {
        LoadingText->text->enabled = !IsResult(LoadingText->text->text);
    }
}

void MainGameManager::ShowLoadingResult(std::string_view text) {
    const bool result = IsResult(text);
    if (LoadingText->text) {
        LoadingText->text->enabled = true;
    }
    if (LoadingSpinner != nullptr) {
        LoadingSpinner->SetActive(!result);
    }
    if (LoadingResultMark != nullptr && LoadingResultMark->image) {
        LoadingResultMark->SetActive(result);
        const bool success = text == "Success";
        LoadingResultMark->image->picture = success ? SuccessMarkPicture : FailureMarkPicture;
        LoadingResultMark->image->color = success ? SuccessColor : ErrorColor;
    }
}

void MainGameManager::HideLoadingLater(double seconds) {
    ++hidesPending_;
    scope_.Invoke("HideLoadingScreen", seconds, [this] {
        --hidesPending_;
        HideLoadingScreen();
    });
}

RoomLanguage MainGameManager::Language() const {
    return LanguageOf(Room().language);
}

std::optional<std::string> MainGameManager::ThroughLanguageTable(std::string_view text) {
    const RoomLanguage language = Language();
    if (!uniConv) {
        // Without a converter the text is shown as it came.
        return language == RoomLanguage::Other ? std::nullopt : std::optional<std::string>(text);
    }
    return LanguageText(language, text, *uniConv);
}

void MainGameManager::ApplyLanguageFont(Widget& label) const {
    const LanguageFonts fonts{HindiFont, GujaratiFont, EnglishFont};
    if (const std::string* font = FontOf(Language(), fonts)) {
        if (!label.text) {
            label.text.emplace();
        }
        label.text->font = *font;
    }
}

std::optional<std::string> MainGameManager::QuestionTextAt(int index) {
    const auto& questions = Room().questions;
    if (index < 0 || static_cast<std::size_t>(index) >= questions.size()) {
        return std::nullopt;
    }
    if (question_.index != index) {
        question_ = {index, ThroughLanguageTable(questions[index].question_text)};
    }
    return question_.text;
}

std::optional<std::string> MainGameManager::AnswerTextAt(int index) {
    const auto& answers = Room().answer;
    if (index < 0 || static_cast<std::size_t>(index) >= answers.size()) {
        return std::nullopt;
    }
    if (answer_.index != index) {
        answer_ = {index, ThroughLanguageTable(answers[index].answer_text)};
    }
    return answer_.text;
}

}  // namespace housie::game

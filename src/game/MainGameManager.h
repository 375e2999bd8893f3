#pragma once
// The game scene's controller: the room and the ticket, the live channel, marking and claims,
// the claim board and the game-over screen. Its work is split over files by role:
//   MainGameManager.cpp           life cycle, frame loop, the small screen operations
//   MainGameRoomAndTicket.cpp     room exchange, ticket layout, the ticket's answers drawn
//   MainGameLiveChannel.cpp       the socket, its seven handlers, the two messages sent (the
//                                 join with the ticket when the server asks for it)
//   MainGameMarkingAndClaims.cpp  marking cells, the six claim rules, the claim exchange
//   MainGameClaimBoard.cpp        the claim board and the game-over winners
//   MainGameClaimReadiness.cpp    which claims can be made now, shown on their buttons
//   MainGameStatus.cpp            "Get ready", the last question, the time to the next step
//   MainGameConnection.cpp        the live channel's banner, the away note at game over
//   MainGameSounds.cpp            the feedback sounds and the sound switch
//   MainGameWinners.cpp           the game-over boxes' points, empty prizes, own wins
//
// Threads. The live channel's handlers run on the socket's I/O thread. They write only the
// fields marked "handler-written" below, each as a whole value (atomics for flags and integers,
// immutable records and texts replaced by reference, see Published), and post the screen work
// they need to the main thread. Everything else, widgets, audio and the converter included, is
// main-thread only.
//
// The scene layout creates the controller, then assigns the scene-set fields and binds the
// buttons before the scene starts.

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/Exchange.h"
#include "converter/IConverter.h"
#include "engine/Services.h"
#include "game/ChannelRecords.h"
#include "game/ClaimRecords.h"
#include "game/LanguageTable.h"
#include "game/Published.h"
#include "game/RoomRecords.h"
#include "shell/StoredProfile.h"

namespace housie::game {

using ConverterFactory = std::function<std::unique_ptr<EightBitConverter::IConverter>()>;

inline constexpr int kTicketCells = 20;
inline constexpr int kTicketLines = 5;
inline constexpr int kRuleCount = 6;
// What the no-room panel says when the room request got no usable answer.
inline constexpr std::string_view kServerDownText =
    "The game server did not answer.\nGo back to the menu and try again.";

class MainGameManager final : public engine::SceneObject, private backend::ExchangeScreen {
  public:
    MainGameManager(engine::Services& services, ConverterFactory makeConverter);
    ~MainGameManager() override;
    MainGameManager(const MainGameManager&) = delete;
    MainGameManager& operator=(const MainGameManager&) = delete;

    // ---- Controller and frame loop -----------------------------------------------------------
    // Sends a process that did not start in the splash scene back there; nothing else runs then.
    void Awake() override;
    // Keeps the screen on, takes the music clips, lays out the ticket, asks for the room and
    // creates the converter.
    void Start() override;
    // The frame loop: back key, then (once a room has loaded) online count, game over,
    // starting music, countdown, question, answer, throw sound and question number.
    void Update() override;

    void HideLoadingScreen();
    // No ticket cell can be pressed.
    void DisableAllTickets();
    void GoToMainMenuScene();
    // Turns the game's sounds off or on again; the choice is kept in the preferences.
    void OnClickSoundToggle();
    // Quits the app.
    void OnClickExitYes();
    // Closes the exit dialog.
    void OnClickExitNo();
    // Gujarati digits to ASCII digits; every other character stays.
    static std::string ConverGujaratiNumberToEnglish(std::string_view text);

    // ---- Room and ticket ---------------------------------------------------------------------
    // One random blank cell among the first three of each line; FourCorners skips blank ones.
    void SetRandomTicket();
    // The room exchange; on an open room starts the game and the live channel.
    engine::Task<> GetRoomDetailsCo();
    // Draws 20 different answer indices, one per cell; none for a room of 20 questions or fewer.
    void GenerateRandomTickets();
    // Writes the drawn answers on the answer cells through the language table.
    void SetRandomAnswersOnTicket();

    // ---- Live channel ------------------------------------------------------------------------
    // Creates the socket and registers the seven handlers; does nothing when one exists.
    void ConnecToTheSocketServer();
    // Sends the join message "joinuser" when a socket exists.
    void SendUserDataToSocketServer();

    // ---- Marking and claims ------------------------------------------------------------------
    // Enables the one answer cell holding `answerIndex` (ThrownAnswerIndex as the thrown answer
    // left it), if the ticket has it.
    void checkThrownAnswerFromTickets(int answerIndex);
    // Marks cell `ClickedButton` (0..19) and records the rules its patterns now support.
    void OnClickCorrectAnswer(int ClickedButton);
    // Claims rule `ClaimRuleID` (1..6): refused on the spot when the ticket does not support it.
    void RequestClaimForSelectedRules(int ClaimRuleID);
    engine::Task<> RequestClaimForSelectedRulesCo(std::string Bodyjson);
    void HideClaimValidationScreen();

    // ---- Claim board and game over -----------------------------------------------------------
    // Opens the board and refreshes it from the claim list.
    void ShowClaimScreen();
    void HideClaimScreen();
    engine::Task<> GetClaimedRuleUserCo();
    engine::Task<> GetWinnerListGameOverCo();

    // ---- Scene-set: assigned by the layout, never by the controller ---------------------------
    engine::Widget* LoadingScreen = nullptr;
    engine::Widget* LoadingText = nullptr;
    engine::Widget* ExitScreen = nullptr;
    engine::Widget* NoRoomPanel = nullptr;
    engine::Widget* NoRoomText = nullptr;
    engine::Widget* MainGamePanel = nullptr;
    engine::Widget* OnlineUserBox = nullptr;
    engine::Widget* OnlineUserText = nullptr;
    engine::Widget* QuestionBoxText = nullptr;
    engine::Widget* Current_QuestionText = nullptr;
    engine::Widget* Current_AnswerText = nullptr;
    engine::Widget* CountDownText = nullptr;
    // Cell i: a button whose image carries picture and colour; its first child the label.
    std::array<engine::Widget*, kTicketCells> AnswerTicketArray{};
    std::string EmptyCellLogo;
    std::vector<engine::Widget*> TopTwoLines;
    std::vector<engine::Widget*> MiddleLine;
    std::vector<engine::Widget*> BottomTwoLines;
    std::vector<engine::Widget*> FourCorners;  // answer cells only, once the ticket is laid out
    std::vector<engine::Widget*> FourCornersAlternative;
    std::vector<engine::Widget*> FullHousie;
    engine::Color PickedAnswerColor;
    // Its first child carries the tinted image.
    engine::Widget* ClaimValidationScreen = nullptr;
    engine::Widget* ClaimValidationText = nullptr;
    engine::Color SuccessColor;
    engine::Color ErrorColor;
    engine::Widget* WinnerClaimScreen = nullptr;
    std::array<engine::Widget*, kRuleCount> RuleBoxes{};  // box r-1 belongs to rule r
    engine::Widget* GameOverScreen = nullptr;
    std::array<engine::Widget*, kRuleCount> RuleBoxesGameOver{};
    std::unique_ptr<platform::IAudioSource> ThrowSound;
    platform::ClipPtr AnswerThrowClip;
    std::unique_ptr<platform::IAudioSource> StartingMantra;
    std::unique_ptr<platform::IAudioSource> EndingMantra;
    std::unique_ptr<platform::IAudioSource> TypingSoundAudio;
    std::string GujaratiFont;
    std::string HindiFont;
    std::string EnglishFont;
    // In the question box: when the server's next step comes ("Answer in 5 s"), whether the
    // question on screen is the room's last, and "Get ready" until the first question.
    engine::Widget* NextEventText = nullptr;
    engine::Widget* LastQuestionText = nullptr;
    engine::Widget* GetReadyText = nullptr;
    // How a claim button looks when its rule can be claimed now, and otherwise: the button's
    // picture colour, its caption's text and colour. The game panel's button that opens the
    // board (ClaimPrizeButton) takes the ready look while any rule can be claimed.
    struct ClaimButtonLook {
        engine::Color fill;
        std::string caption;
        engine::Color captionColor;
        std::optional<engine::Color> ring;  // drawn round the button while it can be pressed
    };
    std::optional<ClaimButtonLook> ClaimReadyLook;
    std::optional<ClaimButtonLook> ClaimIdleLook;
    engine::Widget* ClaimPrizeButton = nullptr;
    std::optional<ClaimButtonLook> ClaimPrizeReadyLook;
    std::optional<ClaimButtonLook> ClaimPrizeIdleLook;
    // On the loading screen: the spinner, and the mark that stands in its place once the
    // screen shows a result ("Success": a tick, "Failed" or "Server Error": a cross).
    engine::Widget* LoadingSpinner = nullptr;
    engine::Widget* LoadingResultMark = nullptr;
    std::string SuccessMarkPicture;
    std::string FailureMarkPicture;
    // A banner while the live channel is down ("Reconnecting…"), the online count's colour
    // meanwhile, and the game-over screen's note (a game that ended while the player was away,
    // or no winners to show).
    engine::Widget* ConnectionBanner = nullptr;
    engine::Widget* ConnectionBannerText = nullptr;
    engine::Color OfflineCountColor;
    engine::Widget* GameOverNoteText = nullptr;  // where the winners would stand
    engine::Widget* GameOverAwayText = nullptr;  // a line under the winners
    // The game-over screen: a rule box's child 2 shows the rule's points and child 3 "No
    // winner" when nobody won it; the player's own name and the boxes of the prizes the player
    // won stand out; a line says the points the player won in this game.
    engine::Color OwnNameColor;
    std::string OwnNameFont;
    engine::Color GameOverBoxColor;
    engine::Color OwnWinBoxColor;
    engine::Widget* GameOverPointsText = nullptr;
    // The game's own sounds: a mark, a refused and a granted claim, and a prize won in this
    // game (at game over), played on a source of their own. Each comes with a vibration, which
    // the sound switch silences too.
    std::unique_ptr<platform::IAudioSource> FeedbackSound;
    platform::ClipPtr MarkClip;
    platform::ClipPtr ClaimRefusedClip;
    platform::ClipPtr ClaimGrantedClip;
    platform::ClipPtr WinClip;
    // The sound switch: its button shows SoundOnPicture while the sounds play.
    engine::Widget* SoundToggleButton = nullptr;
    std::string SoundOnPicture;
    std::string SoundOffPicture;

    // ---- Live state, main thread ---------------------------------------------------------------
    std::unique_ptr<EightBitConverter::IConverter> uniConv;
    bool DoCallUpdate = false;
    // Read once per visit; never replaced while the socket lives (its handlers hold it).
    std::shared_ptr<const GetRoomDetailsResponse> GetRoomDetailsResponseInstance =
        std::make_shared<const GetRoomDetailsResponse>();
    std::vector<int> RandomAnswersList;
    std::array<int, kTicketLines> EmptyCellIndex{};
    int AnswerCounter = 0;
    std::array<ClaimValidationInfo, kRuleCount> ClaimValidationInfoInstance{};
    ClaimRequest claimRequestInstance;
    ClaimResponse claimResponseInstance;
    bool IsClaimedOnce = false;
    std::string LastClaimedRuleID;
    shell::CreateOrUpdateProfileResponse CreateOrUpdateProfileResponseInstance;
    GetClaimedUserListResponse GetClaimedUserListResponseInstance;
    PlayerElement playerElementInstance;
    ClaimNotifier ClaimNotifierInstance;

    // ---- Live state, handler-written -----------------------------------------------------------
    std::atomic<int> ThrownQuestionIndex{0};
    std::atomic<int> ThrownAnswerIndex{0};
    // "0": no countdown runs.
    Published<std::string> CountDownTimer{std::make_shared<const std::string>("0")};
    std::atomic<bool> DoShowQuestion{false};
    std::atomic<bool> DoShowAnswer{false};
    std::atomic<bool> DoAnswerSound{false};
    std::atomic<bool> DoPlayStartingMusic{false};
    std::atomic<bool> DoShowGameOverScreen{false};
    // q_no starts as "0" so the question box reads 0/N until the first question.
    Published<RecievedQuestion> RecievedQuestionInstance{
        std::make_shared<const RecievedQuestion>(RecievedQuestion{.q_no = "0"})};
    Published<RecievedAnswer> RecievedAnswerInstance{std::make_shared<const RecievedAnswer>()};
    Published<RecievedTimer> RecievedTimerInstance{std::make_shared<const RecievedTimer>()};
    Published<OnlinePlayerCounter> OnlinePlayerCounterInstance{
        std::make_shared<const OnlinePlayerCounter>(OnlinePlayerCounter{.user_counter = "0"})};
    Published<std::string> OnlineUserString{std::make_shared<const std::string>()};

  private:
    // ExchangeScreen: the exchanges show and hide this scene's loading screen.
    void ShowLoading() override;
    void HideLoading() override;
    void SetLoadingText(std::string_view text) override;
    void HideLoadingLater(double seconds) override;
    // The loading screen turns its spinner while a request runs and shows a still mark with
    // a result text.
    void ShowLoadingBusy();
    void ShowLoadingResult(std::string_view text);

    // One REST exchange on this scene's loading screen, counted in exchangesInFlight_ while it
    // runs (while one is, the back key leaves the loading screen up).
    template <class R>
    engine::Task<backend::Reply<R>> RunExchange(const backend::ExchangeKind& kind, std::string url,
                                                std::string body = {}) {
        ++exchangesInFlight_;
        backend::Reply<R> reply =
            co_await backend::Exchange<R>(services_.http, services_.log, services_.prefs, *this,
                                          kind, std::move(url), std::move(body));
        --exchangesInFlight_;
        co_return reply;
    }

    // Frame loop steps.
    void BackKeyStep();
    void GameOverStep();
    void StartingMusicStep();
    void QuestionAreaStep();
    // "Get ready", the last-question flag and the time to the server's next step.
    void GameStatusStep();
    // Every source's volume from the sound switch (and the game over's muting).
    void ApplySoundSetting();
    // What the player just did or won, told by a sound and, where the device can, a buzz.
    enum class Feedback { Mark, ClaimRefused, ClaimGranted, Win };
    void PlayFeedback(Feedback kind);

    // The banner and the online count's colour from the live channel's state.
    void ConnectionStep();
    // Whether the channel is down or came back only just now: events that arrive then are
    // what the player missed.
    bool JustBackOrDown() const;
    // The game-over screen's note, once the winner list has been read (or not).
    void ShowGameOverNote(int boxesShown);

    // The server's next step as the last throw announced it; main thread.
    enum class NextStepKind { Answer, AfterAnswer };
    struct NextStep {
        NextStepKind kind;
        engine::Micros due;
    };
    void SetNextStep(NextStepKind kind, std::optional<int> milliseconds);
    bool IsLastQuestion() const;

    // Room helpers.
    void StartGame();
    RoomLanguage Language() const;
    const GetRoomDetailsResponseData& Room() const { return GetRoomDetailsResponseInstance->body; }
    // The text a label shows for `text` in the room's language; nothing: leave the label.
    std::optional<std::string> ThroughLanguageTable(std::string_view text);
    void ApplyLanguageFont(engine::Widget& label) const;
    bool IsBlank(const engine::Widget& cell) const;
    // The ticket's answer cells and the ids of their answers, in cell order; empty before the
    // answers are drawn.
    std::vector<TicketCell> TicketCommitment() const;
    // The no-room panel, telling that the server did not answer.
    void ShowServerDown();
    // Whether the cell shows PickedAnswerColor.
    bool IsMarked(const engine::Widget& cell) const;
    // Question / answer text of an index through the language table, kept per index.
    std::optional<std::string> QuestionTextAt(int index);
    std::optional<std::string> AnswerTextAt(int index);

    // Live channel handlers: I/O thread. `room` is the room the socket was opened for.
    using Argument = std::optional<std::string>;
    void OnCounter(const Argument& argument);
    void OnPlayStartingMusic();
    void OnShowGameOverScreen();
    void OnThrownQuestion(const GetRoomDetailsResponseData& room, const Argument& argument);
    void OnThrownAnswer(const GetRoomDetailsResponseData& room, const Argument& argument);
    void OnOnline(const Argument& argument);
    void OnShowOnlineCounter(const Argument& argument);
    // Main thread, after the client reconnected by itself.
    void SendJoinAgainAfterReconnect();

    // Marking helpers.
    int CountMarked(const std::vector<engine::Widget*>& cells) const;
    void RecordRule(int rule);
    void ShowClaimMessage(std::string_view text, engine::Color tint);
    void StoreGrantedPoints(const std::string& points);
    void SendClaimNotice();

    // Claim board helpers.
    void FillClaimBox(const GetClaimedUserListResponseData& entry);
    void ApplyClaimLimits(int rule, engine::Widget& box);
    // Whether rule `rule` (1..6) can be claimed now: the ticket shows its pattern, the rule is
    // still open to this player and its button was not disabled.
    bool ReadyToClaim(int rule) const;
    // Gives every claim button the ready or the idle look; each frame.
    void ShowClaimReadiness();
    // Writes on each disabled claim button's box why the rule can no longer be claimed.
    void ExplainClosedClaims();
    static void ApplyLook(engine::Widget* button, const std::optional<ClaimButtonLook>& look);
    // The game-over box's points, "No winner", the player's own wins and the points won.
    void ShowWinnerDetails(engine::Widget& box, const GetClaimedUserListResponseData& entry,
                           const std::string& ownName);
    void ShowPointsWon();
    // The player's name as the stored profile has it; empty without one.
    std::string OwnName() const;
    enum class NameLabels { AsTemplate, SwitchedOn };
    void FillNameList(engine::Widget& nameList, const std::vector<usersInBody>& users,
                      NameLabels labels);
    // Puts a player's name on a label in its own script: Gujarati and Devanagari names through
    // the converter with that language's font, any other name as it is.
    void ShowName(engine::Widget& label, const std::string& name);

    struct Cached {
        int index = -1;
        std::optional<std::string> text;
    };

    engine::Services& services_;
    ConverterFactory makeConverter_;
    bool storeMissing_ = false;
    int exchangesInFlight_ = 0;
    int hidesPending_ = 0;
    bool joinSent_ = false;
    Cached question_;
    Cached answer_;
    std::optional<NextStep> nextStep_;
    // Rules granted to this player in this visit, and why each rule's claim button was
    // disabled (kept: a disabled button stays disabled).
    std::array<bool, kRuleCount> wonRules_{};
    // Set for the claim board's refresh that follows a granted claim: the loading screen keeps
    // its "Success" look instead of spinning.
    bool keepResultLook_ = false;
    // The live channel as the frame loop last saw it.
    engine::Micros socketSince_{0};
    bool wasConnected_ = false;
    bool channelDown_ = false;
    std::optional<engine::Micros> channelBackAt_;
    std::optional<engine::Color> onlineCountColor_;
    bool gameEndedAway_ = false;
    bool muted_ = false;
    bool mutedByGameOver_ = false;  // the throw and typing sounds, as the game over does
    std::array<std::string, kRuleCount> closedReasons_;
    // Destroyed before the fields its tasks and posted work touch.
    engine::Scope scope_;

  public:
    // Destroyed first of all: its handlers write the fields above and post into the scope.
    std::unique_ptr<platform::ISocket> socket;
};

}  // namespace housie::game

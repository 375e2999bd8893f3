#include "app/Client.h"

#include <filesystem>
#include <iostream>

#include "adapters/curl/CurlHttpClient.h"
#include "adapters/fileprefs/DataDir.h"
#include "adapters/fileprefs/FilePrefs.h"
#include "adapters/localpush/LocalPush.h"
#include "adapters/pcre2/Pcre2Regex.h"
#include "adapters/sdl/SdlPlatform.h"
#include "adapters/sio/SocketIoClient.h"
#include "adapters/std/StdRandom.h"
#include "adapters/std/SteadyClock.h"
#include "adapters/stdlog/StreamLog.h"
#include "app/Autoplay.h"
#include "app/Loop.h"
#include "app/RunTally.h"
#include "app/SocketSettings.h"
#include "app/StopSignals.h"
#include "converter/UnicodeConverter.h"
#include "scenes/AppScenes.h"
#include "shell/SceneNames.h"

namespace housie::app {

namespace {

// The end of an autoplayed run: what it did, where its screenshots are, and one sheet of its
// key screens for a person to look at.
void PrintRunSummary(const RunCounts& counts, int games, sdl::SoftwareScreenshots* shots) {
    std::string summary = "games: " + std::to_string(games) + "\n" + SummaryText(counts);
    std::cout << summary;
    if (shots == nullptr) {
        return;
    }
    shots->Flush();
    std::cout << "screenshots: " << shots->Dir() << " (" << shots->Written() << " files)\n";
    auto sheet = shots->WriteContactSheet(
        {"menu", "sponsor", "question", "answer", "claim-board", "winners"},
        "Housie: an autoplayed run", summary + "screenshots: " + shots->Dir());
    if (sheet) {
        std::cout << "contact sheet: " << *sheet << '\n';
    } else {
        std::cout << "contact sheet: not written (" << sheet.error().message << ")\n";
    }
}

}  // namespace

int RunClient(const Settings& settings) {
    // First, so that a signal during start-up too ends the run in order (SDL then leaves the
    // handlers alone).
    const StopSignals signals;
    backend::VESKA_HOUSIE_API::Configure(settings.endpoints);
    const std::string dataDir =
        settings.dataDir.empty() ? fileprefs::DefaultDataDir() : settings.dataDir;

    if (!settings.logFile.empty()) {
        std::error_code ignored;  // a folder that cannot be made shows in the log's own line
        std::filesystem::create_directories(std::filesystem::path(settings.logFile).parent_path(),
                                            ignored);
    }
    stdlog::StreamLog stream(stdlog::StreamLogOptions{.logFile = settings.logFile});
    RunTally log(stream);
    stdlib::SteadyClock clock;
    curl::CurlHttpClient http(
        curl::CurlOptions{.totalTimeoutMs = static_cast<long>(settings.httpTimeoutSeconds * 1000)});
    fileprefs::FilePrefs prefs(dataDir, log);
    stdlib::StdRandom random;
    pcre2::Pcre2Regex regex(&log);
    // Window (or screenshots), input, audio, device and pictures; made before the engine,
    // whose clips and sources must go before the mixer.
    auto desktop = sdl::SdlPlatform::Open(
        {.presentation =
             settings.headless ? sdl::Presentation::Headless : sdl::Presentation::Window,
         .window =
             sdl::WindowOptions{.width = settings.windowWidth, .height = settings.windowHeight},
         .screenshotsDir = settings.screenshotsDir},
        log);
    if (!desktop) {
        log.Write("No window: ", desktop.error().message);
        std::cerr << "housie: " << desktop.error().message << " (--headless runs without one)\n";
        return 1;
    }
    sdl::SdlPlatform& sdl = **desktop;
    sio::SocketIoFactory sioFactory(log);
    SocketSettings sockets(sioFactory, settings.socketProtocol == 3
                                           ? platform::EngineIoVersion::V3
                                           : platform::EngineIoVersion::V4);
    auto push = localpush::MakeLocalPush(
        dataDir,
        settings.pushToken.empty() ? std::nullopt : std::optional<std::string>(settings.pushToken),
        settings.push == PushMode::Available, log);

    engine::Engine engine(clock, log);
    engine.AddPoller([&] { http.Poll(); });
    engine.AddPoller([&] { push->Poll(); });
    sdl.Attach(engine);
    engine::Services services{engine,         engine, sdl.Audio(), sdl.Device(), prefs,   http,
                              sdl.Pictures(), random, regex,       log,          sockets, *push};
    scenes::AppContext context{
        services, [] { return std::make_unique<EightBitConverter::UnicodeConverter>(); }};
    scenes::RegisterAppScenes(
        [&](std::string name, engine::SceneFactory factory) {
            engine.RegisterScene(std::move(name), std::move(factory));
        },
        context);

    engine.Boot(shell::kSplashScreen);
    LoopHooks hooks;
    std::optional<Autoplay> autoplay;
    if (settings.autoplay) {
        AutoplayOptions options{.mobileNumber = MobileNumberFor(dataDir), .games = settings.games};
        if (sdl::SoftwareScreenshots* shots = sdl.Shots()) {
            options.keyScreen = [shots](std::string_view key) {
                shots->MarkKeyScreen(std::string(key));
            };
        }
        autoplay.emplace(engine, log, std::move(options));
    }
    hooks.pumpInput = [&](engine::FrameInput& input) {
        if (!sdl.PumpEvents(input)) {
            return false;  // the window was closed
        }
        if (autoplay && sdl.Window() != nullptr) {
            // In a window the robot's presses and typing go through the window's events,
            // read by the next frame.
            engine::FrameInput robot;
            autoplay->Step(robot);
            sdl.Window()->InjectEvents(robot);
        } else if (autoplay) {
            autoplay->Step(input);
        }
        return true;
    };
    bool stopLogged = false;
    hooks.quitRequested = [&] {
        if (const int signal = signals.Received(); signal != 0) {
            if (!stopLogged) {
                log.Write("Stopping: ", SignalName(signal));
                stopLogged = true;
            }
            return true;
        }
        return sdl.QuitRequested() || (autoplay && autoplay->Done());
    };
    const long frames = RunLoop(engine, clock, hooks, settings.seconds);
    if (const sdl::SdlWindow* window = sdl.Window()) {
        log.Write("Window: frames drawn: ",
                  std::to_string(window->FramesDrawn()) + " of " + std::to_string(frames));
    }
    if (autoplay) {
        PrintRunSummary(log.Counts(), autoplay->GamesPlayed(), sdl.Shots());
    }
    // The scenes and the push-token manager hold `services`, which goes before the engine.
    engine.Shutdown();
    return 0;
}

}  // namespace housie::app

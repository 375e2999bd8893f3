#include "app/Client.h"

#include <filesystem>
#include <iostream>

#include "adapters/curl/curl_http_client.h"
#include "adapters/fileprefs/data_dir.h"
#include "adapters/fileprefs/file_prefs.h"
#include "adapters/localpush/local_push.h"
#include "adapters/pcre2/pcre2_regex.h"
#include "adapters/sdl/sdl_platform.h"
#include "adapters/sio/socketio_client.h"
#include "adapters/std/std_random.h"
#include "adapters/std/steady_clock.h"
#include "adapters/stdlog/stream_log.h"
#include "app/Autoplay.h"
#include "app/Loop.h"
#include "app/SocketSettings.h"
#include "app/StopSignals.h"
#include "converter/UnicodeConverter.h"
#include "scenes/AppScenes.h"
#include "shell/SceneNames.h"

namespace housie::app {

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
    stdlog::StreamLog log(stdlog::StreamLogOptions{.logFile = settings.logFile});
    platform::SteadyClock clock;
    curl::CurlHttpClient http(
        curl::CurlOptions{.totalTimeoutMs = static_cast<long>(settings.httpTimeoutSeconds * 1000)});
    fileprefs::FilePrefs prefs(dataDir, log);
    platform::StdRandom random;
    pcre2::Pcre2Regex regex(&log);
    // Window (or screenshots), input, audio, device and pictures; made before the engine,
    // whose clips and sources must go before the mixer.
    auto desktop =
        sdl::SdlPlatform::Open({.presentation = settings.headless ? sdl::Presentation::Headless
                                                                  : sdl::Presentation::Window,
                                .screenshotsDir = settings.screenshotsDir},
                               log);
    if (!desktop) {
        log.Write("No window: ", desktop.error().message);
        std::cerr << "housie: " << desktop.error().message << " (--headless runs without one)\n";
        return 1;
    }
    sdl::SdlPlatform& sdl = **desktop;
    platform::sio::SocketIoFactory sioFactory(log);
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
    platform::Services services{engine,         engine, sdl.Audio(), sdl.Device(), prefs,   http,
                                sdl.Pictures(), random, regex,       log,          sockets, *push};
    scenes::AppContext context{
        services, [] { return std::make_unique<EightBitConverter::UnicodeConverter>(); }};
    scenes::RegisterAppScenes(
        [&](std::string name, platform::SceneFactory factory) {
            engine.RegisterScene(std::move(name), std::move(factory));
        },
        context);

    engine.Boot(shell::kSplashScreen);
    LoopHooks hooks;
    std::optional<Autoplay> autoplay;
    if (settings.autoplay) {
        autoplay.emplace(engine, log, MobileNumberFor(dataDir));
    }
    hooks.pumpInput = [&](engine::FrameInput& input) {
        if (!sdl.PumpEvents(input)) {
            return false;  // the window was closed
        }
        if (autoplay) {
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
        return sdl.QuitRequested();
    };
    RunLoop(engine, clock, hooks, settings.seconds);
    // The scenes and the push-token manager hold `services`, which goes before the engine.
    engine.Shutdown();
    return 0;
}

}  // namespace housie::app

#include "app/WebClient.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "adapters/pcre2/Pcre2Regex.h"
#include "adapters/sdl/SdlPlatform.h"
#include "adapters/std/StdRandom.h"
#include "adapters/std/SteadyClock.h"
#include "adapters/stdlog/StreamLog.h"
#include "adapters/web/BackButton.h"
#include "adapters/web/FetchHttpClient.h"
#include "adapters/web/IdbPrefs.h"
#include "adapters/web/PageLoop.h"
#include "adapters/web/TextOverlay.h"
#include "adapters/web/WebDevice.h"
#include "adapters/web/WebPush.h"
#include "adapters/web/WebSocketIo.h"
#include "app/Autoplay.h"
#include "app/RunTally.h"
#include "app/SocketSettings.h"
#include "converter/UnicodeConverter.h"
#include "scenes/AppScenes.h"
#include "shell/SceneNames.h"

namespace housie::app {

namespace {

// Where the page's preloaded data puts the assets (the build's --preload-file).
constexpr const char* kAssetsDir = "/assets";

// A mobile number for the robot's registration, new for each page load: it is typed only when
// the browser keeps no profile yet, and two phones must not register as the same player.
std::string RandomMobileNumber(platform::IRandom& random) {
    std::string digits = "9";
    for (int i = 0; i < 9; ++i) {
        digits += static_cast<char>('0' + random.Range(0, 10));
    }
    return digits;
}

// The canvas (at the device's pixel ratio, sized by the page's CSS), touch and mouse input,
// audio and pictures. Without a canvas there is nothing to do.
std::unique_ptr<sdl::SdlPlatform> OpenCanvas(platform::ILog& log) {
    auto opened = sdl::SdlPlatform::Open(
        {.presentation = sdl::Presentation::Window, .assetsDir = kAssetsDir}, log);
    if (!opened) {
        log.Write("Page: no canvas to draw on: ", opened.error().message);
        std::abort();
    }
    return std::move(opened).value();
}

// The whole client, in the order its parts need each other. It lives as long as the page: the
// frames run after RunWebClient has left (and its stack is gone), so it is on the heap.
struct WebClient {
    explicit WebClient(const Settings& settings)
        : http(web::FetchOptions{.totalTimeoutMs =
                                     static_cast<long>(settings.httpTimeoutSeconds * 1000)}),
          sockets(sioFactory, settings.socketProtocol == 3 ? platform::EngineIoVersion::V3
                                                           : platform::EngineIoVersion::V4) {
        // Reading the store takes the browser a moment: it goes on while the rest is made, and
        // the engine boots on the first frame that finds it read.
        prefs.Load([] {});
        engine.AddPoller([this] { push.Poll(); });
        sdl->Attach(engine);
        scenes::RegisterAppScenes(
            [this](std::string name, engine::SceneFactory factory) {
                engine.RegisterScene(std::move(name), std::move(factory));
            },
            context);
        if (settings.autoplay) {
            autoplay.emplace(engine, log,
                             AutoplayOptions{.mobileNumber = RandomMobileNumber(random),
                                             .games = settings.games});
        }
    }

    // One frame of the page's loop; false once the client quit.
    bool Frame() {
        if (!booted) {
            if (!prefs.Loaded()) {
                return true;
            }
            engine.Boot(shell::kSplashScreen);
            booted = true;
        }
        engine::FrameInput input;
        if (!sdl->PumpEvents(input)) {
            return false;
        }
        overlay.TakeTyping(input);
        if (autoplay && !autoplay->Done()) {
            // The robot's presses and typing go through the canvas's events, read by the
            // next frame like a player's.
            engine::FrameInput robot;
            autoplay->Step(robot);
            sdl->Window()->InjectEvents(robot);
        }
        engine.RunFrame(input);
        overlay.Sync();
        if (++frames == 1) {
            log.Write("Page: first frame ",
                      std::to_string(static_cast<long>(emscripten_get_now())) +
                          " ms after the page began to load");
        }
        if (autoplay && autoplay->Done() && !summarised) {
            // The page stays on: a person may play on from the menu.
            summarised = true;
            std::cout << "games: " << autoplay->GamesPlayed() << '\n'
                      << SummaryText(log.Counts()) << std::flush;
        }
        return true;
    }

    // After the last frame: the page itself goes on.
    void Ended() {
        // The scenes and the push-token manager hold `services`, which goes first.
        engine.Shutdown();
        log.Write("Page: the client has stopped");
        back.Leave();
    }

    stdlog::StreamLog stream;  // standard error is the page's console
    RunTally log{stream};
    stdlib::SteadyClock clock;
    web::FetchHttpClient http;
    web::IdbPrefs prefs{std::string(web::IdbPrefs::kDefaultDatabase), log};
    stdlib::StdRandom random;
    pcre2::Pcre2Regex regex{&log};
    std::unique_ptr<sdl::SdlPlatform> sdl = OpenCanvas(log);
    web::WebDevice device{sdl->Device(), log};
    web::WebSocketIoFactory sioFactory{log};
    SocketSettings sockets;
    web::WebPush push{log};
    engine::Engine engine{clock, log};
    engine::Services services{engine,          engine, sdl->Audio(), device, prefs,   http,
                              sdl->Pictures(), random, regex,        log,    sockets, push};
    scenes::AppContext context{
        services, [] { return std::make_unique<EightBitConverter::UnicodeConverter>(); }};
    web::TextOverlay overlay{engine};
    web::BackButton back;
    std::optional<Autoplay> autoplay;
    bool booted = false;
    bool summarised = false;
    long frames = 0;
};

}  // namespace

void RunWebClient(const Settings& settings) {
    backend::VESKA_HOUSIE_API::Configure(settings.endpoints);
    auto* client = new WebClient(settings);  // never deleted: it lasts as long as the page
    web::RunPageLoop(
        {.frame = [client] { return client->Frame(); }, .ended = [client] { client->Ended(); }});
}

}  // namespace housie::app

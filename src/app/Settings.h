#pragma once
// The client's settings: command-line flags, each with an environment fall-back.

#include <optional>
#include <string>
#include <vector>

#include "backend/Endpoints.h"
#include "platform/Result.h"

namespace housie::app {

enum class PushMode { Available, Unavailable };

struct Settings {
    backend::EndpointSettings endpoints;
    std::string dataDir;  // empty: the user's data directory
    bool headless = false;
    std::string logFile;
    std::optional<double> seconds;   // quit after this long on the clock in use
    double httpTimeoutSeconds = 60;  // the overall deadline of one HTTP transfer
    std::string screenshotsDir;
    PushMode push = PushMode::Available;
    std::string pushToken;   // empty: the token kept in the data directory
    int socketProtocol = 4;  // Engine.IO version: 4, or 3 for servers 2.x
    bool autoplay = false;   // play by itself, for demos and the headless run
    int games = 0;           // autoplay quits after this many whole games; 0: never
    int windowWidth = 0;     // window size in points; 0: fitted to the screen
    int windowHeight = 0;
    bool help = false;
};

// Reads flags from `args` (without the program name); a flag absent there takes the value of
// its environment variable (`env` looks one up). An error names the flag at fault.
using EnvLookup = std::optional<std::string> (*)(const char* name);
platform::Result<Settings> ParseSettings(const std::vector<std::string>& args, EnvLookup env);

// The text of --help.
std::string HelpText();

// Looks a name up in the process environment.
std::optional<std::string> ProcessEnv(const char* name);

}  // namespace housie::app

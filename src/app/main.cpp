// The housie client.

#include <iostream>

#include "app/Client.h"
#include "app/Settings.h"

// Exit status 2 means the settings were refused; otherwise it is 0 after the help text, or
// whatever RunClient returns.
int main(int argc, char** argv) {
    using namespace housie::app;
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto settings = ParseSettings(args, ProcessEnv);
    if (!settings) {
        std::cerr << "housie: " << settings.error().message << '\n';
        return 2;
    }
    if (settings->help) {
        std::cout << HelpText();
        return 0;
    }
    return RunClient(*settings);
}

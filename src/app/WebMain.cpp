// The housie client in a browser: the page passes its settings as the program's arguments.

#include <cstdlib>
#include <iostream>

#include "app/WebClient.h"
#include "app/WebSettings.h"

int main(int argc, char** argv) {
    using namespace housie::app;
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto settings = ParseWebSettings(args);
    if (!settings) {
        // The page made these arguments: a fault of the page, shown by the page as a stop.
        std::cerr << "housie: " << settings.error().message << '\n';
        std::abort();
    }
    RunWebClient(*settings);
}

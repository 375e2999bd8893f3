// housie-convert: converts Gujarati or Hindi text to the glyph codes of the game's fonts, for
// content authors and for debugging.

#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "converter/TesvoConstants.h"
#include "converter/UnicodeConverter.h"
#include "tools/convert/CodeList.h"

namespace {

using housie::EightBitConverter::TesvoConstants;
using housie::EightBitConverter::UnicodeConverter;

constexpr int kUsageError = 2;

int Usage(std::string_view message) {
    std::cerr << "housie-convert: " << message << "\n"
              << "usage: housie-convert --lang gu|hi [--codes] [TEXT | -]\n";
    return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    std::string lang;
    bool codes = false;
    bool haveText = false;
    std::string text;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A trailing "--lang" with no value fails this test and ends up as an unexpected argument.
        if (arg == "--lang" && i + 1 < argc) {
            lang = argv[++i];
        } else if (arg.starts_with("--lang=")) {
            lang = arg.substr(7);
        } else if (arg == "--codes") {
            codes = true;
        } else if (!haveText && (arg == "-" || !arg.starts_with("--"))) {
            // Only one text is accepted. "-" is kept as the text and later selects standard input;
            // a text that begins with "--" can only be given that way.
            haveText = true;
            text = arg;
        } else {
            return Usage("unexpected argument '" + std::string(arg) + "'");
        }
    }
    // The language is checked after the loop, so options may come in any order, and the last
    // --lang wins.
    int id = 0;
    if (lang == "gu") {
        id = TesvoConstants::Lang_Gujarati;
    } else if (lang == "hi") {
        id = TesvoConstants::Lang_Hindi;
    } else if (lang.empty()) {
        return Usage("--lang is required");
    } else {
        return Usage("unknown language '" + lang + "' (use gu or hi)");
    }

    UnicodeConverter converter;
    {
        // The table loader reports its progress on standard output; keep ours clean.
        std::ostringstream loaderLog;
        // The old buffer has to be put back on both ways out: loaderLog dies with this block, and
        // std::cout would be left pointing to its buffer.
        auto* saved = std::cout.rdbuf(loaderLog.rdbuf());
        try {
            converter.Initialize();
        } catch (const std::exception& e) {
            std::cout.rdbuf(saved);
            std::cerr << "housie-convert: cannot load the glyph tables: " << e.what() << "\n";
            return 1;
        }
        std::cout.rdbuf(saved);
    }

    auto emit = [&](const std::string& line) {
        const std::string converted = converter.Convert(line, id);
        std::cout << (codes ? housie::tools::CodeList(converted) : converted) << '\n';
    };
    // An empty TEXT argument still counts as text and is converted as one line; no argument at all
    // means standard input.
    if (haveText && text != "-") {
        emit(text);
    } else {
        std::string line;
        // getline strips the newline and emit adds one, so a last line without a newline is
        // converted too.
        while (std::getline(std::cin, line)) {
            emit(line);
        }
    }
    // Flushed before the state is tested, so that a failed write, to a full disk for example,
    // shows in the exit code.
    std::cout.flush();
    return std::cout ? 0 : 1;
}

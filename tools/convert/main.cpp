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

constexpr const char* kUsage = "usage: housie-convert --lang gu|hi [--codes] [TEXT | -]\n";

int Usage(std::string_view message) {
    std::cerr << "housie-convert: " << message << "\n" << kUsage;
    return kUsageError;
}

int Help() {
    std::cout
        << kUsage
        << "\nConverts Unicode Gujarati or Hindi text to the glyph codes of the game's 8-bit\n"
           "fonts (each code c written as the character c + 256, in UTF-8).\n\n"
           "  --lang gu|hi   the language of the text (required; no default)\n"
           "  --codes        print the glyph codes as numbers instead (default: the text)\n"
           "  TEXT | -       the text to convert; - or none: each line of standard input\n"
           "  -h, --help     show this text\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string lang;
    bool codes = false;
    bool haveText = false;
    std::string text;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return Help();
        }
        if (arg == "--lang" && i + 1 < argc) {
            lang = argv[++i];
        } else if (arg.starts_with("--lang=")) {
            lang = arg.substr(7);
        } else if (arg == "--codes") {
            codes = true;
        } else if (!haveText && (arg == "-" || !arg.starts_with("--"))) {
            haveText = true;
            text = arg;
        } else {
            return Usage("unexpected argument '" + std::string(arg) + "'");
        }
    }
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
    if (haveText && text != "-") {
        emit(text);
    } else {
        std::string line;
        while (std::getline(std::cin, line)) {
            emit(line);
        }
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

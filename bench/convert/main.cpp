// housie-bench-convert: nanoseconds per input character of Convert over the Hindi word list and
// the Gujarati dictionary (with warm syllable caches, and with fresh converters), beside
// HarfBuzz shaping the same words with the Noto fonts, and a
// check that the indexed glyph-map search gives what the table-order search gives.
//
// usage: housie-bench-convert [--hindi-words FILE] [--gujarati-words FILE] [--passes N]

#include <hb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/TesvoConstants.h"
#include "converter/UnicodeConverter.h"
#include "converter/font/FontLoader.h"
#include "converter/syllable/Syllable.h"

namespace {

using housie::EightBitConverter::FontLoader;
using housie::EightBitConverter::GlyphMapSearch;
using housie::EightBitConverter::Syllable;
using housie::EightBitConverter::TesvoConstants;
using housie::EightBitConverter::UnicodeConverter;
using Clock = std::chrono::steady_clock;

// One corpus to measure: `name` prefixes the printed figures, `lang` goes to Convert, and `script`
// and `bcp47` describe the same words to HarfBuzz.
struct Language {
    std::string name;
    int lang;
    std::string words;
    std::string font;
    hb_script_t script;
    const char* bcp47;
};

// A file that cannot be opened gives an empty list, because the first getline fails; Run turns
// that into an error.
std::vector<std::string> ReadWords(const std::string& path) {
    std::vector<std::string> words;
    std::ifstream in(path);
    std::string line;
    const bool dictionary = path.ends_with(".dic");
    bool first = true;
    while (std::getline(in, line)) {
        if (dictionary && std::exchange(first, false)) {
            continue;  // the count line
        }
        // Dictionary entries carry affix flags after a slash, so "abc/XY" is kept as "abc". The
        // '\r' covers files with CRLF line ends. With no delimiter the search gives npos and
        // substr keeps the whole line.
        line = line.substr(0, line.find_first_of("/\t \r"));
        if (!line.empty()) {
            words.push_back(line);
        }
    }
    return words;
}

std::size_t CountChars(const std::vector<std::string>& words) {
    std::size_t n = 0;
    for (const auto& w : words) {
        // Counts code points, not bytes: UTF-8 continuation bytes have the form 10xxxxxx, so every
        // other byte starts a character. A three-byte Devanagari letter adds one.
        n += std::count_if(w.begin(), w.end(),
                           [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    }
    return n;
}

// Best of `passes` timings of fn over all words, in nanoseconds.
template <typename Fn>
double BestNs(int passes, Fn&& fn) {
    // Far above a real timing, so the first pass replaces it. The minimum is kept because
    // interruptions by the system only ever make a pass longer.
    double best = 1e300;
    for (int p = 0; p < passes; ++p) {
        const auto start = Clock::now();
        fn();
        const std::chrono::duration<double, std::nano> took = Clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

std::unique_ptr<UnicodeConverter> FreshConverter() {
    auto converter = std::make_unique<UnicodeConverter>();
    std::ostringstream loaderLog;  // keep the loader's progress lines out of the figures
    auto* saved = std::cout.rdbuf(loaderLog.rdbuf());
    converter->Initialize();
    std::cout.rdbuf(saved);
    return converter;
}

// Best of `passes` timings of converting all words `reps` times, each time with a converter
// that has converted nothing yet: every syllable is composed, none comes from its cache.
double FreshNs(int passes, int reps, const std::vector<std::string>& words, int lang,
               std::size_t& sink) {
    double best = 1e300;
    for (int p = 0; p < passes; ++p) {
        std::vector<std::unique_ptr<UnicodeConverter>> fresh;
        for (int r = 0; r < reps; ++r) {
            fresh.push_back(FreshConverter());
        }
        const auto start = Clock::now();
        for (auto& converter : fresh) {
            for (const auto& w : words) {
                sink += converter->Convert(w, lang).size();
            }
        }
        const std::chrono::duration<double, std::nano> took = Clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

int Run(const Language& l, int passes, UnicodeConverter& indexed, UnicodeConverter& tableOrder) {
    const auto words = ReadWords(l.words);
    if (words.empty()) {
        std::cerr << "no words in " << l.words << "\n";
        return 1;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(l.font.c_str());
    if (blob == nullptr) {
        std::cerr << "cannot read " << l.font << " (fonts-noto-core)\n";
        return 1;
    }
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_buffer_t* buffer = hb_buffer_create();
    const hb_language_t language = hb_language_from_string(l.bcp47, -1);

    std::size_t differ = 0;
    for (const auto& w : words) {
        differ += indexed.Convert(w, l.lang) != tableOrder.Convert(w, l.lang) ? 1 : 0;
    }

    // Each timed pass covers at least a million characters, so that short lists time well.
    const double chars = static_cast<double>(CountChars(words));
    const int reps = std::max(1, static_cast<int>(1e6 / chars));
    std::size_t sink = 0;
    const double convertNs = BestNs(passes, [&] {
        for (int r = 0; r < reps; ++r) {
            for (const auto& w : words) {
                sink += indexed.Convert(w, l.lang).size();
            }
        }
    });
    const double freshNs = FreshNs(passes, reps, words, l.lang, sink);
    const double shapeNs = BestNs(passes, [&] {
        for (int r = 0; r < reps; ++r) {
            for (const auto& w : words) {
                hb_buffer_clear_contents(buffer);
                hb_buffer_add_utf8(buffer, w.data(), static_cast<int>(w.size()), 0,
                                   static_cast<int>(w.size()));
                hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
                hb_buffer_set_script(buffer, l.script);
                hb_buffer_set_language(buffer, language);
                hb_shape(font, buffer, nullptr, 0);
                sink += hb_buffer_get_length(buffer);
            }
        }
    });
    const double timedChars = chars * reps;
    std::printf("%s_words: %zu\n", l.name.c_str(), words.size());
    std::printf("%s_chars: %.0f\n", l.name.c_str(), chars);
    std::printf("%s_convert_ns_per_char: %.2f\n", l.name.c_str(), convertNs / timedChars);
    std::printf("%s_fresh_convert_ns_per_char: %.2f\n", l.name.c_str(), freshNs / timedChars);
    std::printf("%s_hb_shape_ns_per_char: %.2f\n", l.name.c_str(), shapeNs / timedChars);
    std::printf("%s_speedup_vs_hb_shape: %.1f\n", l.name.c_str(), shapeNs / convertNs);
    std::printf("%s_fresh_speedup_vs_hb_shape: %.1f\n", l.name.c_str(), shapeNs / freshNs);
    std::printf("%s_words_differing_from_table_order: %zu\n", l.name.c_str(), differ);
    // Every output length summed: printed so that none of the measured work can be dropped.
    std::printf("%s_output_units_summed: %zu\n", l.name.c_str(), sink);

    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return differ == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string hindiWords = std::string(HOUSIE_CORPUS_DIR) + "/hindi-words-10k.txt";
    std::string gujaratiWords = std::string(HOUSIE_CORPUS_DIR) + "/hunspell/gu_IN.dic";
    int passes = 5;
    const auto usage = [&](std::ostream& out) {
        out << "usage: housie-bench-convert [--hindi-words FILE] [--gujarati-words FILE]"
               " [--passes N]\n\nTimes our converter against HarfBuzz shaping the same words;"
               " prints name: value lines.\n\n"
            << "  --hindi-words FILE     one word a line (default: " << hindiWords << ")\n"
            << "  --gujarati-words FILE  a hunspell dictionary (default: " << gujaratiWords << ")\n"
            << "  --passes N             timed passes over the words (default: " << passes << ")\n"
            << "  -h, --help             show this text\n";
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        }
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view arg = argv[i];
        if (arg == "--hindi-words") {
            hindiWords = argv[i + 1];
        } else if (arg == "--gujarati-words") {
            gujaratiWords = argv[i + 1];
        } else if (arg == "--passes") {
            passes = std::max(1, std::stoi(argv[i + 1]));
        } else {
            usage(std::cerr);
            return 2;
        }
    }
    if (argc % 2 == 0) {
        usage(std::cerr);
        return 2;
    }

    UnicodeConverter indexed;
    UnicodeConverter tableOrder;
    {
        std::ostringstream loaderLog;  // keep the loader's progress lines out of the figures
        auto* saved = std::cout.rdbuf(loaderLog.rdbuf());
        indexed.Initialize();
        tableOrder.InitializeWith(
            std::make_unique<Syllable>(FontLoader::loadFont, GlyphMapSearch::TableOrder));
        std::cout.rdbuf(saved);
    }
    const std::string noto = "/usr/share/fonts/truetype/noto/";
    const Language languages[] = {
        {"hi", TesvoConstants::Lang_Hindi, hindiWords, noto + "NotoSansDevanagari-Regular.ttf",
         HB_SCRIPT_DEVANAGARI, "hi"},
        {"gu", TesvoConstants::Lang_Gujarati, gujaratiWords, noto + "NotoSansGujarati-Regular.ttf",
         HB_SCRIPT_GUJARATI, "gu"},
    };
    int status = 0;
    for (const Language& l : languages) {
        status |= Run(l, passes, indexed, tableOrder);
    }
    return status;
}

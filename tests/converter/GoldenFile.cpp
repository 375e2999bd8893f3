/*
 * Turns golden case files into values that tests can compare. ReadGoldenFile only splits and
 * trims. A field becomes numbers when the test passes it to ParseHexList or ParseLanguage, so a
 * malformed number throws in the test that uses it, not while the file is read. Describe goes the
 * other way and renders code units as text for failure messages.
 */
#include "GoldenFile.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "converter/TesvoConstants.h"

namespace housie::converter_test {

namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) {
        return "";
    }
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::vector<GoldenLine> ReadGoldenFile(const std::string& name) {
    const std::string path = std::string(HOUSIE_CONVERTER_GOLDEN_DIR) + "/" + name;
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    std::vector<GoldenLine> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        const auto hash = text.find('#');
        if (hash != std::string::npos) {
            text.resize(hash);
        }
        // Blank and comment-only lines are dropped but were already counted, so later line numbers
        // still match the file.
        if (Trim(text).empty()) {
            continue;
        }
        GoldenLine line{number, {}};
        std::stringstream fields(text);
        std::string field;
        while (std::getline(fields, field, ';')) {
            line.fields.push_back(Trim(field));
        }
        // getline yields no field after a final separator: "a;b;" gives two fields, and this adds
        // the empty third.
        if (text.back() == ';') {
            line.fields.emplace_back();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<long> ParseHexList(const std::string& field) {
    std::vector<long> values;
    std::stringstream in(field);
    std::string token;
    while (in >> token) {
        std::size_t used = 0;
        values.push_back(std::stol(token, &used, 16));
        // stol stops quietly at the first character it can't use, so "09G5" would otherwise pass
        // as 9.
        if (used != token.size()) {
            throw std::invalid_argument("not a hexadecimal number: " + token);
        }
    }
    return values;
}

int ParseLanguage(const std::string& field) {
    using T = EightBitConverter::TesvoConstants;
    static const std::map<std::string, int> names = {
        {"hi", T::Lang_Hindi},       {"gu", T::Lang_Gujarati}, {"pa", T::Lang_Punjabi},
        {"bn", T::Lang_Bengali},     {"ta", T::Lang_Tamil},    {"ml", T::Lang_Malayalam},
        {"te", T::Lang_Telugu},      {"kn", T::Lang_Kannada},  {"en", T::Lang_English},
        {"default", T::LANG_DEFAULT}};
    const auto it = names.find(field);
    return it != names.end() ? it->second : std::stoi(field);
}

std::u16string ToU16(const std::vector<long>& units) {
    std::u16string s;
    for (const long u : units) {
        // Keeps the low 16 bits: -1 becomes 0xFFFF, and a character beyond U+FFFF has to be
        // written as its two surrogates.
        s.push_back(static_cast<char16_t>(u));
    }
    return s;
}

std::string Describe(const std::u16string& units) {
    std::string out;
    for (const char16_t u : units) {
        char item[12];
        std::snprintf(item, sizeof item, "%s%04X", out.empty() ? "" : " ", unsigned{u});
        out += item;
    }
    return out.empty() ? "(empty)" : out;
}

}  // namespace housie::converter_test

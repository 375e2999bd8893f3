#pragma once
// Reader of the golden case files: one case per line, fields separated by ';', '#' starts a
// comment. Numbers are hexadecimal.

#include <string>
#include <vector>

namespace housie::converter_test {

struct GoldenLine {
    int number = 0;                   // line number in the file, for failure messages
    std::vector<std::string> fields;  // trimmed
};

std::vector<GoldenLine> ReadGoldenFile(const std::string& name);

// "0915 094D" -> {0x0915, 0x094D}; "-1" parses as -1.
std::vector<long> ParseHexList(const std::string& field);

// Language name (hi, gu, pa, bn, ta, ml, te, kn, en, default) or a decimal identifier.
int ParseLanguage(const std::string& field);

std::u16string ToU16(const std::vector<long>& units);

// "U+0915 U+094D" style rendering for failure messages.
std::string Describe(const std::u16string& units);

}  // namespace housie::converter_test

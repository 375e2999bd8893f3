#include <gtest/gtest.h>

#include "adapters/fake/FakeLog.h"
#include "adapters/pcre2/Pcre2Regex.h"
#include "adapters/pcre2/WordClass.h"

namespace housie::pcre2 {
namespace {

TEST(WordClassTest, RewritesWordEscapesOnly) {
    const std::string w = "[" + std::string(kWordClassBody) + "]";
    const std::string body(kWordClassBody);
    const std::pair<std::string, std::string> cases[] = {
        {R"(^\w+$)", "^" + w + "+$"},
        {R"([\w-]+\.)", "[" + body + "-]+\\."},
        {R"(\W)", "[^" + body + "]"},
        {R"(\\w)", R"(\\w)"},              // an escaped backslash, then "w"
        {R"(\Q\w\E\w)", R"(\Q\w\E)" + w},  // quoted text stays as it is
        {R"([]\w])", "[]" + body + "]"},   // "]" first in a class is a literal
        {R"([^]\w]\w)", "[^]" + body + "]" + w},
        {R"([[:alpha:]\w]\w)", "[[:alpha:]" + body + "]" + w},
        {R"(\d\s\b)", R"(\d\s\b)"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(RewriteWordClass(in), out) << in;
    }
}

TEST(Pcre2RegexTest, WordCharactersAreLettersDigitsMarksAndConnectors) {
    Pcre2Regex regex;
    const char* word = R"(^\w+$)";
    const char* inClass = R"(^[\w-]+$)";
    const std::pair<std::string, bool> cases[] = {
        {"abc_123", true},
        {"\xE0\xA4\x95\xE0\xA5\x81", true},  // Devanagari KA + vowel sign U (a non-spacing mark)
        {"\xE0\xAA\x97\xE0\xAB\xA7", true},  // Gujarati GA + Gujarati digit one
        {"a\xE2\x80\xBF"
         "b",
         true},                       // undertie, connector punctuation
        {"\xC3\xA9t\xC3\xA9", true},  // accented Latin letters
        {"x\xC2\xB2", false},         // superscript two: a number, not a decimal digit
        {"\xE2\x85\xA0", false},      // Roman numeral one: a letter number
        {"a-b", false},
        {"a b", false},
        {"", false},
    };
    for (const auto& [text, matches] : cases) {
        EXPECT_EQ(regex.IsMatch(text, word), matches) << text;
    }
    EXPECT_TRUE(regex.IsMatch("a-\xE0\xA5\x81_", inClass));
    EXPECT_FALSE(regex.IsMatch("a-\xC2\xB2", inClass));
    EXPECT_TRUE(regex.IsMatch("-", R"(^\W$)"));
    EXPECT_FALSE(regex.IsMatch("\xE0\xA5\x81", R"(^\W$)"));
}

TEST(Pcre2RegexTest, DefaultModeAnchorsAndRanges) {
    Pcre2Regex regex;
    EXPECT_TRUE(regex.IsMatch("1234\n", "^[0-9]+$"));  // "$" also before a final line feed
    EXPECT_FALSE(regex.IsMatch("1234\n\n", "^[0-9]+$"));
    EXPECT_FALSE(regex.IsMatch("12\n34", "^[0-9]+$"));  // not multi-line
    EXPECT_FALSE(regex.IsMatch("ABC", "^[a-z]+$"));     // case-sensitive
    EXPECT_FALSE(
        regex.IsMatch("\xEF\xBC\x91", "^[0-9]+$"));  // a full-width digit is no ASCII digit
    EXPECT_TRUE(regex.IsMatch("x12y", "[0-9]+"));    // unanchored: found anywhere
}

TEST(Pcre2RegexTest, BadPatternsAndBadTextMatchNothingAndAreLogged) {
    fake::FakeLog log;
    Pcre2Regex regex(&log);
    EXPECT_FALSE(regex.IsMatch("a", "(a"));
    EXPECT_FALSE(regex.IsMatch("a", "(a"));  // compiled (and reported) once
    EXPECT_EQ(log.Matching("Regex does not compile: (a").size(), 1U);
    EXPECT_FALSE(regex.IsMatch("\xFF\xFE", R"(^\w*$)"));
    EXPECT_TRUE(log.Has("Regex match failed: "));
}

}  // namespace
}  // namespace housie::pcre2

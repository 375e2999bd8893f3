// The JSON reader and writer on hostile text: lone surrogate escapes, numbers beyond double
// range, and the round trip of whatever the reader accepts.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/Json.h"

namespace housie::platform::json {
namespace {

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        if (n == 0 || i + n > s.size()) {
            return false;
        }
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t >> 6) != 2) {
                return false;
            }
            cp = (cp << 6) | (t & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += n;
    }
    return true;
}

// Every string of a tree, keys included, is valid UTF-8.
bool AllTextValid(const Value& v) {
    if (v.kind == Kind::String && !IsValidUtf8(v.text)) {
        return false;
    }
    for (const Value& item : v.items) {
        if (!AllTextValid(item)) {
            return false;
        }
    }
    for (const Member& m : v.members) {
        if (!IsValidUtf8(m.first) || !AllTextValid(m.second)) {
            return false;
        }
    }
    return true;
}

TEST(JsonTextTest, LoneSurrogateEscapesBecomeTheReplacementCharacter) {
    const std::string kFffd = "\xEF\xBF\xBD";
    const std::pair<const char*, std::string> cases[] = {
        {R"("\udc00")", kFffd},
        {R"("A\uddddA")", "A" + kFffd + "A"},
        {R"("\udfff\ud800")", kFffd + kFffd},
        {R"("\ud800x")", kFffd + "x"},
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},  // a pair stays the one character
        {R"("\ud83d\ud83d\ude00")", kFffd + "\xF0\x9F\x98\x80"},
        {R"("\\udc00")", "\\udc00"},  // an escaped backslash, no escape
    };
    for (const auto& [text, expected] : cases) {
        auto parsed = Parse(text);
        ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error().message;
        EXPECT_EQ(parsed->text, expected) << text;
    }
    auto key = Parse(R"({"\udc01":"v"})");
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(key->members.at(0).first, kFffd);
}

TEST(JsonTextTest, NumbersOfAnySizeAreKeptAsTheirText) {
    const std::string huge(400, '9');
    const std::string cases[] = {"1e400", "-1E+99999", "1e-400", "0.5", "-0", huge, huge + ".5e9"};
    for (const std::string& number : cases) {
        auto parsed = Parse("{\"n\":" + number + ",\"s\":\"after\"}");
        ASSERT_TRUE(parsed.ok()) << number << ": " << parsed.error().message;
        EXPECT_EQ(parsed->Find("n")->kind, Kind::Number);
        EXPECT_EQ(parsed->Find("n")->text, number);
        EXPECT_EQ(parsed->Find("s")->text, "after");
    }
    // Numbers that are no JSON numbers stay errors.
    for (const char* bad : {"[01]", "[1.]", "[-]", "[1e]", "[.5]", "[1 2]", "[+1]", "[0x1]"}) {
        EXPECT_FALSE(Parse(bad).ok()) << bad;
    }
}

TEST(JsonTextTest, InvalidTextIsRefused) {
    for (const char* bad : {"\"\xED\xA0\x80\"", "\"\xC0\xAF\"", "\"\xFF\"", "{\"a\":1} x"}) {
        EXPECT_FALSE(Parse(bad).ok()) << bad;
    }
}

// Any text the reader accepts is valid UTF-8, and writing it and reading it again gives the
// same tree. Inputs are random strings built from the pieces that trouble readers.
TEST(JsonTextTest, WhatTheReaderAcceptsRoundTrips) {
    const char* pieces[] = {"\\udc00",
                            "\\ud800",
                            "\\ud83d\\ude00",
                            "\\u0000",
                            "\\u001f",
                            "\\\"",
                            "\\\\",
                            "\\/",
                            "\\n",
                            "\\t",
                            "\\u00e9",
                            "a",
                            " ",
                            "\x7F",
                            "\xC3\xA9",
                            "\xE0\xAA\xB0",
                            "\xF0\x9F\x8E\xB2",
                            "\xED\x9F\xBF",
                            "\\uFFFF"};
    std::mt19937 random(12);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 12);
    for (int round = 0; round < 3000; ++round) {
        std::string text = "{\"";
        for (int n = length(random); n > 0; --n) {
            text += pieces[pick(random)];
        }
        text += "\":[\"";
        for (int n = length(random); n > 0; --n) {
            text += pieces[pick(random)];
        }
        text += "\",1e400,-0.0]}";
        auto first = Parse(text);
        ASSERT_TRUE(first.ok()) << text << ": " << first.error().message;
        ASSERT_TRUE(AllTextValid(*first)) << text;
        const std::string written = Write(*first);
        auto second = Parse(written);
        ASSERT_TRUE(second.ok()) << written;
        EXPECT_EQ(Write(*second), written) << text;
        EXPECT_EQ(second->members.at(0).first, first->members.at(0).first);
        EXPECT_EQ(second->members.at(0).second.items.at(0).text,
                  first->members.at(0).second.items.at(0).text);
    }
}

}  // namespace
}  // namespace housie::platform::json

#include <gtest/gtest.h>

#include "backend/RecordJson.h"

namespace housie::backend {
namespace {

struct Name {
    std::string user_name;
    HOUSIE_RECORD(user_name)
};

struct Sample {
    std::string error;
    std::string message;
    Name body;
    std::vector<Name> list;
    std::vector<std::string> texts;
    HOUSIE_RECORD(error, message, body, list, texts)
};

TEST(RecordJsonTest, WritesCompactJsonInDeclarationOrder) {
    Sample s;
    s.error = "false";
    s.body.user_name = "Ram \"R\" \\ \n";
    s.list = {{"\xE0\xAA\xB0\xE0\xAA\xBE\xE0\xAA\xAE"}, {""}};
    s.texts = {"a"};
    EXPECT_EQ(ToJson(s),
              "{\"error\":\"false\",\"message\":\"\",\"body\":{\"user_name\":\"Ram \\\"R\\\" "
              "\\\\ \\n\"},\"list\":[{\"user_name\":\"\xE0\xAA\xB0\xE0\xAA\xBE\xE0\xAA\xAE\"},"
              "{\"user_name\":\"\"}],\"texts\":[\"a\"]}");
    EXPECT_EQ(ToJson(Name{}), "{\"user_name\":\"\"}");
    EXPECT_EQ(ToJson(Name{"\x01"}), "{\"user_name\":\"\\u0001\"}");
}

struct ReadCase {
    const char* json;
    bool ok;
    bool record;
    const char* error;
    const char* name;
    std::size_t listSize;
};

TEST(RecordJsonTest, ReadingFollowsTheMappingRules) {
    const ReadCase cases[] = {
        // A full record; key order does not matter.
        {R"({"body":{"user_name":"A"},"error":"true","list":[{"user_name":"B"}]})", true, true,
         "true", "A", 1},
        // Numbers and flags keep their exact text; null gives "".
        {R"({"error":40.0,"body":{"user_name":7}})", true, true, "40.0", "7", 0},
        {R"({"error":false,"body":{"user_name":null}})", true, true, "false", "", 0},
        {R"({"error":-1e5})", true, true, "-1e5", "", 0},
        // Keys match exactly; unknown keys are ignored; absent keys stay empty.
        {R"({"Error":"true","extra":[1,2,{"a":null}],"body":{}})", true, true, "", "", 0},
        // A list where a record is expected, and the other way round: left empty.
        {R"({"body":[1],"list":{"user_name":"x"}})", true, true, "", "", 0},
        // Unicode escapes decode to UTF-8, surrogate pairs included.
        {R"({"body":{"user_name":"\u0AB0\u0ABE\uD83D\uDE00"}})", true, true, "",
         "\xE0\xAA\xB0\xE0\xAA\xBE\xF0\x9F\x98\x80", 0},
        // An empty text is no record; anything not one JSON object is a failure.
        {"", true, false, "", "", 0},
        {"not json", false, false, "", "", 0},
        {R"({"error":"true"} trailing)", false, false, "", "", 0},
        {R"({"error":"tr)", false, false, "", "", 0},
        {R"(["error"])", false, false, "", "", 0},
        {R"("text")", false, false, "", "", 0},
        {"{\"error\":\"\xFF\"}", false, false, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto r = FromJson<Sample>(c.json);
        ASSERT_EQ(r.ok(), c.record);
        if (!c.record) {
            // The empty text (ok: no failure, just no record) is told apart from bad text.
            EXPECT_EQ(r.emptyInput(), c.ok);
            EXPECT_FALSE(r.error().message.empty());
            continue;
        }
        EXPECT_EQ(r->error, c.error);
        EXPECT_EQ(r->body.user_name, c.name);
        EXPECT_EQ(r->list.size(), c.listSize);
    }
}

TEST(RecordJsonTest, RoundTripsUnicodeAndNestedLists) {
    Sample s;
    s.error = "false";
    s.message = "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\x82\xE0\xA4\xA6\xE0\xA5\x80 \xF0\x9F\x8E\xB2";
    s.list = {{"x"}, {"y"}, {"\t"}};
    s.texts = {"", "1", "\xE0\xAB\xA7"};
    auto back = FromJson<Sample>(ToJson(s));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(ToJson(*back), ToJson(s));
}

TEST(RecordJsonTest, DeepNestingIsAFailureNotACrash) {
    std::string deep(100000, '[');
    auto r = FromJson<Sample>("{\"list\":" + deep);
    EXPECT_FALSE(r.ok());
}

TEST(ParseIntTest, AcceptsBlanksAndASignOnly) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"7", 7},
        {" 42 ", 42},
        {"+3", 3},
        {"-12", -12},
        {"\t5\n", 5},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"4a", std::nullopt},
        {"1.0", std::nullopt},
        {"- 1", std::nullopt},
        {"+-1", std::nullopt},
        {"99999999999", std::nullopt},
        {"0x10", std::nullopt},
        {"\xD9\xA3", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseInt(text), expected);
    }
}

}  // namespace
}  // namespace housie::backend

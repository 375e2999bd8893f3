#include <gtest/gtest.h>

#include "adapters/fileprefs/DataDir.h"

namespace housie::fileprefs {
namespace {

TEST(DefaultDataDir, FollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    const Case cases[] = {
        {"/xdg", "/home/p", "/xdg/housie"},
        {"/xdg/", "/home/p", "/xdg/housie"},
        {std::nullopt, "/home/p", "/home/p/.local/share/housie"},
        {"", "/home/p/", "/home/p/.local/share/housie"},
        {"relative/dir", "/home/p", "/home/p/.local/share/housie"},
        {std::nullopt, std::nullopt, "./housie-data"},
        {std::nullopt, "", "./housie-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " " + c.home.value_or("(unset)"));
        EXPECT_EQ(DefaultDataDir(c.xdg, c.home), c.expected);
    }
}

}  // namespace
}  // namespace housie::fileprefs

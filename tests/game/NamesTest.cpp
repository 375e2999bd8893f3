#include "ClaimLists.h"
#include "GameFixture.h"

namespace housie::game::testing {
namespace {

using engine::Widget;

// The shown name labels of a name list, in order.
std::vector<const Widget*> Labels(const Widget& nameList) {
    const Widget& container = *nameList.Child(0)->Child(0);
    std::vector<const Widget*> out;
    for (std::size_t i = 1; i < container.ChildCount(); ++i) {
        if (container.Child(i)->ActiveSelf() && !container.Child(i)->PendingDestroy()) {
            out.push_back(container.Child(i));
        }
    }
    return out;
}

// Whatever the room's language, a name is drawn in its own script: Gujarati and Devanagari
// names through the converter with their font, others as they are with the list's font.
TEST_F(ClaimBoardTest, NamesOnTheBoardAndTheWinnersAreDrawnInTheirOwnScript) {
    const std::string gujarati = "\u0AB0\u0AAE\u0AC7\u0AB6 \u0AAA\u0A9F\u0AC7\u0AB2 \u0AE7";
    const std::string hindi = "\u0938\u0941\u0930\u0947\u0936 \u0915\u0941\u092E\u093E\u0930";
    const std::string tamil = "\u0BB0\u0BB5\u0BBF";
    const std::vector<Entry> list = {{.rule = "6", .users = {gujarati, hindi, "Asha", tamil}}};
    p.http.Answer(WinnerListUrl(), ListJson(list));
    StartGame({.language = "en"});
    MainGameManager& g = Game();
    OpenBoard(ListJson(list));
    Deliver("showgameverscreen", "{}");
    p.Frame();
    p.Frame();
    for (const Widget* nameList : {g.RuleBoxes[5]->Child(8), g.RuleBoxesGameOver[5]->Child(1)}) {
        const std::string& listFont = nameList->Child(0)->Child(0)->Child(0)->text->font;
        const auto labels = Labels(*nameList);
        ASSERT_EQ(labels.size(), 4U);
        EXPECT_EQ(labels[0]->text->text, "<1>\u0AB0\u0AAE\u0AC7\u0AB6 \u0AAA\u0A9F\u0AC7\u0AB2 1");
        EXPECT_EQ(labels[0]->text->font, g.GujaratiFont);
        EXPECT_EQ(labels[1]->text->text, "<0>" + hindi);
        EXPECT_EQ(labels[1]->text->font, g.HindiFont);
        for (int i : {2, 3}) {
            EXPECT_EQ(labels[i]->text->text, i == 2 ? "Asha" : tamil);
            EXPECT_EQ(labels[i]->text->font, listFont);
        }
    }
}

}  // namespace
}  // namespace housie::game::testing

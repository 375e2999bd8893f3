#include <gtest/gtest.h>

#include "adapters/fake/FakeLog.h"
#include "app/RunTally.h"

namespace housie::app {
namespace {

TEST(RunTallyTest, CountsTheRunFromItsLogLinesAndPassesThemOn) {
    fake::FakeLog inner;
    RunTally tally(inner);
    tally.Write("#### GET ROOM DETAILS : ", R"({"error":"true","message":"No room"})");
    tally.Write("#### GET ROOM DETAILS : ", R"({"error":"false","body":{"room_id":"1"}})");
    tally.Write("#### QUESTION RECIEVED :", R"({"q_id":"3","q_no":"1"})");
    tally.Write("#### QUESTION RECIEVED :", R"({"q_id":"4","q_no":"2"})");
    tally.Write("Autoplay: press ", "Cell7");
    tally.Write("Autoplay: press ", "ClaimButton");
    tally.Write(
        "#### REQUESTED CLAIM RESPONSE: ",
        R"({"error":"false","msg":"Yours","body":{"master_rule_id":"3","user_points":"75"}})");
    tally.Write("#### REQUESTED CLAIM RESPONSE: ",
                R"({"error":"true","msg":"No","body":{"master_rule_id":"2","user_points":"75"}})");
    tally.Write("#### REQUESTED CLAIM RESPONSE: ", "not json");
    tally.Write("#### GET USER DETAILS RESPONSE : ",
                R"({"error":"false","body":{"user_points":"80"}})");
    const RunCounts c = tally.Counts();
    EXPECT_EQ(c.rooms, 1);
    EXPECT_EQ(c.questions, 2);
    EXPECT_EQ(c.marks, 1);
    EXPECT_EQ(c.granted, 1);
    EXPECT_EQ(c.refused, 1);
    EXPECT_EQ(c.points, "80");
    EXPECT_EQ(inner.Lines().size(), 10U);
    EXPECT_EQ(SummaryText(c),
              "rooms: 1\nquestions: 2\nmarks: 1\nclaims granted: 1\nclaims refused: 1\n"
              "points: 80\n");
}

}  // namespace
}  // namespace housie::app

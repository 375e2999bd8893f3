#include <gtest/gtest.h>

#include <thread>

#include "adapters/fake/FakePlatform.h"
#include "engine/Fetch.h"
#include "support/Threads.h"

namespace housie {
namespace {

using engine::Fetch;
using engine::NextFrame;
using engine::Scope;
using engine::Seconds;
using engine::Task;
using fake::FakePlatform;
using platform::HttpRequest;
using platform::HttpResponse;

// A scene object that owns a scope, like every controller does.
struct Owner : engine::SceneObject {
    explicit Owner(engine::IScheduler& s) : scope(s) {}
    Scope scope;
};

struct SchedulerTest : ::testing::Test {
    SchedulerTest() {
        p.engine.RegisterScene(
            "A", [this](engine::SceneBuilder& b) { owner = &b.Add<Owner>(p.engine); });
        p.engine.RegisterScene("B", [](engine::SceneBuilder&) {});
        p.engine.Boot("A");
    }
    FakePlatform p;
    Owner* owner = nullptr;
};

TEST_F(SchedulerTest, DelayZeroRunsInTheNextFrameNeverAtOnce) {
    int runs = 0;
    owner->scope.Invoke("Zero", 0, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    p.Frame();
    EXPECT_EQ(runs, 1);
    p.Frame();
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, DelayedCallsRunOnTheFirstFrameAtOrPastTheirTime) {
    std::vector<std::string> order;
    owner->scope.Invoke("Two", 2.0, [&] { order.push_back("two"); });
    owner->scope.Invoke("One", 1.0, [&] { order.push_back("one"); });
    owner->scope.Invoke("Half", 0.5, [&] { order.push_back("half"); });
    const engine::Micros start = p.clock.Now();
    std::vector<engine::Micros> at;
    while (order.size() < 3) {
        const std::size_t before = order.size();
        p.Frame(engine::Micros(100'000));
        if (order.size() != before) {
            at.push_back(p.clock.Now() - start);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"half", "one", "two"}));
    EXPECT_EQ(at, (std::vector<engine::Micros>{engine::Micros(500'000), engine::Micros(1'000'000),
                                               engine::Micros(2'000'000)}));
}

TEST_F(SchedulerTest, ACallScheduledByACallWaitsForTheNextFrame) {
    int inner = 0;
    owner->scope.Invoke("Outer", 0, [&] { owner->scope.Invoke("Inner", 0, [&] { ++inner; }); });
    p.Frame();
    EXPECT_EQ(inner, 0);
    p.Frame();
    EXPECT_EQ(inner, 1);
}

Task<> Steps(std::vector<std::string>& log, FakePlatform& p) {
    log.push_back("start");
    co_await NextFrame();
    log.push_back("frame " + std::to_string(p.engine.Time().frame));
    co_await Seconds(1.5);
    log.push_back("after 1.5s");
}

TEST_F(SchedulerTest, TasksRunAtOnceToTheirFirstWaitThenFrameByFrame) {
    std::vector<std::string> log;
    const auto frame0 = p.engine.Time().frame;
    owner->scope.Start(Steps(log, p));
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    p.Frame();
    ASSERT_EQ(log.size(), 2U);
    EXPECT_EQ(log[1], "frame " + std::to_string(frame0 + 1));
    p.Frame(engine::Micros(1'400'000));
    EXPECT_EQ(log.size(), 2U);
    p.Frame(engine::Micros(100'000));
    EXPECT_EQ(log.size(), 3U);
    EXPECT_EQ(owner->scope.RunningTasks(), 0U);
}

Task<int> Child(FakePlatform& p) {
    co_await NextFrame();
    HttpRequest request{.url = "http://x/child"};
    HttpResponse r = co_await Fetch(p.http, std::move(request));
    co_return static_cast<int>(r.body.size());
}

Task<> Parent(int& out, FakePlatform& p) {
    out = co_await Child(p);
}

TEST_F(SchedulerTest, AwaitedTasksReturnTheirValue) {
    p.http.Answer("http://x/child", "12345");
    int out = -1;
    owner->scope.Start(Parent(out, p));
    p.Frame();  // next frame; the fetch starts
    EXPECT_EQ(out, -1);
    p.Frame();  // the fetch completes in the poll of this frame
    EXPECT_EQ(out, 5);
}

Task<> Throws() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

TEST_F(SchedulerTest, ATaskThatThrowsIsLoggedAndTheLoopGoesOn) {
    owner->scope.Start(Throws());
    p.Frame();
    EXPECT_TRUE(p.log.Has("Frame task failed: boom"));
    EXPECT_EQ(owner->scope.RunningTasks(), 0U);
}

Task<> FetchForever(FakePlatform& p, bool& finished) {
    HttpRequest request{.url = "http://x/slow"};
    co_await Fetch(p.http, std::move(request));
    finished = true;
}

TEST_F(SchedulerTest, ASceneLoadEndsTasksDelayedCallsAndRequests) {
    p.http.Answer("http://x/slow", "late");
    p.http.Hold("http://x/slow");
    bool finished = false;
    bool called = false;
    bool posted = false;
    owner->scope.Start(FetchForever(p, finished));
    owner->scope.Invoke("Later", 1.0, [&] { called = true; });
    EXPECT_EQ(p.http.InFlight(), 1U);
    p.engine.LoadScene("B");
    owner->scope.Post([&] { posted = true; });  // after the load was asked, in the same frame
    p.Frame();  // posted work of this frame still runs: the load happens at its end
    EXPECT_TRUE(posted);
    EXPECT_EQ(p.Scene(), "B");
    EXPECT_EQ(p.http.InFlight(), 0U);
    EXPECT_EQ(p.http.Cancelled(), 1U);
    p.http.Release("http://x/slow");
    p.RunFor(2.0);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(called);
}

TEST_F(SchedulerTest, WorkPostedFromAnotherThreadRunsInOrderOnTheMainThread) {
    HOUSIE_SKIP_WITHOUT_THREADS("the work is posted from one");
    std::vector<int> seen;
    const auto mainThread = std::this_thread::get_id();
    bool onMain = true;
    std::thread t([&] {
        for (int i = 0; i < 100; ++i) {
            owner->scope.Post([&, i] {
                seen.push_back(i);
                onMain = onMain && std::this_thread::get_id() == mainThread;
            });
        }
    });
    t.join();
    p.Frame();
    ASSERT_EQ(seen.size(), 100U);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(seen[i], i);
    }
    EXPECT_TRUE(onMain);
}

// Posts from its per-frame step, after the frame's queue phase, then leaves the scene.
struct PostsThenLeaves : engine::SceneObject {
    PostsThenLeaves(FakePlatform& p, bool& ran) : p(p), ran(ran), scope(p.engine) {}
    void Update() override {
        scope.Post([this] { ran = true; });
        p.engine.LoadScene("B");
    }
    FakePlatform& p;
    bool& ran;
    Scope scope;
};

TEST_F(SchedulerTest, PostedWorkOfADestroyedOwnerNeverRuns) {
    bool ran = false;
    p.engine.RegisterScene("C", [&](engine::SceneBuilder& b) { b.Add<PostsThenLeaves>(p, ran); });
    p.engine.LoadScene("C");
    p.Frame();  // C is built at the end of this frame
    p.Frame();  // C posts, then is replaced at the end of the frame
    EXPECT_EQ(p.Scene(), "B");
    p.Frame();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace housie

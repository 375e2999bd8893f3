#include <gtest/gtest.h>

#include "adapters/fake/FakePlatform.h"

namespace housie {
namespace {

using fake::FakePlatform;

struct Recorder : engine::SceneObject {
    Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    ~Recorder() override { log.push_back(name + ".destroy"); }
    void Awake() override { log.push_back(name + ".awake"); }
    void Start() override { log.push_back(name + ".start"); }
    void Update() override { log.push_back(name + ".update"); }
    std::vector<std::string>& log;
    std::string name;
};

struct Keeper : Recorder {
    Keeper(std::vector<std::string>& log, engine::IScenes& scenes)
        : Recorder(log, "keeper"), scenes(scenes) {}
    void Awake() override {
        scenes.KeepAcrossLoads(*this);
        Recorder::Awake();
    }
    engine::IScenes& scenes;
};

TEST(SceneTest, LoadsReplaceTheSceneAtTheEndOfTheFrameAndKeepPersistentObjects) {
    std::vector<std::string> log;  // outlives the platform: the kept object logs its end
    FakePlatform p;
    p.engine.RegisterScene("One", [&](engine::SceneBuilder& b) {
        b.Root().Add("panel");
        b.Add<Keeper>(log, p.engine);
        b.Add<Recorder>(log, "one");
    });
    p.engine.RegisterScene("Two", [&](engine::SceneBuilder& b) { b.Add<Recorder>(log, "two"); });
    p.engine.Boot("One");
    EXPECT_EQ(log,
              (std::vector<std::string>{"keeper.awake", "one.awake", "keeper.start", "one.start"}));
    log.clear();
    p.engine.LoadScene("Two");
    EXPECT_EQ(p.Scene(), "One");
    p.Frame();
    EXPECT_EQ(p.Scene(), "Two");
    EXPECT_EQ(p.Root().Find("panel"), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"keeper.update", "one.update", "one.destroy",
                                             "two.awake", "two.start"}));
    EXPECT_TRUE(p.log.Has("Scene loaded: Two"));
    log.clear();
    p.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"keeper.update", "two.update"}));
    p.engine.LoadScene("Nowhere");
    EXPECT_TRUE(p.log.Has("Unknown scene: Nowhere"));
    p.Frame();
    EXPECT_EQ(p.Scene(), "Two");
}

}  // namespace
}  // namespace housie

#pragma once
// The frame loop: scenes, scene objects, scopes, the main-thread queue, input and rendering.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/FrameInput.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "platform/Log.h"

namespace housie::engine {

class IClock {
  public:
    virtual ~IClock() = default;
    virtual Micros Now() const = 0;
};

class IRenderer {
  public:
    virtual ~IRenderer() = default;
    virtual void Render(const engine::Widget& root, const engine::FrameTime& time) = 0;
};

class Engine final : public engine::IScenes, public engine::IScheduler {
  public:
    Engine(IClock& clock, platform::ILog& log);
    ~Engine() override;

    void RegisterScene(std::string name, engine::SceneFactory factory);
    // Called once per frame before the tasks phase (HTTP transfers are polled here).
    void AddPoller(std::function<void()> poll);
    void SetRenderer(IRenderer* renderer) { renderer_ = renderer; }
    // The canvas the scenes are laid out on, from the screen's shape (engine::CanvasFor);
    // the reference canvas until set. Takes effect at once, for the scene on show too.
    void SetCanvas(engine::Size canvas);
    engine::Size Canvas() const { return canvas_; }

    // Loads the first scene at once.
    void Boot(std::string_view scene);
    // Runs one frame of the loop; `input` is applied in the order it happened.
    void RunFrame(const FrameInput& input);
    // Destroys every scene object, then the persistent ones. Call before the services they
    // hold go away (the destructor does it too, for an engine that outlives its services).
    void Shutdown();

    engine::Widget& SceneRoot() { return *root_; }
    const engine::Widget* Focused() const { return focused_; }
    std::size_t PersistentObjectCount() const { return persistent_.size(); }

    // engine::IScenes
    void LoadScene(std::string_view name) override;
    const std::string& ActiveSceneName() const override { return activeName_; }
    void KeepAcrossLoads(engine::SceneObject& object) override;

    // engine::IScheduler
    const engine::FrameTime& Time() const override { return time_; }
    std::uint64_t Attach(engine::Scope& scope) override;
    void Detach(engine::Scope& scope) override;
    void Post(std::uint64_t owner, std::function<void()> work) override;
    void ReportTaskFailure(const std::string& what) override;

  private:
    class Builder;
    struct Posted {
        std::uint64_t owner;
        std::function<void()> work;
    };

    void ApplyInput(const FrameInput& input);
    engine::Widget* PressableAt(float x, float y);
    void PointerDown(float x, float y);
    void PointerMove(float x, float y);
    void PointerUp(float x, float y);
    // Lets go of what a finger holds down, without acting.
    void Release();
    void Scroll(float x, float y, float dy);
    void RunDelayedCalls();
    void RunTasks();
    void DrainQueue();
    void UpdateObjects();
    void EndOfFrame();
    void ReplaceScene(const std::string& name);
    template <class Fn>
    void ForEachScope(Fn fn);

    IClock& clock_;
    platform::ILog& log_;
    IRenderer* renderer_ = nullptr;
    std::map<std::string, engine::SceneFactory, std::less<>> factories_;
    std::vector<std::function<void()>> pollers_;

    engine::FrameTime time_;
    std::string activeName_;
    std::string pendingLoad_;
    std::unique_ptr<engine::Widget> root_;
    std::vector<std::unique_ptr<engine::SceneObject>> objects_;
    std::vector<std::unique_ptr<engine::SceneObject>> persistent_;
    engine::Widget* focused_ = nullptr;
    engine::Size canvas_;
    // The pressable widget a finger went down on and has not slid off (null: none, or
    // nothing pressable under it); `down_` while the finger is down.
    engine::Widget* held_ = nullptr;
    bool down_ = false;

    std::vector<engine::Scope*> scopes_;
    std::uint64_t nextScopeId_ = 1;

    std::mutex queueMutex_;
    std::vector<Posted> queue_;
};

}  // namespace housie::engine

#include "engine/Engine.h"

#include <algorithm>

#include "engine/TextEdit.h"

namespace housie::engine {

using engine::SceneObject;
using engine::Widget;

class Engine::Builder final : public engine::SceneBuilder {
  public:
    explicit Builder(Engine& engine) : engine_(engine) {}
    Widget& Root() override { return *engine_.root_; }
    SceneObject& AddObject(std::unique_ptr<SceneObject> object) override {
        SceneObject& added = *object;
        engine_.objects_.push_back(std::move(object));
        created.push_back(&added);
        added.Awake();
        return added;
    }
    std::vector<SceneObject*> created;

  private:
    Engine& engine_;
};

Engine::Engine(IClock& clock, platform::ILog& log)
    : clock_(clock),
      log_(log),
      root_(std::make_unique<Widget>("root", engine::Layout::Sized(engine::Size{}))) {
    time_.now = clock_.Now();
}

Engine::~Engine() {
    Shutdown();
}

void Engine::Shutdown() {
    // Scene objects first (their scopes detach from us), then the app's own objects.
    while (!objects_.empty()) {
        objects_.pop_back();
    }
    while (!persistent_.empty()) {
        persistent_.pop_back();
    }
}

void Engine::RegisterScene(std::string name, engine::SceneFactory factory) {
    factories_[std::move(name)] = std::move(factory);
}

void Engine::SetCanvas(engine::Size canvas) {
    canvas_ = canvas;
    root_->layout = engine::Layout::Sized(canvas);
}

void Engine::AddPoller(std::function<void()> poll) {
    pollers_.push_back(std::move(poll));
}

void Engine::Boot(std::string_view scene) {
    ReplaceScene(std::string(scene));
}

void Engine::RunFrame(const FrameInput& input) {
    ++time_.frame;
    time_.now = clock_.Now();
    ApplyInput(input);
    RunDelayedCalls();
    RunTasks();
    DrainQueue();
    UpdateObjects();
    EndOfFrame();
    if (renderer_ != nullptr) {
        renderer_->Render(*root_, time_);
    }
}

void Engine::LoadScene(std::string_view name) {
    if (!factories_.contains(name)) {
        log_.Write("Unknown scene: ", name);
        return;
    }
    pendingLoad_ = std::string(name);
}

void Engine::KeepAcrossLoads(SceneObject& object) {
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [&](const auto& owned) { return owned.get() == &object; });
    if (it != objects_.end()) {
        persistent_.push_back(std::move(*it));
        objects_.erase(it);
    }
}

std::uint64_t Engine::Attach(engine::Scope& scope) {
    scopes_.push_back(&scope);
    return nextScopeId_++;
}

void Engine::Detach(engine::Scope& scope) {
    std::replace(scopes_.begin(), scopes_.end(), &scope, static_cast<engine::Scope*>(nullptr));
    std::lock_guard lock(queueMutex_);
    std::erase_if(queue_, [&](const Posted& p) { return p.owner == scope.Id(); });
}

void Engine::Post(std::uint64_t owner, std::function<void()> work) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({owner, std::move(work)});
}

void Engine::ReportTaskFailure(const std::string& what) {
    log_.Write("Frame task failed: ", what);
}

template <class Fn>
void Engine::ForEachScope(Fn fn) {
    for (std::size_t i = 0; i < scopes_.size(); ++i) {
        if (scopes_[i] != nullptr) {
            fn(*scopes_[i]);
        }
    }
    std::erase(scopes_, nullptr);
}

void Engine::ApplyInput(const FrameInput& input) {
    // In arrival order: text typed before a tap goes to the field focused before it.
    for (const InputEvent& event : input.events) {
        switch (event.kind) {
            case InputEvent::Kind::Press:
                PointerDown(event.x, event.y);
                PointerUp(event.x, event.y);
                break;
            case InputEvent::Kind::Down:
                PointerDown(event.x, event.y);
                break;
            case InputEvent::Kind::Move:
                PointerMove(event.x, event.y);
                break;
            case InputEvent::Kind::Up:
                PointerUp(event.x, event.y);
                break;
            case InputEvent::Kind::Text:
                if (focused_ != nullptr && focused_->input && focused_->input->editable &&
                    focused_->ActiveInHierarchy()) {
                    ApplyTyping(*focused_->input, event.text);
                }
                break;
            case InputEvent::Kind::Scroll:
                Scroll(event.x, event.y, event.dy);
                break;
            case InputEvent::Kind::Back:
                break;  // the device reports it to the scene objects
        }
    }
}

namespace {

bool TakesPresses(const Widget& w) {
    return w.image.has_value() || w.button.has_value() || w.input.has_value() ||
           w.toggle.has_value();
}

// The last widget in drawing order under the point: the one on top.
Widget* TopmostAt(Widget& node, const engine::Rect& parentRect, float x, float y) {
    if (!node.ActiveSelf()) {
        return nullptr;
    }
    const engine::Rect rect = node.layout.Resolve(parentRect);
    Widget* hit = TakesPresses(node) && rect.Contains(x, y) ? &node : nullptr;
    // What a viewport clips away cannot be pressed.
    if (node.scroll && !rect.Contains(x, y)) {
        return hit;
    }
    const engine::Rect area = node.ChildArea(rect);
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        if (Widget* child = TopmostAt(*node.Child(i), area, x, y)) {
            hit = child;
        }
    }
    return hit;
}

// The innermost viewport under the point, with its rectangle.
Widget* ViewportAt(Widget& node, const engine::Rect& parentRect, float x, float y,
                   engine::Rect& found) {
    if (!node.ActiveSelf()) {
        return nullptr;
    }
    const engine::Rect rect = node.layout.Resolve(parentRect);
    Widget* hit = nullptr;
    if (node.scroll) {
        if (!rect.Contains(x, y)) {
            return nullptr;
        }
        hit = &node;
        found = rect;
    }
    const engine::Rect area = node.ChildArea(rect);
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        if (Widget* inner = ViewportAt(*node.Child(i), area, x, y, found)) {
            hit = inner;
        }
    }
    return hit;
}

}  // namespace

// What a press at the point would act on: the first button, toggle or input at or above the
// topmost widget there; null when that widget takes presses for nothing (a panel).
Widget* Engine::PressableAt(float x, float y) {
    Widget* hit = TopmostAt(*root_, {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, x, y);
    for (Widget* w = hit; w != nullptr; w = w->Parent()) {
        if (w->button || w->toggle || w->input) {
            return w;
        }
    }
    return nullptr;
}

void Engine::PointerDown(float x, float y) {
    Release();
    down_ = true;
    held_ = PressableAt(x, y);
    if (held_ != nullptr && held_->button && held_->button->interactable) {
        held_->button->held = true;
    }
}

void Engine::PointerMove(float x, float y) {
    if (held_ != nullptr && !held_->ScreenRect().Contains(x, y)) {
        // Slid off: the press is given up, nothing acts when the finger lifts.
        Release();
    }
}

void Engine::PointerUp(float x, float y) {
    if (!down_) {
        return;
    }
    Widget* w = held_;
    Release();
    if (w != nullptr && (!w->ActiveInHierarchy() || !w->ScreenRect().Contains(x, y))) {
        return;  // hidden meanwhile, or lifted elsewhere
    }
    focused_ = nullptr;
    if (w == nullptr) {
        return;
    }
    if (w->button) {
        if (!w->button->interactable) {
            w->button->refusedAt = time_.now;  // answered with a shake, nothing else
        } else if (w->button->onClick) {
            auto onClick = w->button->onClick;  // the handler may replace itself
            onClick();
        }
    } else if (w->toggle) {
        w->toggle->on = !w->toggle->on;
        if (w->toggle->onChanged) {
            auto onChanged = w->toggle->onChanged;
            onChanged(w->toggle->on);
        }
    } else if (w->input && w->input->editable) {
        focused_ = w;
    }
}

void Engine::Release() {
    if (held_ != nullptr && held_->button) {
        held_->button->held = false;
    }
    held_ = nullptr;
    down_ = false;
}

void Engine::Scroll(float x, float y, float dy) {
    engine::Rect rect;
    if (Widget* viewport =
            ViewportAt(*root_, {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, x, y, rect)) {
        viewport->ScrollBy(rect, dy);
    }
}

void Engine::RunDelayedCalls() {
    ForEachScope([&](engine::Scope& s) { s.RunDueCalls(time_); });
}

void Engine::RunTasks() {
    for (auto& poll : pollers_) {
        poll();
    }
    ForEachScope([&](engine::Scope& s) { s.ResumeTasks(time_); });
}

void Engine::DrainQueue() {
    std::vector<Posted> batch;
    {
        std::lock_guard lock(queueMutex_);
        batch.swap(queue_);
    }
    for (auto& item : batch) {
        item.work();
    }
}

void Engine::UpdateObjects() {
    std::vector<SceneObject*> snapshot;
    snapshot.reserve(persistent_.size() + objects_.size());
    for (auto& o : persistent_) {
        snapshot.push_back(o.get());
    }
    for (auto& o : objects_) {
        snapshot.push_back(o.get());
    }
    for (SceneObject* o : snapshot) {
        o->Update();
    }
}

void Engine::EndOfFrame() {
    for (const Widget* w = focused_; w != nullptr; w = w->Parent()) {
        if (w->PendingDestroy()) {
            focused_ = nullptr;
            break;
        }
    }
    for (const Widget* w = held_; w != nullptr; w = w->Parent()) {
        if (w->PendingDestroy()) {
            held_ = nullptr;  // its widget goes now; the finger lifts on nothing
            break;
        }
    }
    root_->SweepDestroyed();
    if (!pendingLoad_.empty()) {
        ReplaceScene(std::exchange(pendingLoad_, {}));
    }
}

void Engine::ReplaceScene(const std::string& name) {
    auto factory = factories_.find(name);
    if (factory == factories_.end()) {
        log_.Write("Unknown scene: ", name);
        return;
    }
    focused_ = nullptr;
    held_ = nullptr;
    down_ = false;
    while (!objects_.empty()) {
        objects_.pop_back();
    }
    root_ = std::make_unique<Widget>(name, engine::Layout::Sized(canvas_));
    activeName_ = name;
    Builder builder(*this);
    factory->second(builder);
    for (SceneObject* object : builder.created) {
        object->Start();
    }
    log_.Write("Scene loaded: ", name);
}

}  // namespace housie::engine

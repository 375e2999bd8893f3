#pragma once
// Scenes and scene objects. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Widget.h"

namespace housie::engine {

// A controller or other object living in a scene. The destructor is its "destroyed" hook.
class SceneObject {
  public:
    virtual ~SceneObject() = default;
    // When the object is created, while its scene is being built.
    virtual void Awake() {}
    // When its scene starts: after the whole scene is built, before its first frame.
    virtual void Start() {}
    // Once per frame, in the frame loop's scene-object phase.
    virtual void Update() {}
};

class IScenes {
  public:
    virtual ~IScenes() = default;
    // Replaces the whole current scene with the scene registered under `name`, at the end of
    // the current frame. An unknown name is logged and ignored.
    virtual void LoadScene(std::string_view name) = 0;
    virtual const std::string& ActiveSceneName() const = 0;
    // Moves `object` out of its scene into the app: it survives every later scene load.
    virtual void KeepAcrossLoads(SceneObject& object) = 0;
};

// What a scene factory builds into.
class SceneBuilder {
  public:
    virtual ~SceneBuilder() = default;
    virtual Widget& Root() = 0;
    // Adds an object to the scene; its Awake runs at once.
    virtual SceneObject& AddObject(std::unique_ptr<SceneObject> object) = 0;
    template <class T, class... Args>
    T& Add(Args&&... args) {
        return static_cast<T&>(AddObject(std::make_unique<T>(std::forward<Args>(args)...)));
    }
};

using SceneFactory = std::function<void(SceneBuilder&)>;

}  // namespace housie::engine

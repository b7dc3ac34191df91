#pragma once

namespace Engine {

class Scene;

// A subsystem that plugs into the frame loop of one scene (physics, tasks, tweens, input,
// rendering). Stages run in the order of the frame:
//   main-thread posts -> FrameBegin -> Start queue -> [FixedUpdate, FixedStep]* -> Update -> delayed calls
//   (Invoker) -> UpdateStage -> TweenStage
//   -> LateUpdate -> Render -> EndOfFrame -> destroys
// Systems of one stage run in the order they were added.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void OnFrameBegin() {}
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnUpdateStage() {}
    virtual void OnTweenStage() {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
    // Before the scene destroys its objects on close.
    virtual void OnSceneClosing() {}

    Scene& scene() const { return *_scene; }

private:
    friend class Scene;
    Scene* _scene = nullptr;
};

}  // namespace Engine

/*
 * Brings a camera to a pose and projection, either at once or with three tweens for position,
 * rotation and view size. Run settles the camera and the end pose first, then starts all the
 * tweens before it waits for the first, so they play side by side.
 */
#include "engine/actions/InstructionCameraSet.h"

#include <fmt/format.h>

#include "engine/actions/AwaitTween.h"
#include "engine/framework/ComponentCache.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"

namespace Engine {

std::string InstructionCameraSet::Title() const {
    const std::string who = camera.kind == PropertyGetGameObject::Kind::None ? "main camera" : camera.ToString();
    const std::string where = pose.kind == PropertyGetGameObject::Kind::None
                                  ? fmt::format("({}, {}, {})", position.x, position.y, position.z)
                                  : pose.ToString();
    const std::string view =
        orthographic ? fmt::format("orthographic {}", orthographicSize) : fmt::format("perspective {}", fieldOfView);
    return fmt::format("Camera {} to {}, {} in {} s", who, where, view, duration);
}

Task<> InstructionCameraSet::Run(const Args& args) {
    Camera* cam = camera.kind == PropertyGetGameObject::Kind::None ? Camera::main()
                                                                   : ComponentCache::Get<Camera>(camera.Get(args));
    if (!cam) co_return;
    Transform* t = cam->transform();
    glm::vec3 endPosition = position;
    glm::quat endRotation = Transform::FromEuler(rotation);
    // The pose object is read once, here; if it moves during the blend, the end pose does not
    // follow it.
    if (GameObject* p = pose.Get(args)) {
        endPosition = p->transform()->position();
        endRotation = p->transform()->rotation();
    }
    if (!orthographic) cam->orthographic = false;
    // The instant path sets both view sizes, while a timed run blends only the one its projection
    // uses.
    if (duration <= 0.0f) {
        t->SetPositionAndRotation(endPosition, endRotation);
        cam->fieldOfView = fieldOfView;
        cam->orthographicSize = orthographicSize;
        cam->orthographic = orthographic;
        co_return;
    }
    Tween move = Tweens::Move(t, endPosition, duration);
    move.SetEase(ease);
    Tween turn = Tweens::Rotate(t, Transform::ToEuler(endRotation), duration);
    turn.SetEase(ease);
    // The callbacks run after this point in time, when the camera may be gone, so they hold a
    // reference they can test instead of the raw pointer.
    const ObjectRef<Camera> ref(cam);
    Tween view = orthographic ? Tweens::Float([ref] { return ref ? ref->orthographicSize : 0.0f; },
                                              [ref](float v) {
                                                  if (ref) ref->orthographicSize = v;
                                              },
                                              orthographicSize, duration, cam)
                              : Tweens::Float([ref] { return ref ? ref->fieldOfView : 0.0f; },
                                              [ref](float v) {
                                                  if (ref) ref->fieldOfView = v;
                                              },
                                              fieldOfView, duration, cam);
    view.SetEase(ease);
    // Done in the tween's callback and not after the waits below, so the switch also happens when
    // waitToComplete is false.
    if (orthographic)
        view.OnComplete([ref] {
            if (ref) ref->orthographic = true;
        });
    if (!waitToComplete) co_return;
    // The tweens share one duration, so with 0.5 s the three waits take about 0.5 s together, not
    // 1.5 s: a wait on a finished tween returns at once.
    Task<> moved = AwaitTween(std::move(move));
    co_await moved;
    Task<> turned = AwaitTween(std::move(turn));
    co_await turned;
    Task<> viewed = AwaitTween(std::move(view));
    co_await viewed;
}

}  // namespace Engine

/*
 * Points a camera's CameraFollow component at an object, or clears its target, and finishes at
 * once; the following itself is left to that component.
 */
#include "engine/actions/InstructionCameraFollow.h"

#include "engine/core/GameObject.h"
#include "engine/framework/ComponentCache.h"
#include "engine/framework/PlayerShortcut.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraFollow.h"

namespace Engine {

std::string InstructionCameraFollow::Title() const {
    const std::string who = camera.kind == PropertyGetGameObject::Kind::None ? "main camera" : camera.ToString();
    if (!follow) return "Camera " + who + " stops following";
    const std::string what = target.kind == PropertyGetGameObject::Kind::None ? "the player" : target.ToString();
    return "Camera " + who + " follows " + what;
}

Task<> InstructionCameraFollow::Run(const Args& args) {
    // Only the kind None means the main camera. A property of another kind that yields nothing
    // does not fall back to it.
    Camera* cam = camera.kind == PropertyGetGameObject::Kind::None ? Camera::main()
                                                                   : ComponentCache::Get<Camera>(camera.Get(args));
    if (!cam) return Task<>::CompletedTask();
    if (!follow) {
        // Looks the component up without adding it: a camera that has none is not following
        // anything.
        if (auto* f = ComponentCache::Get<CameraFollow>(cam->gameObject())) f->target = ObjectRef<Transform>();
        return Task<>::CompletedTask();
    }
    GameObject* who = target.Get(args);
    // The player steps in whenever the target yields nothing, not just for the kind None.
    if (!who) who = PlayerShortcut::Get();
    auto* f = ComponentCache::GetOrAdd<CameraFollow>(cam->gameObject());
    f->offset = offset;
    f->lookOffset = lookOffset;
    f->smoothTime = smoothTime;
    // Without anyone to follow the camera stays put rather than keep an old target.
    f->target = who ? ObjectRef<Transform>(who->transform()) : ObjectRef<Transform>();
    return Task<>::CompletedTask();
}

}  // namespace Engine

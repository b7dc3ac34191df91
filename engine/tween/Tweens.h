#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine {

class Transform;

// Factory of tweens in the active scene. Each tween is tied to its target: it ends quietly when
// the target is destroyed, and Kill(target) stops all of them.
struct Tweens {
    static Tween Move(Transform* t, glm::vec3 end, float duration);
    static Tween LocalMove(Transform* t, glm::vec3 end, float duration);
    static Tween MoveX(Transform* t, float end, float duration);
    static Tween MoveY(Transform* t, float end, float duration);
    static Tween MoveZ(Transform* t, float end, float duration);
    static Tween LocalMoveX(Transform* t, float end, float duration);
    static Tween LocalMoveY(Transform* t, float end, float duration);
    static Tween LocalMoveZ(Transform* t, float end, float duration);
    static Tween Scale(Transform* t, glm::vec3 end, float duration);
    static Tween Scale(Transform* t, float end, float duration);
    // Absolute rotations take the shortest way; relative ones turn by the given Euler angles.
    static Tween Rotate(Transform* t, glm::vec3 endEuler, float duration);
    static Tween LocalRotate(Transform* t, glm::vec3 endEuler, float duration);

    static Tween Float(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                       const Object* target = nullptr);
    static Tween Vector3(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 end,
                         float duration, const Object* target = nullptr);

    static int Kill(const Object* target, bool complete = false);
    static bool IsTweening(const Object* target);
};

}  // namespace Engine

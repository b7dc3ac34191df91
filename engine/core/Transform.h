#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace Engine {

// Position, rotation and scale relative to the parent, and the ordered children.
// Euler angles are in degrees and applied about Z, then X, then Y. Local +Z is forward,
// +Y up, +X right.
class Transform final : public Component {
public:
    bool ReceivesFrameHooks() const override { return false; }

    // Local space.
    const glm::vec3& localPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& localRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& localScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& s);

    // World space.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    // World scale, ignoring any skew from rotated, non-uniformly scaled parents.
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    // Position, rotation and scale in the parent's space, as one matrix.
    glm::mat4 localToParentMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;  // rotation only
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 TransformVector(const glm::vec3& v) const;  // rotation and scale
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

    void Translate(const glm::vec3& delta, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);

    // Hierarchy.
    Transform* parent() const { return _parent; }
    Transform* root() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return _children.size(); }
    Transform* GetChild(size_t index) const { return _children.at(index); }
    const std::vector<Transform*>& children() const { return _children; }
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform* other) const;
    // Finds a descendant by a path of names separated by '/' ("Panel/Button").
    Transform* Find(const std::string& path) const;

    // Counts changes to this transform's own local values (the physics layer watches it).
    uint64_t changeCount() const { return _changeCount; }

    // Unity-style Euler decomposition of a rotation: degrees in [0, 360), Z then X then Y.
    static glm::vec3 ToEuler(const glm::quat& q);
    static glm::quat FromEuler(const glm::vec3& degrees);

private:
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();
    void Touched() {
        ++_changeCount;
        InvalidateWorld();
    }

    // The world pose is asked for far more often than it changes (physics sync, contacts, water,
    // the camera), so it is kept until this transform or one of its parents changes. A valid cache
    // implies a valid cache on the parent, so invalidation stops at the first subtree already
    // invalid. Each value is computed by the same expression as without the cache, so results are
    // bit for bit the same.
    struct WorldPose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    const WorldPose& World() const;
    void InvalidateWorld();

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    uint64_t _changeCount = 0;
    mutable WorldPose _world;
    mutable glm::mat4 _localToWorld{1.0f};
    mutable bool _worldValid = false;
    mutable bool _matrixValid = false;
};

}  // namespace Engine
